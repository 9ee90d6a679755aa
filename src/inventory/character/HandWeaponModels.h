#pragma once

#include <array>
#include <string>

#include "inventory/character/WeaponClasses.h"
#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

namespace sky {
class GameObject;
class WeaponHolder;
}  // namespace sky

// The exact weapon in a character's hand. The kit knows six weapon classes, one object each in the
// hand, and activates the one in use; inside it this shows the model of the one identifier in hand
// out of the class's models (`armaObj_1` ... `armaObj_29`).
//
// On the local player's own character the weapon in hand is the store's "arma_use"; a bot shows a
// weapon of its own of the class it holds. The owner streams, as eight 32-bit integers: the six class
// flags (1 while the class object is active), the weapon in hand and the backpack level. A copy of
// another player's character shows the received class and weapon instead.
class HandWeaponModels : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    std::string TypeName() const override { return "HandWeaponModels"; }

    static constexpr int kStreamValues = 8;

    // `armaObj_1` ... `armaObj_29` at their identifiers (index 0 unused), each a child of its class
    // object.
    std::array<sky::Ref<sky::GameObject>, weapon_classes::kWeaponCount + 1> armaObj;
    // `arma0` ... `arma5`: this client's class-in-hand flags.
    std::array<int, weapon_classes::kClassCount> arma{};
    // `arma00`, `arma11`, ... `arma55`: the flags received for a copy.
    std::array<int, weapon_classes::kClassCount> armaRecebida{};
    int arma_use = 0;
    int arma_use2 = 0;
    int mochila_use = 0;
    int mochila_use2 = 0;

    void Start() override;
    void LateUpdate() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

    // The class object of class `c` in the hand (the kit's weapon entry c), or null.
    sky::GameObject* ClassObject(int c) const;

private:
    bool isOwner() const;
    bool isBot() const;
    void ShowOwn(int inHand);
    void ShowReceived();
    void ShowModels(int c, int inHand);
    int BotWeapon(int c) const;
    bool ReadStream(sky::RelayStream& stream);

    sky::WeaponHolder* m_holder = nullptr;
};
