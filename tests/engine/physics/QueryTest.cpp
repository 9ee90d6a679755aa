/*
 * Checks what rays, sphere casts, overlaps and the navigation export report about the colliders in
 * the world. QueryTest puts two thin walls in front of the origin, and its tests then move, hide,
 * relayer or cover them and ask which object is found first. Several queries run with no frame
 * after a change, so the answer has to reflect the scene as it stands at the call. Tests that need
 * no walls use PhysicsTest directly.
 */
#include <algorithm>

#include "engine/physics/PhysicsFixture.h"

using namespace sky;

class QueryTest : public PhysicsTest {
protected:
    void SetUp() override {
        // Both walls are 0.05 thick, so their near faces are at z = 4.975 and 5.975. They span x
        // from -2 to 2 and y from -1 to 3; the test rays start at y = 1 to meet them in the
        // middle.
        first = &StaticBox("first", {0, 1, 5}, {4, 4, 0.05f});
        second = &StaticBox("second", {0, 1, 6}, {4, 4, 0.05f});
    }
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(QueryTest, ARayHitsTheFirstOfTwoThinWalls) {
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
    EXPECT_EQ(hit.transform, &first->transform());
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.975f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.975f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);
    // From the far side the second wall comes first.
    ASSERT_TRUE(Physics::Raycast({0, 1, 10}, Vec3::back, hit));
    EXPECT_EQ(hit.collider, second->GetComponent<Collider>());
    // Too short, or pointing away: no hit.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vec3::forward, 4.9f));
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vec3::back));
}

TEST_F(QueryTest, RaycastAllIsSortedAndLinecastStopsAtItsEnd) {
    const auto hits = Physics::RaycastAll({0, 1, 0}, Vec3::forward);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].collider, first->GetComponent<Collider>());
    EXPECT_EQ(hits[1].collider, second->GetComponent<Collider>());
    EXPECT_LT(hits[0].distance, hits[1].distance);

    RaycastHit hit;
    EXPECT_FALSE(Physics::Linecast({0, 1, 0}, {0, 1, 4.9f}));
    // The end at 5.5 lies between the walls, so only the first can be hit.
    ASSERT_TRUE(Physics::Linecast({0, 1, 0}, {0, 1, 5.5f}, hit));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
}

TEST_F(QueryTest, LayerMasksAndTriggersFilterHits) {
    // Layer 2 ("Ignore Raycast") is skipped by default.
    first->SetLayer(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, second->GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, Physics::kInfinity, Physics::AllLayers));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
    first->SetLayer(8);
    // The mask leaves out layer 8 alone, so the second wall would still count. The length of 5.5
    // ends before its face at 5.975, which leaves nothing to hit.
    EXPECT_FALSE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, 5.5f, ~(1 << 8)));

    // Triggers are ignored unless asked for.
    GameObject& zone = StaticBox("zone", {0, 1, 2}, {4, 4, 1}, true);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, Physics::kInfinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Collide));
    EXPECT_EQ(hit.collider, zone.GetComponent<Collider>());
    // Changes the default for queries that name no trigger mode; the explicit Ignore further down
    // must still win over it.
    Physics::SetQueriesHitTriggers(true);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, zone.GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, Physics::kInfinity,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
}

TEST_F(QueryTest, QueriesSeeCollidersMovedAndDisabledThisFrame) {
    // No frame runs between this move and the ray. The new near face is at 3 - 0.025 = 2.975.
    first->transform().SetPosition({0, 1, 3});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 2.975f, 1e-3f);
    first->GetComponent<Collider>()->SetEnabled(false);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, second->GetComponent<Collider>());
}

