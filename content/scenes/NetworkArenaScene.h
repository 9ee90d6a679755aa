#pragma once

namespace content {

// "NetworkArena": a walled yard where every device that opens it joins one free-for-all room and
// fights as the networked first-person player: cover walls, a thin plank wall, loose crates, weapon
// pickups, a prohibited corner, the arena HUD, and respawns after each death.
void BuildNetworkArenaScene();

}  // namespace content
