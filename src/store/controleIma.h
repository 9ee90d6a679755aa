#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

// Shows the stored test value on the owner's character and streams it to the others: the first
// object for the value 3, the second for anything else, and the value in a 3D text.
class controleIma : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    static constexpr int kFirstValue = 3;

    int teste = 0;
    int teste2 = 0;
    sky::Ref<sky::TextMesh> te1;
    sky::Ref<sky::GameObject> obj1, obj2;

    void Update() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    // The value this copy shows: its own on the owner's copy, the received one elsewhere.
    int shownValue() const;

    std::string TypeName() const override { return "controleIma"; }

private:
    bool Owned() const;
    void Write(int value);
};