TEST_F(QueryTest, SphereCastAndOverlap) {
    RaycastHit hit;
    // A sphere passing beside the wall's edge still grazes it; a ray there does not.
    ASSERT_TRUE(Physics::SphereCast({2.3f, 1, 0}, 0.5f, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
    EXPECT_FALSE(Physics::Raycast({2.3f, 1, 0}, Vec3::forward));
    // The wall ends at x = 2, 0.3 from the sphere's path. Contact comes when the centre is
    // sqrt(0.25 - 0.09) = 0.4 before the face, at about 4.575; the distance is what the centre has
    // travelled.
    EXPECT_GT(hit.distance, 4.0f);
    EXPECT_LT(hit.distance, 4.975f);

    // Reaches from z = 4.9 to 6.1 and so touches both walls.
    const auto found = Physics::OverlapSphere({0, 1, 5.5f}, 0.6f);
    EXPECT_EQ(found.size(), 2u);
    EXPECT_TRUE(Physics::OverlapSphere({0, 1, 2.0f}, 0.5f).empty());
}

TEST_F(PhysicsTest, MeshCollidersAreGroundForBodiesAndRays) {
    GameObject& terrain = GameObject::Create("terrain");
    auto& mesh = terrain.AddComponent<MeshCollider>();
    mesh.SetMesh({{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}}, {0, 2, 1, 1, 2, 3});
    terrain.transform().SetPosition({0, 1, 0});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3, 5, 3}, Vec3::down, hit));
    EXPECT_NEAR(hit.point.y, 1.0f, 1e-4f);
    EXPECT_GT(hit.normal.y, 0.99f);
    GameObject& ball = Ball("ball", {0, 4, 0});
    Frames(150);
    EXPECT_NEAR(ball.transform().position().y, 1.5f, 0.05f);

    // A bad index list is refused and the old mesh kept.
    mesh.SetMesh({{0, 0, 0}}, {0, 1, 2});
    // One vertex allows index 0 only, so 1 and 2 are out of range. The six indices of the earlier
    // two triangles show that the refused call changed nothing.
    EXPECT_EQ(mesh.indices().size(), 6u);
}

TEST_F(PhysicsTest, StaticGeometryForNavigation) {
    StaticBox("floor", {0, -0.5f, 0}, {10, 1, 10});
    StaticBox("zone", {0, 1, 0}, {2, 2, 2}, true);
    Ball("ball", {0, 5, 0});
    GameObject& platform = StaticBox("platform", {5, 1, 0}, {2, 0.2f, 2});
    platform.AddComponent<Rigidbody>().SetIsKinematic(true);
    Frames(1);
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    physics().CollectStaticGeometry(vertices, indices);
    // Floor and kinematic platform: two boxes; the trigger and the falling ball are left out.
    EXPECT_EQ(vertices.size(), 16u);
    // Two boxes of 8 corners and 12 triangles each: 2 * 12 * 3 = 72 indices.
    ASSERT_EQ(indices.size(), 72u);
    // Every triangle faces out of its box (Recast reads the winding to find walkable tops).
    for (size_t i = 0; i < indices.size(); i += 3) {
        const Vector3 a = vertices[indices[i]];
        const Vector3 b = vertices[indices[i + 1]];
        const Vector3 c = vertices[indices[i + 2]];
        // The first 36 indices belong to the floor and the rest to the platform, so this check
        // relies on the boxes being written out in the order they were created.
        const Vector3 boxCenter = i < 36 ? Vector3(0, -0.5f, 0) : Vector3(5, 1, 0);
        const Vector3 normal = glm::cross(b - a, c - a);
        // The normal from the winding must point the same way as the line from the box's centre to
        // the triangle's centroid, which makes the dot product positive.
        EXPECT_GT(glm::dot(normal, (a + b + c) / 3.0f - boxCenter), 0.0f) << "triangle " << i / 3;
    }
    // The first 8 vertices are the floor's, with its top at -0.5 + 0.5 = 0.
    const float top = std::max_element(vertices.begin(), vertices.begin() + 8, [](auto& l, auto& r) {
                          return l.y < r.y;
                      })->y;
    EXPECT_NEAR(top, 0.0f, 1e-5f);
}

TEST_F(QueryTest, RaysAndSpheresStartingInsideAColliderDoNotHitIt) {
    GameObject& box = StaticBox("inside", {0, 1, 0.5f}, {2, 2, 2});
    CharacterController& shooter = Character("shooter", {0, 1, 0.5f});
    RaycastHit hit;
    // The start lies inside both the box and the shooter's capsule. Both must be passed over, so
    // that a shot fired from within a character does not hit the character itself.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0.5f}, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
    EXPECT_NE(hit.collider, &shooter);
    EXPECT_NE(hit.collider, box.GetComponent<Collider>());
    ASSERT_TRUE(Physics::SphereCast({0, 1, 2}, 0.2f, Vec3::forward, hit));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
}

