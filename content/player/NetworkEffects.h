#pragma once

namespace sky {
class App;
class GameObject;
}  // namespace sky

namespace content {

// A flash of light at a muzzle, hidden until a shot shows it for a moment.
sky::GameObject& BuildMuzzleFlash(sky::GameObject& muzzle);

// The networked projectiles and what they leave: "Bullet" (a bright streak that finds its hit),
// "Grenade" (a fused, bouncing shell), "Explosion" (a zk_Blast with its fireball and sound), the
// impact effects ("ImpactGeneric", "ImpactWood", "ImpactMetal", "ImpactConcrete", "ImpactSand",
// "ImpactWater", "ImpactBlood") and one weapon pickup per weapon of the game data, named as its
// PickUpPrefab.
void RegisterNetworkEffectTemplates(sky::App& app);

}  // namespace content
