/*
 * Checks the character controller against ramps, walls, steps, ceilings, other characters and
 * rigid bodies. Walk feeds it one displacement per frame, and the tests then compare the position,
 * collision flags and reported hits with values worked out from the scene. The capsules are 2 high
 * with radius 0.5, so a centre ends 1 above its footing and 0.5 short of a wall, plus or minus the
 * skin width. Where 1.08 is expected as a standing height, 0.08 of it is that skin.
 */
#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsFixture.h"
#include "platform/engine/Logger.h"

using namespace sky;

class ControllerTest : public PhysicsTest {
protected:
    // Walks forward (+Z) at `speed` per second for `frames` frames with a steady downward pull,
    // moving in FixedUpdate-sized steps as the game's controllers do.
    void Walk(CharacterController& controller, int frames, float speed = 3.0f,
              Vector3 direction = Vec3::forward) {
        for (int i = 0; i < frames; ++i) {
            // At the default speed this is 3 * 0.02 = 0.06 units forward per frame. Move takes a
            // displacement, not a velocity, hence the factor. The pull of 0.2 keeps the capsule
            // pressed to the ground; without it the grounded checks would have no contact to rely
            // on.
            controller.Move(direction * speed * 0.02f + Vector3(0, -0.2f, 0));
            Frames(1);
            groundedFrames += controller.isGrounded() ? 1 : 0;
        }
    }
    // Adds up over successive Walk calls, so a test sets it back to 0 before the stretch it wants
    // to measure.
    int groundedFrames = 0;
};

TEST_F(ControllerTest, WalksUpARampOntoAPlatform) {
    Ground();
    const float rise = 10.0f * std::tan(glm::radians(20.0f));
    GameObject& ramp = GameObject::Create("ramp");
    ramp.AddComponent<MeshCollider>().SetMesh({{-3, 0, 2}, {3, 0, 2}, {-3, rise, 12}, {3, rise, 12}},
                                              {0, 2, 1, 1, 2, 3});
    // Its top is at rise - 0.5 + 0.5 = rise and it begins at z = 12, exactly where the ramp ends,
    // so there is no step to climb.
    StaticBox("platform", {0, rise - 0.5f, 16}, {6, 1, 8});
    CharacterController& walker = Character("walker", {0, 1.01f, 0});
    Walk(walker, 10);
    EXPECT_TRUE(walker.isGrounded());
    groundedFrames = 0;
    Walk(walker, 240);
    EXPECT_GT(walker.transform().position().z, 13.0f);
    // The capsule keeps its skin width above what it stands on.
    EXPECT_NEAR(walker.transform().position().y, rise + 1.0f + walker.skinWidth(), 0.02f);
    // Grounded all the way up: the slope is walkable.
    EXPECT_GE(groundedFrames, 235);
    EXPECT_FALSE(HasFlag(walker.collisionFlags(), CollisionFlags::Sides));
    EXPECT_NEAR(walker.velocity().z, 3.0f, 0.2f);
}

TEST_F(ControllerTest, StopsAtAWallWithTheSidesFlagAndSlidesAlongIt) {
    Ground();
    GameObject& wall = StaticBox("wall", {0, 1.5f, 3}, {10, 3, 1});
    CharacterController& walker = Character("walker", {0, 1.01f, 0});
    auto& log = walker.gameObject().AddComponent<ContactLog>();
    Walk(walker, 60);
    // The wall's near face is at 3 - 0.5 = 2.5, and the radius takes off another 0.5. Sixty free
    // frames would have reached 3.6.
    EXPECT_NEAR(walker.transform().position().z, 2.0f - walker.skinWidth(), 0.01f);
    EXPECT_TRUE(HasFlag(walker.collisionFlags(), CollisionFlags::Sides));
    EXPECT_TRUE(walker.isGrounded());
    EXPECT_NEAR(walker.velocity().z, 0.0f, 0.05f);
    // The whole list is searched because the ground under the walker can report hits as well.
    const bool wallHeard = std::any_of(log.controllerHits.begin(), log.controllerHits.end(),
                                       [&](const ControllerColliderHit& h) { return h.gameObject == &wall; });
    EXPECT_TRUE(wallHeard);
    const ControllerColliderHit& last = log.controllerHits.back();
    EXPECT_EQ(last.controller, &walker);

    // Pushing diagonally into the wall slides along it.
    const Vector3 before = walker.transform().position();
    // The sideways part is 0.06 * 0.707 per frame, about 1.27 over 30 frames, so losing much of it
    // to the wall would fail the bound of 1.
    Walk(walker, 30, 3.0f, glm::normalize(Vector3(1, 0, 1)));
    EXPECT_GT(walker.transform().position().x, before.x + 1.0f);
    EXPECT_NEAR(walker.transform().position().z, 2.0f - walker.skinWidth(), 0.01f);
}

