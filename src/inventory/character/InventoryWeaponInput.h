#pragma once

#include <string>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Subscription.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class ThirdPersonInput;
}

// The battle-royale player's additions to the kit's input: the weapon keys and on-screen weapon
// buttons switch only to what the inventory holds, and the zoom button tells the camera helpers
// through the store ("camera_use").
//
// Keys (the owner's only): 1 bare hands; 2 to 9 and 0 the kit's weapons 1 to 9, each only while the
// class flag "slot1" to "slot9" is 1. Buttons: bare hands, the melee weapon, the pistol, the weapon of
// main slot 1 or 2 (by its class: sniper, shotgun, rifle, automatic), grenades. A switch to a class
// also names the weapon in hand ("arma_use") after the slot that holds it, so the right model shows.
class InventoryWeaponInput : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "InventoryWeaponInput"; }

    // The kit's weapon numbers of the classes (0 is bare hands).
    static constexpr int kMelee = 1;
    static constexpr int kPistol = 2;
    // The kit's weapon for a main-slot weapon identifier: sniper (10, 11) 3, shotgun (12) 4, rifle
    // (13-21) 5, automatic (22-29) 6; 0 for anything else.
    static int KitWeaponFor(int weaponId);

    sky::Ref<sky::ThirdPersonInput> controle;
    int camera_use = 0;
    int slot1 = 0;
    int slot2 = 0;
    int slot3 = 0;
    int slot4 = 0;
    int slot5 = 0;
    int slot6 = 0;
    int slot7 = 0;
    int slot8 = 0;
    int slot9 = 0;
    int base1 = 0;
    int base2 = 0;
    int base3 = 0;
    int base4 = 0;
    int base5 = 0;
    int base6 = 0;
    // This frame's movement input; `local2` is what a copy of another player's character would use,
    // and nothing fills it: copies move by their owner's stream.
    sky::Vector3 local{0.0f};
    sky::Vector3 local2{0.0f};

    InventoryWeaponInput();

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    // The on-screen weapon buttons.
    void chamarNada();
    void chamarMelee();
    void chamarPistola();
    void chamarbase1();
    void chamarbase2();
    void chamarGranadas();
    void lancargranada();

    // The class flag "slot<n>" as last read (n 1 to 9; 0 outside).
    int Slot(int n) const;
    // Whether this is the local player's own character, the one whose inventory the store holds.
    bool isLocalPlayer() const;

private:
    void BeforeKitSteps();
    void ReadInventory();
    void Switch(int kitWeapon);
    void ChooseMain(int weaponId, int basechoose, bool choiceFirst);
    void StoreWeaponInHand(int kitWeapon);

    sky::Subscription m_steps;
};
