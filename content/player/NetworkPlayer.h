#pragma once

namespace sky {
class App;
class GameObject;
}  // namespace sky

namespace content {

// The first-person player as a networked fighter: the first-person rig of BuildFirstPersonPlayer
// plus its network view and player sync, the damage manager with the hit indicator, a third-person
// body (the character kit's model, animated on copies) whose limbs are the hit boxes and, when a copy
// dies, the ragdoll, and one third-person weapon per weapon of the game data. The owner sees the rig,
// every other client the body.
void BuildNetworkPlayer(sky::GameObject& root);

// Registers the networked "PlayerRecon", the "Bullet", "Grenade" and "Explosion" of its guns, the
// bullets' impact effects, the "RagdollRecon" a dying player leaves, and a weapon pickup per weapon
// ("PickUpM4A1", ...: the game data's PickUpPrefab names). After RegisterFirstPersonTemplates.
void RegisterNetworkPlayerTemplates(sky::App& app);

// The scene's weapon pickup manager (a networked scene object): every client builds it at the same
// point of the scene so its view gets the same number everywhere.
sky::GameObject& BuildPickUpManager();

}  // namespace content
