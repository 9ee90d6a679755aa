#pragma once

#include <functional>

namespace sky {
class GameObject;
class Transform;
}  // namespace sky

class InventoryWeaponInput;

namespace content {

// The muzzle of each of the kit's six weapon classes (0 melee ... 5 automatic) for a character
// builder: an empty point at the class's barrel tip; the class's models come from BuildCarriedWeapons.
std::function<sky::Transform*(int weaponClass, sky::Transform& parent)> WeaponClassMuzzles();

// The 29 weapon models in the hand (inside the kit's class objects) and the 29 on the body (melee at
// the right hip, pistol at the right thigh, main weapons across the back), with the two behaviours
// that pick what shows and stream it; the character's view streams both.
void BuildCarriedWeapons(sky::GameObject& root);

// The bare-hands and grenade buttons of the local player's character on its own canvas (the weapon
// slots have theirs on the inventory panel).
void BuildWeaponButtons(sky::GameObject& canvas, InventoryWeaponInput& input);

}  // namespace content