TEST_F(PhysicsTest, MeshTrianglesAreHitFromTheFrontOnly) {
    GameObject& terrain = GameObject::Create("terrain");
    terrain.AddComponent<MeshCollider>().SetMesh({{-10, 0, -10}, {10, 0, -10}, {-10, 0, 10}, {10, 0, 10}},
                                                 {0, 2, 1, 1, 2, 3});
    // The winding makes the mesh face up: from above the ray meets the front, while from below it
    // meets only the back and passes through.
    EXPECT_TRUE(Physics::Raycast({1, 5, 1}, Vec3::down));
    EXPECT_FALSE(Physics::Raycast({1, -5, 1}, Vec3::up));
}

TEST_F(QueryTest, QueriesFollowCollidersMovedThroughTheirParentsAndTheirLayers) {
    // A wall two levels below a holder that moves from code.
    GameObject& holder = GameObject::Create("holder");
    GameObject& arm = GameObject::Create("arm");
    arm.transform().SetParent(&holder.transform(), false);
    GameObject& wall = StaticBox("wall", {0, 1, 0}, {4, 4, 0.05f});
    wall.transform().SetParent(&arm.transform(), false);
    wall.transform().SetLocalPosition({0, 1, 3});
    // Names the first object met along +Z, or "none", so that each move below can be checked with
    // one comparison.
    const auto nearest = [] {
        RaycastHit hit;
        return Physics::Raycast({0, 1, 0}, Vec3::forward, hit) ? hit.collider->gameObject().name()
                                                               : std::string("none");
    };
    EXPECT_EQ(nearest(), "wall");
    holder.transform().SetPosition({0, 0, 10});
    Frames(1);
    EXPECT_EQ(nearest(), "first");
    // The wall's z is the sum of holder, arm and its own offset: 10 - 9 + 3 = 4, in front of the
    // first wall at 5. Before this it was 10 + 0 + 3 = 13, behind both walls.
    arm.transform().SetLocalPosition({0, 0, -9});
    Frames(1);
    EXPECT_EQ(nearest(), "wall");

    // A new layer takes the wall out of a query for the default layer alone.
    wall.SetLayer(5);
    Frames(1);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, 100.0f, 1 << 0));
    EXPECT_EQ(hit.collider, first->GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, 100.0f, 1 << 5));
    EXPECT_EQ(hit.collider, wall.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.z, 3.975f, 1e-3f);

    // A wall moved under another parent follows that parent; an object moved and destroyed in the
    // same frame is simply gone.
    wall.transform().SetParent(&second->transform(), true);
    // This moves the parent by 14, from z = 6 to 20. The wall kept its world place at 4 when it
    // was reparented, so it ends at 18 with its face at 17.975.
    second->transform().SetPosition({0, 1, 20});
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward, hit, 100.0f, 1 << 5));
    EXPECT_NEAR(hit.point.z, 17.975f, 1e-3f);
    GameObject& crate = StaticBox("crate", {0, 1, 30}, {1, 1, 1});
    crate.transform().SetParent(&holder.transform(), true);
    Frames(1);
    holder.transform().SetPosition({0, 0, -20});
    // The crate under the holder goes with it, right after a move that no frame has processed yet.
    // The next frame must cope with a pending move of something that no longer exists.
    Object::DestroyImmediate(holder);
    Frames(1);
    EXPECT_EQ(nearest(), "first");
}

TEST_F(QueryTest, TheWorldCountsTheQueriesItAnswers) {
    const PhysicsWorld& world = app.Service<PhysicsWorld>();
    // Has to be a copy: the counts read later are a reference to the live values, and a reference
    // here as well would make every difference 0.
    const PhysicsQueryCounts before = world.queryCounts();
    EXPECT_TRUE(Physics::Raycast({0, 1, 0}, Vec3::forward));
    EXPECT_EQ(Physics::RaycastAll({0, 1, 0}, Vec3::forward).size(), 2u);
    RaycastHit hit;
    EXPECT_TRUE(Physics::SphereCast({0, 1, 0}, 0.2f, Vec3::forward, hit));
    EXPECT_FALSE(Physics::OverlapSphere({0, 1, 5}, 0.5f).empty());
    const PhysicsQueryCounts& after = world.queryCounts();
    // Raycast and RaycastAll count as one ray each, however many hits they return.
    EXPECT_EQ(after.rays - before.rays, 2u);
    EXPECT_EQ(after.sweeps - before.sweeps, 1u);
    EXPECT_EQ(after.overlaps - before.overlaps, 1u);
}
