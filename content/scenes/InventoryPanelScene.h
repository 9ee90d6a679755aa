#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class WeaponHolder;
}  // namespace sky

namespace content {

// Stands in for the match character's weapon switch on the panel's test scene: the two main slot
// buttons put their weapon in hand, and the class of the weapon in hand ("arma_use") is the one the
// character holds.
class InventoryPanelDemo : public sky::Behaviour {
public:
    std::string TypeName() const override { return "InventoryPanelDemo"; }

    sky::Ref<sky::WeaponHolder> holder;
    // Packs the sample backpack on the first frame.
    bool fill = false;

    void Update() override;
    // What the character's main-slot weapon buttons do to the store.
    static void TakeMainWeapon(int slot);

private:
    bool m_filled = false;
};

// The panel on a character standing in a small yard, with a backpack of sample items (scene
// "InventoryPanel") or as a match starts, empty but for the starting ammunition ("InventoryPanelEmpty").
void BuildInventoryPanelScene(bool filled);

// The inventory's piece of "gameplay": the reset of the local player's inventory keys as the match
// scene starts. It holds no networked object.
void BuildInventoryPiece();

// Writes the sample inventory the filled scene starts with.
void WriteSampleInventory();

}  // namespace content
