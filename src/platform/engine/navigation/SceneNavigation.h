#pragma once

namespace sky {

class App;

// Makes the App's navigation follow its scenes: each scene load builds the mesh from the scene's
// static colliders (PhysicsWorld::CollectStaticGeometry), once the scene's objects are live.
void UseSceneCollidersForNavigation(App& app);

}  // namespace sky
