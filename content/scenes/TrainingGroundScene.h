#pragma once

namespace content {

// "GAMETREINO", the training ground: a compact walled arena where the player arrives in team Delta
// as the battle-royale character and may change to team Recon, the first-person player. It holds the
// shooter core's creatures, a tower with a ladder, a shooting range, the places of the weapon
// pickups and supply kits, and the two bases whose flags stand in a capture-the-flag room.
void BuildTrainingGroundScene();

}  // namespace content