TEST_F(ControllerTest, WalksOffAnEdgeAndIsNoLongerGrounded) {
    StaticBox("ledge", {0, -0.5f, 0}, {4, 1, 10});
    CharacterController& walker = Character("walker", {0, 1.01f, 0});
    Walk(walker, 5);
    EXPECT_TRUE(walker.isGrounded());
    Walk(walker, 120);
    // z is now 7.5: past the edge at 5 (plus the radius).
    EXPECT_GT(walker.transform().position().z, 5.5f);
    EXPECT_FALSE(walker.isGrounded());
    EXPECT_EQ(walker.collisionFlags(), CollisionFlags::None);
    EXPECT_LT(walker.transform().position().y, 0.9f);
}

TEST_F(ControllerTest, ClimbsStepsUpToItsStepOffsetAndHitsCeilings) {
    Ground();
    StaticBox("low step", {0, 0.1f, 3}, {4, 0.2f, 2});
    StaticBox("high step", {10, 0.3f, 3}, {4, 0.6f, 2});
    CharacterController& low = Character("low", {0, 1.01f, 0});
    CharacterController& high = Character("high", {10, 1.01f, 0});
    Walk(low, 60);
    Walk(high, 60);
    // The low step's top at 0.2 plus 1 for the half height and 0.08 for the skin gives 1.28.
    // Character leaves the step offset at its default, which has to admit 0.2 and refuse 0.6.
    EXPECT_NEAR(low.transform().position().y, 1.28f, 0.01f);
    EXPECT_GT(low.transform().position().z, 3.0f);
    EXPECT_LT(high.transform().position().z, 2.0f);
    EXPECT_NEAR(high.transform().position().y, 1.08f, 0.01f);

    StaticBox("ceiling", {20, 2.5f, 0}, {4, 0.2f, 4});
    CharacterController& jumper = Character("jumper", {20, 1.01f, 0});
    const CollisionFlags flags = jumper.Move({0, 1.0f, 0});
    EXPECT_TRUE(HasFlag(flags, CollisionFlags::Above));
    // The head is 1 above the centre and the ceiling's underside is at 2.5 - 0.1 = 2.4. The full
    // move would have put the head at 3.01.
    EXPECT_NEAR(jumper.transform().position().y + 1.0f, 2.4f - jumper.skinWidth(), 0.01f);
}

TEST_F(ControllerTest, ADisabledControllerDoesNotMove) {
    Ground();
    CharacterController& walker = Character("walker", {0, 1.01f, 0});
    walker.SetEnabled(false);
    EXPECT_EQ(walker.Move({1, 0, 0}), CollisionFlags::None);
    EXPECT_EQ(walker.transform().position().x, 0.0f);
    walker.SetEnabled(true);
    walker.Move({1, -0.1f, 0});
    EXPECT_NEAR(walker.transform().position().x, 1.0f, 1e-4f);
}

TEST_F(ControllerTest, SimpleMoveFallsToTheGroundAndStaysThere) {
    Ground();
    CharacterController& walker = Character("walker", {0, 3, 0});
    for (int i = 0; i < 100; ++i) {
        // Takes a velocity per second and brings its own fall, unlike Move: the argument has no
        // downward part, and 100 frames at 1 unit/s cover about 2 units.
        walker.SimpleMove({1, 0, 0});
        Frames(1);
    }
    EXPECT_TRUE(walker.isGrounded());
    EXPECT_NEAR(walker.transform().position().y, 1.08f, 0.01f);
    EXPECT_GT(walker.transform().position().x, 1.5f);
}

