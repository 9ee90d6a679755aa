#pragma once

namespace content {

// "NetworkArena": a walled yard where every device that opens it joins one free-for-all room and
// fights as the networked first-person player: cover walls, a thin plank wall, loose crates, weapon
// pickups, a prohibited corner, the arena HUD, and respawns after each death.
void BuildNetworkArenaScene();

// "NetworkArenaDemo": the same arena, played by the device itself (ArenaDemo) as a sparring partner.
void BuildNetworkArenaDemoScene();

// "ProjectileShowcase": the networked projectiles on their own, offline: a grenade lobbed, bouncing
// and going off every few seconds, and a tracer into a wall, under a still camera.
void BuildProjectileShowcaseScene();

}  // namespace content
