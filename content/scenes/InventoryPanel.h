#pragma once

namespace sky {
class Behaviour;
class GameObject;
}  // namespace sky

class uiplayer;

namespace content {

// The inventory panel of a battle-royale character, built under `canvas` (a screen canvas of the
// character's own, 1280x720 reference matching the height): a bar of the four weapon slots at the
// bottom of the screen, each with its icon, name, highlight and discard button; the rounds of each
// ammunition type above it; the heal button on its left with the helmet and vest worn; the healing
// items and grenades carried on its right. `jogador` is the character (where discarded weapons fall,
// and whose view says whether the panel is the local player's).
//
// The slot buttons are named "Slot1Button", "Slot2Button", "Slot5Button" and "Slot6Button" and call
// uiplayer's chamarslot1, 2, 5 and 6; the character's own weapon switch may add its calls to them.
uiplayer& BuildInventoryPanel(sky::GameObject& canvas, sky::GameObject* jogador);

// Makes the panel's slot buttons also work the character's weapon switch: the two main slots call
// `weaponSwitch`'s "chamarbase1" and "chamarbase2", the pistol slot "chamarPistola" and the melee slot
// "chamarMelee" (the operations the battle-royale character's weapon input registers), after the
// panel's own choice.
void BindWeaponSwitch(uiplayer& panel, sky::Behaviour& weaponSwitch);

// Makes the guns of `character` (a kit character) player's guns that draw their reserve from the
// backpack: pistols ammunition type 1, rifles 2, snipers 3, shotguns 4, automatics 5. The gun in hand
// shows its rounds beside the weapon's name on the panel.
void AddBackpackAmmo(sky::GameObject& character, uiplayer& panel);

// All of the above for a battle-royale character in one call: the panel on `canvas`, its slot buttons
// bound to `weaponSwitch` (when given) and the character's guns on the backpack's rounds.
uiplayer& BuildCharacterInventory(sky::GameObject& canvas, sky::GameObject& character,
                                  sky::Behaviour* weaponSwitch);

// The screen canvas the panel is built on.
sky::GameObject& MakeInventoryCanvas();

}  // namespace content
