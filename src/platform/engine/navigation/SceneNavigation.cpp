/*
 * Wires the physics and navigation services of one App together, so that a scene load turns static
 * colliders into triangles for the mesh build.
 */
#include "platform/engine/navigation/SceneNavigation.h"

#include "platform/engine/App.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace sky {

void UseSceneCollidersForNavigation(App& app) {
    NavMeshWorld& navigation = app.Service<NavMeshWorld>();
    // The lambda keeps a reference to app, so app must outlive the stored source; PhysicsWorld is
    // looked up at each build.
    navigation.SetGeometrySource([&app](std::vector<Vector3>& vertices, std::vector<int>& indices) {
        app.Service<PhysicsWorld>().CollectStaticGeometry(vertices, indices);
    });
    navigation.SetBuildOnSceneLoad(true);
}

}  // namespace sky
