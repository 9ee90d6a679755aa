/*
 * Checks rigid body motion, contact callbacks, collider attachment and separate worlds by running
 * small scenes and comparing the outcome with hand-worked numbers. Tests on the PhysicsTest
 * fixture build objects with its helpers, let Frames advance the world by 0.02 s a frame, then
 * read transforms, velocities and the ContactLog of the objects involved. Expected resting heights
 * follow from radii and box sizes above a ground whose top is at y = 0. The PhysicsApps tests
 * build their own Apps instead and open an App::Scope around static calls, which act on the App in
 * scope.
 */
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/physics/PhysicsFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"

using namespace sky;

// The ball drops 4.5 units before it touches: about 0.96 s, or 48 frames, arriving near 9.4 m/s.
// The first 40 frames therefore end in mid-air, and the other 210 leave time to settle and fall
// asleep.
TEST_F(PhysicsTest, ABodyFallsOntoStaticGroundAndComesToRest) {
    GameObject& ground = Ground();
    auto& groundLog = ground.AddComponent<ContactLog>();
    GameObject& ball = Ball("ball", {0, 5, 0});
    auto& log = ball.AddComponent<ContactLog>();
    auto* body = ball.GetComponent<Rigidbody>();

    Frames(40);
    EXPECT_LT(ball.transform().position().y, 5.0f);
    Frames(210);
    EXPECT_NEAR(ball.transform().position().y, 0.5f, 0.03f);
    EXPECT_LT(glm::length(body->velocity()), 0.05f);
    EXPECT_TRUE(body->IsSleeping());

    EXPECT_EQ(log.collisionEnters, 1);
    EXPECT_EQ(log.collisionExits, 0);
    EXPECT_EQ(groundLog.collisionEnters, 1);
    const Collision& hit = log.lastCollision;
    EXPECT_EQ(hit.gameObject, &ground);
    EXPECT_EQ(hit.rigidbody, nullptr);
    ASSERT_FALSE(hit.contacts.empty());
    // Seen from the ball the normal points up, away from the ground; the ball was falling at ~9 m/s.
    EXPECT_GT(hit.contacts.front().normal.y, 0.95f);
    EXPECT_NEAR(hit.contacts.front().point.y, 0.0f, 0.1f);
    // Relative velocity is the other side's minus one's own: about 0 - (-9) = 9 for the ball and
    // -9 - 0 = -9 for the ground, so the two logs must differ in sign.
    EXPECT_GT(hit.relativeVelocity.y, 5.0f);
    EXPECT_LT(groundLog.lastCollision.relativeVelocity.y, -5.0f);
    EXPECT_EQ(groundLog.lastCollision.rigidbody, body);
}

// Gives a fresh body the same push of 10 in each mode. Force and Acceleration wait for the next
// step, so the velocity is still 0 right after the call; Impulse and VelocityChange alter it at
// once. Only Force and Impulse divide by the mass.
TEST_F(PhysicsTest, ForceModesActAsDocumented) {
    struct Case {
        ForceMode mode;
        float mass;
        // Velocity right after the call, and after one step.
        float now;
        float afterStep;
    };
    // With mass 2 and a step of 0.02 s, Force gives 10 / 2 * 0.02 = 0.1, Acceleration 10 * 0.02 =
    // 0.2, Impulse 10 / 2 = 5 and VelocityChange the full 10.
    const Case cases[] = {
        {ForceMode::Force, 2.0f, 0.0f, 10.0f / 2.0f * 0.02f},
        {ForceMode::Acceleration, 2.0f, 0.0f, 10.0f * 0.02f},
        {ForceMode::Impulse, 2.0f, 5.0f, 5.0f},
        {ForceMode::VelocityChange, 2.0f, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        GameObject& go = Ball("b", {0, 10, 0});
        auto* body = go.GetComponent<Rigidbody>();
        body->SetUseGravity(false);
        body->SetMass(c.mass);
        body->AddForce({10, 0, 0}, c.mode);
        EXPECT_NEAR(body->velocity().x, c.now, 1e-4f);
        Frames(1);
        EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-4f);
        // A force acts for one step only.
        Frames(3);
        EXPECT_NEAR(body->velocity().x, c.afterStep, 1e-4f);
        EXPECT_NEAR(go.transform().position().y, 10.0f, 1e-4f);
        // Removed at once, because the next case puts its ball in the same spot and two
        // overlapping balls would disturb each other.
        Object::DestroyImmediate(go);
    }
}

