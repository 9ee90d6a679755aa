#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}

// The local player's on-screen buttons for what the inventory panel has none for (bound to the
// character's InventoryWeaponInput): bare hands, always there, and the grenade, shown while the
// inventory holds one.
class WeaponButtons : public sky::Behaviour {
public:
    std::string TypeName() const override { return "WeaponButtons"; }

    enum Button { Hands = 0, Grenade, kButtonCount };

    std::array<sky::Ref<sky::GameObject>, kButtonCount> buttons;

    void Update() override;

    // Whether the button is for something the inventory holds now.
    static bool Available(Button which);
    static const char* Caption(Button which);
};
