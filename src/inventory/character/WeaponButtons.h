#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky

// The local player's on-screen weapon buttons (bound to the character's InventoryWeaponInput): each
// shows only while the inventory holds what it takes up, with the number of the weapon it holds.
class WeaponButtons : public sky::Behaviour {
public:
    std::string TypeName() const override { return "WeaponButtons"; }

    enum Button { Hands = 0, Melee, Pistol, Main1, Main2, Grenade, kButtonCount };

    std::array<sky::Ref<sky::GameObject>, kButtonCount> buttons;
    std::array<sky::Ref<sky::Text>, kButtonCount> captions;

    void Update() override;

    // Whether the button is for something the inventory holds now.
    static bool Available(Button which);
    // The caption: the button's role and, for a weapon slot, the number of the weapon in it.
    static std::string Caption(Button which);
};