TEST_F(PhysicsTest, TorqueAndFrozenRotation) {
    GameObject& spinner = Ball("spinner", {0, 10, 0});
    auto* body = spinner.GetComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetAngularDrag(0.0f);
    body->AddTorque({0, 1, 0}, ForceMode::VelocityChange);
    Frames(5);
    EXPECT_NEAR(body->angularVelocity().y, 1.0f, 1e-3f);
    // Five frames at 1 rad/s turn it by 0.1 rad, about 5.7 degrees. Euler angles are in degrees,
    // so this is well above 1.
    EXPECT_GT(spinner.transform().eulerAngles().y, 1.0f);

    GameObject& frozen = Ball("frozen", {3, 10, 0});
    auto* lock = frozen.GetComponent<Rigidbody>();
    lock->SetUseGravity(false);
    lock->SetFreezeRotation(true);
    // Pushing one unit to the side of the centre gives a torque of (1, 0, 0) x (0, 0, 10) = (0,
    // -10, 0), which would spin a free body. The lock has to drop that part and still let the
    // linear push through.
    lock->AddForceAtPosition({0, 0, 10}, frozen.transform().position() + Vector3(1, 0, 0),
                             ForceMode::Impulse);
    Frames(5);
    EXPECT_NEAR(glm::length(lock->angularVelocity()), 0.0f, 1e-5f);
    EXPECT_GT(lock->velocity().z, 1.0f);
}

TEST_F(PhysicsTest, TransformsSetFromCodeMoveBodiesAndGravityFollowsTheWorld) {
    GameObject& ball = Ball("ball", {0, 10, 0});
    Frames(10);
    ball.transform().SetPosition({20, 50, 0});
    Frames(1);
    EXPECT_NEAR(ball.transform().position().x, 20.0f, 1e-4f);
    EXPECT_GT(ball.transform().position().y, 49.0f);

    Physics::SetGravity({0, 0, 0});
    auto* body = ball.GetComponent<Rigidbody>();
    // Taking gravity away ends the acceleration but not the speed already gained, so that is
    // cleared by hand.
    body->SetVelocity({0, 0, 0});
    Frames(10);
    EXPECT_NEAR(ball.transform().position().y, ball.transform().position().y, 0.0f);
    EXPECT_NEAR(body->velocity().y, 0.0f, 1e-5f);
    Physics::SetGravity({0, -9.81f, 0});
    Frames(10);
    EXPECT_LT(body->velocity().y, -1.0f);
}

