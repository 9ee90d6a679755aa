#pragma once

namespace sky {
class App;
class GameObject;
}  // namespace sky

namespace content {

// The layer of the first-person weapons and arms, drawn by the player's weapon camera only.
inline constexpr int kWeaponLayer = 8;

// The shooter core's first-person player: capsule and controller, head and cameras (the view and,
// as its first child, the weapon camera), the weapon feel chain, and a gun manager holding one gun
// per weapon of the game data, each a recognisable model held in two arms, with its sounds.
void BuildFirstPersonPlayer(sky::GameObject& root);

// Registers "PlayerRecon" (the game data's Player1: team Recon and players without a team),
// "PracticeTarget" and the launcher's "PracticeGrenade".
void RegisterFirstPersonTemplates(sky::App& app);

}  // namespace content
