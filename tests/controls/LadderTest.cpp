#include "controls/ControlsFixture.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Time.h"

namespace {

using sky::KeyCode;

// A ladder against a platform 4 m high whose front edge is at z = 3: the bottom trigger at its foot,
// the top trigger at the platform's edge, the points at the foot, halfway up and on the platform.
class LadderTest : public ControlsTest {
protected:
    LadderTest() {
        Box("Platform", {0.0f, 2.0f, 8.0f}, {6.0f, 4.0f, 10.0f});
        sky::GameObject& object = sky::GameObject::Create("Ladder");
        object.SetActive(false);
        ladder = &object.AddComponent<zk_Ladder>();
        sky::GameObject& bottom = Box("Bottom", {0.0f, 0.5f, 2.6f}, {1.2f, 1.0f, 0.6f}, true);
        sky::GameObject& top = Box("Top", {0.0f, 4.6f, 2.6f}, {1.2f, 1.0f, 0.6f}, true);
        bottom.transform().SetParent(&object.transform());
        top.transform().SetParent(&object.transform());
        ladder->BottomCollider = bottom.GetComponent<sky::Collider>();
        ladder->TopCollider = top.GetComponent<sky::Collider>();
        for (const sky::Vector3& at : {sky::Vector3{0.0f, 1.1f, 2.4f}, sky::Vector3{0.0f, 3.0f, 2.4f},
                                       sky::Vector3{0.0f, 5.15f, 3.7f}}) {
            sky::GameObject& point = sky::GameObject::Create("Point");
            point.transform().SetParent(&object.transform());
            point.transform().SetPosition(at);
            ladder->Points.emplace_back(point.transform());
        }
        object.SetActive(true);
        impacts = zk_EventHandler::Instance().OnSmallImpact.Subscribe([this] { ++impactCount; });
    }

    // Steps until `done` or `frames` pass; true when `done` held.
    template <class F>
    bool Until(F done, const int frames) {
        for (int i = 0; i < frames; ++i) {
            if (done()) {
                return true;
            }
            Frames(1);
        }
        return done();
    }

    zk_Ladder* ladder = nullptr;
    int impactCount = 0;
    sky::Subscription impacts;
};

TEST_F(LadderTest, TheTriggersAreNamedForTheController) {
    EXPECT_EQ(ladder->BottomCollider->gameObject().name(), "BottomTrigger");
    EXPECT_EQ(ladder->TopCollider->gameObject().name(), "TopTrigger");
}

TEST_F(LadderTest, ClimbingFromTheBottomCarriesThePlayerOntoThePlatformAndBackDown) {
    zk_FirstPersonController& player = Player();
    player.m_ClimbSpeed = 2.0f;
    Frames(5);
    input().SetKey(KeyCode::W, true);
    ASSERT_TRUE(Until([&] { return player.isClimbing; }, 100));
    EXPECT_EQ(player.State, PlayerState::Climbing);
    EXPECT_EQ(ladder->CurrentPoint, 0);
    // Up the rungs until the top trigger takes over and carries the player onto the platform.
    ASSERT_TRUE(Until([&] { return !player.isClimbing; }, 400));
    EXPECT_EQ(ladder->CurrentPoint, 2);
    EXPECT_TRUE(player.MoveToStarted);
    const int before = impactCount;
    int carryFrames = 0;
    ASSERT_TRUE(Until(
        [&] {
            ++carryFrames;
            return !player.MoveToStarted;
        },
        200));
    // One impact from the carry, about 1.05 s of steps.
    EXPECT_EQ(impactCount - before, 1);
    EXPECT_NEAR(static_cast<float>(carryFrames) * 0.02f, 1.05f, 0.05f);
    EXPECT_FALSE(ladder->HasPending);
    EXPECT_NEAR(player.transform().position().z, 3.7f, 0.1f);
    input().SetKey(KeyCode::W, false);
    Frames(10);
    EXPECT_GT(player.transform().position().y, 4.5f);

    // Back down: once the ladder may be used again, step back into the top trigger.
    Frames(80);
    input().SetKey(KeyCode::S, true);
    ASSERT_TRUE(Until([&] { return player.isClimbing; }, 100));
    EXPECT_EQ(ladder->CurrentPoint, 1);
    ASSERT_TRUE(Until([&] { return !player.isClimbing; }, 600));
    input().SetKey(KeyCode::S, false);
    Frames(60);
    EXPECT_TRUE(player.isGrounded());
    EXPECT_LT(player.transform().position().y, 1.3f);
}

TEST_F(LadderTest, JumpingOffLeavesTheLadderAndBlocksItForAWhile) {
    zk_FirstPersonController& player = Player();
    Frames(5);
    input().SetKey(KeyCode::W, true);
    ASSERT_TRUE(Until([&] { return player.isClimbing && !ladder->HasPending; }, 200));
    Frames(20);
    const sky::Vector3 before = player.transform().position();
    input().SetKey(KeyCode::W, false);
    input().SetKey(KeyCode::Space, true);
    Frames(1);
    input().SetKey(KeyCode::Space, false);
    EXPECT_FALSE(player.isClimbing);
    EXPECT_EQ(player.State, PlayerState::Idle);
    EXPECT_FALSE(ladder->CanUse());
    EXPECT_FLOAT_EQ(ladder->LastTime, sky::Time::time());
    Frames(5);
    const sky::Vector3 after = player.transform().position();
    EXPECT_LT(after.z, before.z - 0.3f);
    EXPECT_GT(after.y, before.y);
    // Walking straight back in within the block does not start a climb.
    input().SetKey(KeyCode::W, true);
    Frames(30);
    EXPECT_FALSE(player.isClimbing);
    input().SetKey(KeyCode::W, false);
}

TEST_F(LadderTest, LadderOperationsMoveItsCurrentPoint) {
    ladder->ToBottom();
    EXPECT_EQ(ladder->CurrentPoint, 0);
    EXPECT_TRUE(ladder->HasPending);
    ladder->ToMiddle();
    EXPECT_EQ(ladder->CurrentPoint, 1);
    EXPECT_FLOAT_EQ(ladder->GetCurrent().y, 3.0f);
    EXPECT_TRUE(ladder->CanUse());
    ladder->SetToTop();
    EXPECT_EQ(ladder->CurrentPoint, 2);
    EXPECT_FALSE(ladder->CanUse());
    Frames(76);
    EXPECT_TRUE(ladder->CanUse());
}

}  // namespace