// The pusher covers 100 * 0.05 = 5 units, from x = -3 to 2. Its front face meets the crate after 2
// of them and ends at 2.5, so a crate pushed ahead of it has its centre near 3.
TEST_F(PhysicsTest, KinematicBodiesFollowTheirTransformAndPushDynamicOnes) {
    Ground();
    GameObject& pusher = StaticBox("pusher", {-3, 0.5f, 0}, {1, 1, 1});
    auto& kinematic = pusher.AddComponent<Rigidbody>();
    kinematic.SetIsKinematic(true);
    GameObject& crate = StaticBox("crate", {0, 0.5f, 0}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    Frames(10);
    for (int i = 0; i < 100; ++i) {
        // Each target is worked out from the current transform, so a frame has to run between two
        // calls for the moves to add up.
        kinematic.MovePosition(pusher.transform().position() + Vector3(0.05f, 0, 0));
        Frames(1);
    }
    EXPECT_NEAR(pusher.transform().position().x, 2.0f, 0.06f);
    EXPECT_GT(crate.transform().position().x, 2.5f);
}

// The cart has a body but no collider of its own; its only shape is a sphere on a child. Contacts
// are reported to the object that holds the body, which is why the log sits on the cart and not on
// the wheel.
TEST_F(PhysicsTest, CollidersOnChildrenBelongToTheBody) {
    Ground();
    GameObject& cart = GameObject::Create("cart");
    cart.transform().SetPosition({0, 3, 0});
    auto& body = cart.AddComponent<Rigidbody>();
    auto& log = cart.AddComponent<ContactLog>();
    GameObject& wheel = GameObject::Create("wheel");
    wheel.transform().SetParent(&cart.transform(), false);
    wheel.transform().SetLocalPosition({0, -1, 0});
    wheel.AddComponent<SphereCollider>().SetRadius(0.5f);
    Frames(1);
    EXPECT_EQ(wheel.GetComponent<Collider>()->attachedRigidbody(), &body);

    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider, wheel.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, &body);
    Frames(150);
    // The wheel rests on the ground and holds the cart one unit above it; the cart's object heard.
    EXPECT_NEAR(cart.transform().position().y, 1.5f, 0.05f);
    EXPECT_NEAR(wheel.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(log.collisionEnters, 1);
}

// Covers a collider parented before the first step, one moved under the cart after it was already
// a static shape, and a body added last of all. The post belongs to no cart and must stay out of
// the body.
TEST_F(PhysicsTest, CollidersJoinTheBodyAboveThemWhicheverCameFirst) {
    Ground();
    GameObject& cart = GameObject::Create("cart");
    cart.transform().SetPosition({0, 4, 0});
    const auto wheel = [&](const char* name, float radius) -> GameObject& {
        GameObject& go = GameObject::Create(name);
        go.transform().SetPosition({10, 5, 0});
        go.AddComponent<SphereCollider>().SetRadius(radius);
        return go;
    };
    GameObject& small = wheel("small", 0.5f);
    small.transform().SetParent(&cart.transform(), false);
    small.transform().SetLocalPosition({0, -1, 0});
    GameObject& big = wheel("big", 1.0f);
    GameObject& post = StaticBox("post", {-10, 0.5f, 0}, {1, 1, 1});
    Frames(1);

    // A body added above colliders already in the world takes them, the one moved under it too.
    big.transform().SetParent(&cart.transform(), false);
    big.transform().SetLocalPosition({0.5f, -1, 0});
    Rigidbody& body = cart.AddComponent<Rigidbody>();
    // The big wheel sits 0.5 off centre, so a free cart could tip over and its height would no
    // longer follow from the radius alone.
    body.SetFreezeRotation(true);
    Frames(150);
    // The big wheel decides the height: its radius of 1 plus its offset of 1 gives 2, which leaves
    // the small wheel 0.5 clear of the ground.
    EXPECT_NEAR(cart.transform().position().y, 2.0f, 0.05f);

    // Without its body the wheels are plain static colliders again: the cart stays where it is.
    body.SetEnabled(false);
    cart.transform().SetPosition({0, 4, 0});
    Frames(50);
    EXPECT_NEAR(cart.transform().position().y, 4.0f, 1e-4f);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.5f, 10, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider, big.GetComponent<Collider>());
    ASSERT_TRUE(Physics::Raycast({-10, 10, 0}, Vec3::down, hit));
    EXPECT_EQ(hit.collider, post.GetComponent<Collider>());
    EXPECT_EQ(hit.rigidbody, nullptr);
}

