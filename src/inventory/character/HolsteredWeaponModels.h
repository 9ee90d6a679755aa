#pragma once

#include <array>
#include <string>

#include "inventory/character/WeaponClasses.h"
#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

namespace sky {
class GameObject;
}

// The weapons a character carries on its body and does not hold: one model per identifier
// (`armaObj_1` ... `armaObj_29`) in its class's place on the body (melee at the hip, pistol at the
// thigh, the main weapons across the back).
//
// On the local player's own character the store says what is owned ("slot1" ... "slot6" for the
// classes, "arma_1" ... "arma_29" for the weapons) and "arma_use" what is in hand. The owner streams,
// as eighteen 32-bit integers: the six class-owned flags, the weapon in hand, "slot1" ... "slot9", the
// vest and the helmet level. A copy of another player's character knows only the owned classes and
// the weapon in hand: it shows, for each owned class, the weapons of that class it has seen in the
// owner's hand (or the class's first one), never the one in hand, and hides a class the owner no
// longer carries.
class HolsteredWeaponModels : public sky::RelayBehaviour, public sky::RelayObservable {
public:
    std::string TypeName() const override { return "HolsteredWeaponModels"; }

    static constexpr int kStreamValues = 18;

    std::array<sky::Ref<sky::GameObject>, weapon_classes::kWeaponCount + 1> armaObj;
    // `arma0` ... `arma5`: the class-owned flags.
    std::array<int, weapon_classes::kClassCount> arma{};
    // `slot1` ... `slot9` (index 0 unused) and `arma_1` ... `arma_29`: the store's flags.
    std::array<int, 10> slot{};
    std::array<int, weapon_classes::kWeaponCount + 1> arma_{};
    // `slot11`, `slot21`, ... `slot91` (index 0 unused): the class flags received for a copy.
    std::array<int, 10> slotRecebido{};
    // `arma00` ... `arma55`: received and kept, not used further.
    std::array<int, weapon_classes::kClassCount> armaRecebida{};
    int arma_use = 0;
    int arma_use2 = 0;
    int colete_use = 0;
    int colete_use2 = 0;
    int hat_use = 0;
    int hat_use2 = 0;

    void Start() override;
    void LateUpdate() override;
    void OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& info) override;

private:
    bool isOwner() const;
    bool isBot() const;
    void ShowOwn();
    void ShowReceived();
    void Show(int id, bool on);
    bool ReadStream(sky::RelayStream& stream);

    // On a copy: the weapons seen in the owner's hand.
    std::array<bool, weapon_classes::kWeaponCount + 1> m_seen{};
};
