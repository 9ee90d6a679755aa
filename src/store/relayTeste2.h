#pragma once

#include <string>

#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

// Streams the character's gender, as stored when it started, from the owning client to the others.
class relayTeste2 : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    // The gender read at start, and the gender last received from the owner.
    int hat = 0;
    int hat2 = 0;

    void Start() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    std::string TypeName() const override { return "relayTeste2"; }
};