TEST_F(PhysicsTest, IgnoredPairsPassThroughAndCanBeRestored) {
    GameObject& ground = Ground();
    GameObject& ghost = Ball("ghost", {0, 3, 0});
    GameObject& solid = Ball("solid", {3, 3, 0});
    auto& ghostLog = ghost.AddComponent<ContactLog>();
    Physics::IgnoreCollision(*ghost.GetComponent<Collider>(), *ground.GetComponent<Collider>());
    EXPECT_TRUE(
        Physics::GetIgnoreCollision(*ground.GetComponent<Collider>(), *ghost.GetComponent<Collider>()));
    // Sixty frames are 1.2 s, a free fall of about 7 units. That takes the ghost from y = 3 far
    // below the slab, while the solid ball lands after about 0.7 s.
    Frames(60);
    EXPECT_LT(ghost.transform().position().y, -1.0f);
    EXPECT_NEAR(solid.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(ghostLog.collisionEnters, 0);

    // Layers: a body on an ignored layer pair falls through too.
    GameObject& layered = Ball("layered", {6, 3, 0});
    layered.SetLayer(9);
    Physics::IgnoreLayerCollision(9, 0);
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(0, 9));
    Frames(60);
    EXPECT_LT(layered.transform().position().y, -1.0f);

    // Restored while the ghost is below the ground: put it back above and it lands.
    Physics::IgnoreCollision(*ghost.GetComponent<Collider>(), *ground.GetComponent<Collider>(), false);
    ghost.transform().SetPosition({0, 3, 0});
    // Clears the speed gathered over 120 frames of falling, about 2.4 s * 9.81 = 23.5 m/s, so that
    // the ball drops from rest.
    ghost.GetComponent<Rigidbody>()->SetVelocity({0, 0, 0});
    Frames(100);
    EXPECT_NEAR(ghost.transform().position().y, 0.5f, 0.05f);
    EXPECT_EQ(ghostLog.collisionEnters, 1);
}

TEST_F(PhysicsTest, StateDumpsShowTheMainValues) {
    GameObject& ball = Ball("ball", {0, 3, 0});
    nlohmann::json out;
    ball.GetComponent<Rigidbody>()->WriteState(out);
    EXPECT_EQ(out["mass"], 1.0f);
    EXPECT_EQ(out["useGravity"], true);
    nlohmann::json collider;
    ball.GetComponent<SphereCollider>()->WriteState(collider);
    EXPECT_EQ(collider["radius"], 0.5f);
    EXPECT_EQ(collider["isTrigger"], false);
}

TEST_F(PhysicsTest, CopiesSimulateOnTheirOwnAndTheWorldEmptiesWithTheScene) {
    Ground();
    GameObject& original = Ball("ball", {0, 5, 0});
    original.GetComponent<Rigidbody>()->SetMass(3.0f);
    GameObject& copy = GameObject::Instantiate(original, {3, 8, 0}, Quaternion(1, 0, 0, 0));
    auto* body = copy.GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), 3.0f);
    Frames(150);
    EXPECT_NEAR(original.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy.transform().position().y, 0.5f, 0.05f);
    EXPECT_NEAR(copy.transform().position().x, 3.0f, 0.05f);
    // Two balls with a body each; the ground adds a third collider but no body.
    EXPECT_EQ(physics().bodyCount(), 2u);
    EXPECT_EQ(physics().colliderCount(), 3u);

    app.scenes().Register("Empty", 7, [] {});
    ASSERT_TRUE(app.scenes().LoadSceneNow("Empty"));
    Frames(1);
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 0u);
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, Vec3::down));
}

TEST(PhysicsApps, EachAppHasItsOwnWorld) {
    App::Options options;
    options.consoleLog = false;
    App first(options);
    App second(options);
    GameObject* ball = nullptr;
    {
        // Static calls such as GameObject::Create act on the App in scope, so each App is filled
        // inside its own block, which closes one scope before the next opens.
        const App::Scope scope(first);
        ball = &GameObject::Create("ball");
        ball->AddComponent<SphereCollider>();
        ball->AddComponent<Rigidbody>();
    }
    {
        const App::Scope scope(second);
        GameObject::Create("floor").AddComponent<BoxCollider>().SetSize({10, 1, 10});
        Physics::SetGravity({0, 0, 0});
    }
    // Fifty steps of 0.02 s make one second, a fall of about 4.9 units. The driver is handed its
    // App directly, so no scope is open here.
    HeadlessDriver(first, 0.02).RunFrames(50);
    HeadlessDriver(second, 0.02).RunFrames(50);
    // The ball falls in the first App's gravity and meets no floor there.
    EXPECT_LT(ball->transform().position().y, -4.0f);
    const App::Scope scope(second);
    EXPECT_EQ(Physics::gravity(), Vector3(0.0f));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, Vec3::down));
}

