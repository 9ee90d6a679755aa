/*
 * Runs scene loads through a real App to check that scene colliders become the navigation mesh,
 * that objects with a Rigidbody are left out, and that moving to an empty scene removes the mesh.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/navigation/NavMesh.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/navigation/SceneNavigation.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace {

// Position is the box's centre: the ground at y = -0.5 with height 1 has its top at y = 0.
void Box(const char* name, const sky::Vector3& position, const sky::Vector3& size) {
    sky::GameObject& object = sky::GameObject::Create(name);
    object.transform().SetPosition(position);
    object.AddComponent<sky::BoxCollider>().SetSize(size);
}

TEST_F(EngineTest, SceneLoadsBuildTheMeshFromStaticCollidersOnly) {
    // Connected before the first load, so that loading Arena triggers the build.
    sky::UseSceneCollidersForNavigation(app);
    app.scenes().Register("Arena", 0, [] {
        Box("Ground", sky::Vector3(0, -0.5f, 0), sky::Vector3(30, 1, 30));
        Box("Wall", sky::Vector3(0, 1.5f, 0), sky::Vector3(1, 3, 20));
        // A loose crate is no obstacle for the mesh.
        Box("Crate", sky::Vector3(8, 0.5f, 8), sky::Vector3(2, 1, 2));
        sky::GameObject::Find("Crate")->AddComponent<sky::Rigidbody>();
    });
    app.scenes().Register("Menu", 1, [] {});

    ASSERT_TRUE(app.scenes().LoadSceneNow("Arena"));
    Frames(1);
    ASSERT_TRUE(app.Service<sky::NavMeshWorld>().isBuilt());

    const sky::Vector3 from(-5, 0, 0);
    const sky::Vector3 to(5, 0, 0);
    sky::NavMeshPath path;
    ASSERT_TRUE(sky::NavMesh::CalculatePath(from, to, path));
    EXPECT_EQ(path.status, sky::NavMeshPathStatus::PathComplete);
    // Round one end takes about 2 * sqrt(5^2 + 10.5^2) = 23.3 m, against 10 m straight through.
    EXPECT_GT(path.Length(), 20.0f);  // round the 20 m wall, not through it
    sky::NavMeshHit hit;
    // The point is the middle of the crate's 2 m footprint; were it an obstacle, no mesh would lie
    // within 0.5 m.
    EXPECT_TRUE(sky::NavMesh::SamplePosition(sky::Vector3(8, 0, 8), hit, 0.5f, sky::NavMesh::AllAreas));

    app.scenes().LoadScene("Menu");
    Frames(2);
    EXPECT_FALSE(app.Service<sky::NavMeshWorld>().isBuilt());
}

}  // namespace