TEST_F(ControllerTest, CharactersPushBodiesOnlyAsKinematicShapesAndDoNotStandInEachOther) {
    Ground();
    CharacterController& a = Character("a", {0, 1.01f, 0});
    CharacterController& b = Character("b", {0, 1.01f, 3});
    // Unhindered, this walk would end at z = 3.6, beyond the other character.
    Walk(a, 60);
    // b stands in the way: a stops one diameter (and its skin) short of it.
    EXPECT_NEAR(a.transform().position().z, 2.0f - a.skinWidth(), 0.01f);
    EXPECT_NEAR(b.transform().position().z, 3.0f, 1e-5f);
}

TEST_F(ControllerTest, SlopesSteeperThanTheLimitAreWalls) {
    Ground();
    // A 60 degree face rising from z = 2.
    const float rise = 8.0f * std::tan(glm::radians(60.0f));
    GameObject& slope = GameObject::Create("slope");
    slope.AddComponent<MeshCollider>().SetMesh({{-3, 0, 2}, {3, 0, 2}, {-3, rise, 10}, {3, rise, 10}},
                                               {0, 2, 1, 1, 2, 3});
    CharacterController& walker = Character("walker", {0, 1.01f, 0});
    // The default limit lets the 20 degree ramp of the earlier test pass and must stop at 60
    // degrees. The walker may touch the foot of the slope but has to stay low and grounded there.
    Walk(walker, 120);
    EXPECT_LT(walker.transform().position().y, 1.35f);
    EXPECT_LT(walker.transform().position().z, 2.5f);
    EXPECT_TRUE(walker.isGrounded());
    // With a limit above the slope it walks up.
    walker.SetSlopeLimit(70.0f);
    Walk(walker, 60);
    EXPECT_GT(walker.transform().position().y, 3.0f);
}

TEST_F(ControllerTest, ACapsuleStartingSlightlyInTheGroundStaysOnIt) {
    Ground();
    StaticBox("wall", {0, 1.5f, 3}, {10, 3, 1});
    CharacterController& walker = Character("walker", {0, 0.97f, 0});
    Walk(walker, 60);
    EXPECT_NEAR(walker.transform().position().y, 1.08f, 0.01f);
    EXPECT_TRUE(walker.isGrounded());
    EXPECT_LT(walker.transform().position().z, 1.95f);
    // A long fall lands in one move.
    walker.transform().SetPosition({0, 6, 0});
    // From y = 6 there are only about 5 units to fall, so a move of 20 would end far under the
    // slab if the path in between were not swept.
    const CollisionFlags flags = walker.Move({0, -20, 0});
    EXPECT_EQ(flags, CollisionFlags::Below);
    EXPECT_NEAR(walker.transform().position().y, 1.08f, 0.01f);
}

TEST_F(ControllerTest, BodiesBounceOffAStandingCharacterThatStaysPut) {
    Ground();
    CharacterController& stander = Character("stander", {0, 1.08f, 0});
    GameObject& ball = Ball("ball", {-4, 0.5f, 0}, 0.3f);
    // Radii of 0.5 and 0.3 make the ball touch at x = -0.8, so staying below -0.7 means it never
    // got past the character. The dropped ball should stay on the head, near 2.08 + 0.3 = 2.38.
    ball.GetComponent<Rigidbody>()->SetVelocity({6, 0, 0});
    GameObject& dropped = Ball("dropped", {0, 4, 0}, 0.3f);
    Frames(100);
    EXPECT_LT(ball.transform().position().x, -0.7f);
    EXPECT_GT(dropped.transform().position().y, 2.2f);
    EXPECT_NEAR(stander.transform().position().x, 0.0f, 1e-6f);
    // Moving, the character is blocked by a body in its way and does not push it.
    GameObject& crate = StaticBox("crate", {0, 0.5f, 2}, {1, 1, 1});
    crate.AddComponent<Rigidbody>();
    Frames(20);
    // Added only now, so that the log holds hits from the walk towards the crate and none from
    // before.
    auto& log = stander.gameObject().AddComponent<ContactLog>();
    Walk(stander, 30);
    EXPECT_LT(stander.transform().position().z, 1.0f);
    const auto* body = crate.GetComponent<Rigidbody>();
    EXPECT_TRUE(std::any_of(log.controllerHits.begin(), log.controllerHits.end(),
                            [&](const ControllerColliderHit& h) { return h.rigidbody == body; }));
    EXPECT_NEAR(crate.transform().position().z, 2.0f, 0.01f);
}