TEST_F(PhysicsTest, ABodyLeavingTheGroundGetsOneCollisionExit) {
    GameObject& ground = Ground();
    GameObject& ball = Ball("ball", {0, 0.5f, 0});
    auto& log = ball.AddComponent<ContactLog>();
    Frames(20);
    ASSERT_EQ(log.collisionEnters, 1);
    // Leaving at 8 m/s, the ball rises about 3.3 units and is back after about 1.6 s, or 82
    // frames. The exit is thus checked in flight, and the 110 frames in total reach past the
    // second landing.
    ball.GetComponent<Rigidbody>()->AddForce({0, 8, 0}, ForceMode::VelocityChange);
    Frames(10);
    EXPECT_EQ(log.collisionExits, 1);
    EXPECT_EQ(log.lastCollision.gameObject, &ground);
    // It comes down again: a second enter, and it stays.
    Frames(100);
    EXPECT_EQ(log.collisionEnters, 2);
    EXPECT_EQ(log.collisionExits, 1);
}

TEST_F(PhysicsTest, TransformScaleAppliesToShapes) {
    GameObject& block = StaticBox("block", {0, 0, 10}, {1, 1, 1});
    block.transform().SetLocalScale({4, 4, 4});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 8.0f, 1e-3f);
    // Scaled again after it was built: the shape follows.
    block.transform().SetLocalScale({2, 2, 2});
    Frames(1);
    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, Vec3::forward, hit));
    EXPECT_NEAR(hit.distance, 9.0f, 1e-3f);
    // A scaled parent scales its children's colliders, centre included.
    GameObject& parent = GameObject::Create("parent");
    parent.transform().SetPosition({20, 0, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = GameObject::Create("child");
    child.transform().SetParent(&parent.transform(), false);
    auto& sphere = child.AddComponent<SphereCollider>();
    sphere.SetCenter({0, 1, 0});
    sphere.SetRadius(0.5f);
    ASSERT_TRUE(Physics::Raycast({20, 10, 0}, Vec3::down, hit));
    // The parent's scale of 2 moves the sphere's centre from 1 up to 2 and grows its radius from
    // 0.5 to 1, so the top is at 3.
    EXPECT_NEAR(hit.point.y, 3.0f, 1e-3f);
    const Bounds bounds = sphere.bounds();
    EXPECT_NEAR(bounds.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(bounds.extents.x, 1.0f, 1e-4f);
}

TEST_F(PhysicsTest, ATriangleMeshMovesOnlyWithAKinematicBody) {
    Ground();
    GameObject& raft = GameObject::Create("raft");
    raft.transform().SetPosition({0, 3, 0});
    // The order 0, 2, 1 makes the triangle face up. Mesh triangles are hit from the front only, so
    // the downward ray further on depends on this winding.
    raft.AddComponent<MeshCollider>().SetMesh({{-1, 0, -1}, {1, 0, -1}, {-1, 0, 1}}, {0, 2, 1});
    auto& body = raft.AddComponent<Rigidbody>();
    Frames(1);
    EXPECT_TRUE(app.log().Contains("MeshCollider on \"raft\" is left out of its non-kinematic Rigidbody"));
    EXPECT_FALSE(Physics::Raycast({0.5f, 10, -0.5f}, Vec3::down, 6.9f));

    // Kinematic, the mesh is part of the body again and moves with it.
    body.SetIsKinematic(true);
    raft.transform().SetPosition({0, 5, 0});
    RaycastHit hit;
    // Asked without a frame in between, so the query itself has to take in both the switch to
    // kinematic and the new position.
    ASSERT_TRUE(Physics::Raycast({-0.5f, 10, -0.5f}, Vec3::down, hit));
    EXPECT_EQ(hit.collider, raft.GetComponent<Collider>());
    EXPECT_NEAR(hit.point.y, 5.0f, 1e-3f);
}

// The cart's height tells which shape carries it: the sphere's offset plus radius, 1.5 + 0.4 =
// 1.9; then half the box height, 0.25; then the moved and shrunk sphere, 0.6 + 0.2 = 0.8.
TEST_F(PhysicsTest, AChildColliderTurnedTriggerLeavesTheBodyShapeAndRidesAlong) {
    Ground();
    GameObject& zone = StaticBox("zone", {0, 0.5f, 0}, {6, 1, 6}, true);
    auto& zoneLog = zone.AddComponent<ContactLog>();
    GameObject& cart = StaticBox("cart", {0, 4, 0}, {1, 0.5f, 1});
    cart.AddComponent<Rigidbody>();
    GameObject& mast = GameObject::Create("mast");
    mast.transform().SetParent(&cart.transform(), false);
    mast.transform().SetLocalPosition({0, -1.5f, 0});
    auto& sphere = mast.AddComponent<SphereCollider>();
    sphere.SetRadius(0.4f);
    Frames(120);
    // Standing on the sphere below it.
    EXPECT_NEAR(cart.transform().position().y, 1.9f, 0.05f);
    sphere.SetIsTrigger(true);
    Frames(120);
    // Now it rests on its box, and the sphere, a trigger riding below it, sank into the zone.
    EXPECT_NEAR(cart.transform().position().y, 0.25f, 0.05f);
    // At least one rather than an exact count: the sphere already reached into the zone while it
    // stood on the ground, and the cart's box comes down into it too.
    EXPECT_GE(zoneLog.triggerEnters, 1);
    // Solid again, nearer and smaller: it now starts inside the ground and lifts the cart out.
    mast.transform().SetLocalPosition({0, -0.6f, 0});
    sphere.SetIsTrigger(false);
    sphere.SetRadius(0.2f);
    Frames(120);
    EXPECT_NEAR(cart.transform().position().y, 0.8f, 0.05f);
}

// Apps on their own threads step their own worlds side by side and get the same result.
TEST(PhysicsApps, WorldsOnSeveralThreadsRunAlike) {
    // Builds and runs a whole App on the calling thread and hands back the summed heights of its
    // objects, a single number that shifts when a ball ends up higher or lower.
    const auto run = [](float& restingHeight) {
        App::Options options;
        options.consoleLog = false;
        App app(options);
        const App::Scope scope(app);
        GameObject& ground = GameObject::Create("Ground");
        ground.AddComponent<BoxCollider>().SetSize({20, 1, 20});
        // Five columns one unit apart, with 5 * 0.7 = 3.5 units between the balls of a column.
        // They land on one another, so the sum depends on many contacts and not just on free fall.
        for (int i = 0; i < 20; ++i) {
            GameObject& ball = GameObject::Create("ball");
            ball.transform().SetPosition(
                {static_cast<float>(i % 5) - 2.0f, 2.0f + static_cast<float>(i) * 0.7f, 0});
            ball.AddComponent<SphereCollider>().SetRadius(0.3f);
            ball.AddComponent<Rigidbody>();
        }
        HeadlessDriver(app, 0.02).RunFrames(200);
        restingHeight = 0;
        for (const auto& object : app.world().objects()) {
            restingHeight += object->transform().position().y;
        }
    };
    float a = 0;
    float b = 0;
    float c = 0;
    // std::thread copies its arguments, so std::ref is needed for the results to reach these
    // variables. They are read only after both joins.
    std::thread first(run, std::ref(a));
    std::thread second(run, std::ref(b));
    first.join();
    second.join();
    run(c);
    // Compared without a tolerance: the same steps in the same order must give the same floats.
    // The run made alone on this thread shows that running side by side changed nothing.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, c);
}
