#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

// Streams the player's stored store hat from the owning client to the others.
class customize : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    // The owner's stored hat as last sent, and the hat last received from the owner.
    int hat = 0;
    int hatx2 = 0;
    sky::Ref<sky::GameObject> obj1, obj2;

    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    std::string TypeName() const override { return "customize"; }
};
