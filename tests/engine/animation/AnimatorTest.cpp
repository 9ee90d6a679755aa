/*
 * Steps an animator through a small character controller and checks parameters, triggers, state
 * changes, clip events, the IK pass and cloning. A frame advances 0.02 s: ten of them bring a
 * one-second clip to a normalized time of 0.2. Tests of the state machine set a parameter, step so
 * that transitions are evaluated, then read the state back. The IK tests add a humanoid skeleton
 * and a behaviour that sets goals from inside the pass, so they configure that behaviour first and
 * inspect the bones after stepping.
 */
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/HumanoidRig.h"

using sky::AnimationClip;
using sky::Animator;
using sky::AnimatorConditionMode;
using sky::AnimatorController;
using sky::AvatarIKGoal;
using sky::GameObject;
using sky::HumanBodyBones;
using sky::Vector3;
using sky::WrapMode;

namespace {

// Builds a fresh controller on each call, so the IK fixture can switch its flag on without
// touching the one other tests use. Idle is added first, and the tests expect it as the starting
// state.
std::shared_ptr<AnimatorController> CharacterController() {
    auto c = std::make_shared<AnimatorController>("character");
    c->AddTrigger("GetHit")
        .AddTrigger("IsInCover")
        .AddBool("isGround", true)
        .AddInt("UpperState")
        .AddFloat("Speed");
    auto hit = AnimationClip::Create("hit", 0.2f);
    // Fires halfway through the 0.2 s clip with the argument 3. The name has to match the string
    // HitReceiver registers.
    hit->AddEvent({0.1f, "hitserver", 3});
    c->AddState("Idle", AnimationClip::Create("idle", 1.0f, WrapMode::Loop));
    c->AddState("Hit", hit);
    c->AddState("Firing", AnimationClip::Create("fire", 0.5f, WrapMode::Loop));
    // Starting from any state lets a hit interrupt Firing as well as Idle.
    c->AddAnyStateTransition("Hit").AddCondition(AnimatorConditionMode::If, 0.0f, "GetHit");
    auto& back = c->AddTransition("Hit", "Idle");
    // No condition here: Hit is left once its clip has played through in full, which takes 0.2 s
    // or about ten frames.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    // This condition and the one on the way back exclude each other, so no value of UpperState can
    // bounce the animator between the two states.
    c->AddTransition("Idle", "Firing").AddCondition(AnimatorConditionMode::Equals, 1.0f, "UpperState");
    c->AddTransition("Firing", "Idle").AddCondition(AnimatorConditionMode::NotEqual, 1.0f, "UpperState");
    return c;
}

class HitReceiver : public sky::Behaviour {
public:
    // Clip events look the operation up by this string, so it is bound as soon as the component
    // exists.
    HitReceiver() { RegisterOperation("hitserver", &HitReceiver::hitserver); }
    std::vector<int> hits;
    void hitserver(int value) { hits.push_back(value); }
};

// Looks at a target and reaches for a point with the left hand in every IK pass.
class Looker : public sky::Behaviour {
public:
    Vector3 lookAt{0.0f};
    Vector3 reach{0.0f};
    // Stays at zero unless a test wants the hand to move, which keeps the arm out of the head and
    // spine tests.
    float handWeight = 0.0f;
    // One entry per pass, so the size counts the passes and the values show which layers ran.
    std::vector<int> layers;
    bool spin = false;

    // Sets every goal again in each pass. The look-at weights must let the head alone turn the
    // whole way, because the look-at test allows only half a degree of error.
    void OnAnimatorIK(int layer) override {
        layers.push_back(layer);
        auto* animator = gameObject().GetComponent<Animator>();
        animator->SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        animator->SetLookAtPosition(lookAt);
        animator->SetIKPositionWeight(AvatarIKGoal::LeftHand, handWeight);
        animator->SetIKPosition(AvatarIKGoal::LeftHand, reach);
        if (spin) {
            // Adds 30 degrees to whatever the spine holds now. The result stays at 30 only if the
            // pose was put back before the pass; otherwise successive frames would give 30, 60,
            // 90.
            const Vector3 e = animator->GetBoneTransform(HumanBodyBones::Spine)->localEulerAngles();
            animator->SetBoneLocalRotation(HumanBodyBones::Spine, sky::Quat::Euler(e.x, e.y + 30.0f, e.z));
        }
    }
};

// Counts matching lines, not occurrences: a line holding the fragment twice adds one. The cast is
// there only to reach the log through a const app; nothing is modified.
int CountLines(const sky::App& app, std::string_view fragment) {
    int n = 0;
    for (const auto& line : const_cast<sky::App&>(app).log().Lines()) {
        n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    }
    return n;
}

}  // namespace

// Members initialise in declaration order after the base fixture, so the body exists before the
// animator is added to it. The controller comes later, in SetUp, which lets a derived fixture
// choose another one.
class AnimatorTest : public EngineTest {
protected:
    GameObject& body = GameObject::Create("body");
    Animator& animator = body.AddComponent<Animator>();

    void SetUp() override { animator.SetController(CharacterController()); }
};

TEST_F(AnimatorTest, ParametersStartAtTheirDefaultsAndHoldWhatIsSet) {
    EXPECT_TRUE(animator.GetBool("isGround"));
    EXPECT_EQ(animator.GetInteger("UpperState"), 0);
    animator.SetBool("isGround", false);
    animator.SetInteger("UpperState", 3);
    animator.SetFloat("Speed", 2.5f);
    EXPECT_FALSE(animator.GetBool("isGround"));
    EXPECT_EQ(animator.GetInteger("UpperState"), 3);
    EXPECT_FLOAT_EQ(animator.GetFloat("Speed"), 2.5f);
    // Still the five parameters the controller declares: setting values adds none.
    EXPECT_EQ(animator.parameterCount(), 5);
}

TEST_F(AnimatorTest, TriggerStaysSetUntilATransitionUsesItOrItIsReset) {
    animator.SetTrigger("IsInCover");  // no transition uses it
    Frames(10);
    EXPECT_TRUE(animator.GetTrigger("IsInCover"));
    animator.ResetTrigger("IsInCover");
    EXPECT_FALSE(animator.GetTrigger("IsInCover"));

    animator.SetTrigger("GetHit");
    EXPECT_TRUE(animator.GetTrigger("GetHit"));
    // One frame is enough for the any-state transition to fire and use up the trigger.
    Frames(1);
    EXPECT_FALSE(animator.GetTrigger("GetHit"));
    EXPECT_EQ(animator.currentStateName(), "Hit");
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersWarnOnceAndChangeNothing) {
    animator.SetTrigger("Nope");
    // The repeated call must not log again; the count below expects a single line, even after two
    // reads of the same unknown name.
    animator.SetTrigger("Nope");
    EXPECT_FALSE(animator.GetTrigger("Nope"));
    EXPECT_EQ(animator.GetInteger("Nope"), 0);
    animator.SetFloat("UpperState", 1.0f);  // an int
    EXPECT_EQ(animator.GetInteger("UpperState"), 0);
    EXPECT_EQ(CountLines(app, "'Nope'"), 1);
    EXPECT_EQ(CountLines(app, "'UpperState'"), 1);

    // An animator without a controller drops the value and must still survive being stepped.
    GameObject& bare = GameObject::Create("bare");
    auto& none = bare.AddComponent<Animator>();
    none.SetBool("Swicht", true);
    EXPECT_FALSE(none.GetBool("Swicht"));
    Frames(2);
}

TEST_F(AnimatorTest, StatesFollowTransitionsAndExitTimes) {
    EXPECT_EQ(animator.currentStateName(), "Idle");
    animator.SetInteger("UpperState", 1);
    Frames(1);
    EXPECT_EQ(animator.currentStateName(), "Firing");
    animator.SetTrigger("GetHit");
    Frames(1);
    EXPECT_TRUE(animator.GetCurrentAnimatorStateInfo(0).IsName("Hit"));
    // UpperState is still 1 here, so one more frame would lead from Idle to Firing again. Clearing
    // it before the next step is what keeps the state at Idle.
    Frames(10);  // the 0.2 s hit clip has run out: back to Idle by exit time
    EXPECT_EQ(animator.currentStateName(), "Idle");
    animator.SetInteger("UpperState", 0);
    Frames(1);
    EXPECT_EQ(animator.currentStateName(), "Idle");
}

TEST_F(AnimatorTest, SpeedScalesStateTimeAndADisabledAnimatorStands) {
    Frames(10);
    EXPECT_NEAR(animator.normalizedTime(), 0.2f, 1e-3f);
    animator.SetSpeed(2.0f);
    Frames(10);
    // Ten frames at double speed add 0.4 to the earlier 0.2.
    EXPECT_NEAR(animator.normalizedTime(), 0.6f, 1e-3f);
    animator.SetEnabled(false);
    Frames(10);
    EXPECT_NEAR(animator.normalizedTime(), 0.6f, 1e-3f);
}

TEST_F(AnimatorTest, ClipEventsCallTheObjectsOperationWithTheArgument) {
    auto& receiver = body.AddComponent<HitReceiver>();
    animator.SetTrigger("GetHit");
    // 0.3 s runs past both the event at 0.1 s and the end of the clip, so a single entry proves
    // the event fired just once.
    Frames(15);
    EXPECT_EQ(receiver.hits, (std::vector<int>{3}));
}

class AnimatorIKTest : public AnimatorTest {
protected:
    // Replaces the base SetUp instead of extending it, since the controller needs its IK pass
    // switched on. The looker is already attached by now, as members are built before SetUp runs.
    void SetUp() override {
        auto c = CharacterController();
        c->SetIKPass(true);
        animator.SetController(c);
        sky::HumanoidRig::Build(body);
    }
    Looker& looker = body.AddComponent<Looker>();
};

TEST_F(AnimatorIKTest, RigHasItsBonesAndBuildingAgainKeepsThem) {
    EXPECT_TRUE(animator.isHuman());
    for (const HumanBodyBones bone : sky::HumanoidRig::kBones) {
        sky::Transform* t = animator.GetBoneTransform(bone);
        ASSERT_NE(t, nullptr) << sky::HumanoidRig::BoneName(bone);
        EXPECT_EQ(t->gameObject().name(), sky::HumanoidRig::BoneName(bone));
    }
    sky::Transform* head = animator.GetBoneTransform(HumanBodyBones::Head);
    // A second build must find the existing bones; the pointer comparison would catch a replaced
    // head.
    sky::HumanoidRig::Build(body);
    EXPECT_EQ(animator.GetBoneTransform(HumanBodyBones::Head), head);
    EXPECT_GT(head->position().y, 1.5f);
    EXPECT_EQ(body.transform().Find("Hips/Spine/Chest/Neck/Head"), head);
}

TEST_F(AnimatorIKTest, PassRunsOncePerFrameOnLayerZeroOnlyWhileEnabled) {
    Frames(3);
    EXPECT_EQ(looker.layers, (std::vector<int>{0, 0, 0}));
    looker.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(looker.layers.size(), 3u);
    looker.SetEnabled(true);
    // The looker is enabled again first, so this step shows that a disabled animator alone is
    // enough to stop the pass.
    animator.SetEnabled(false);
    Frames(1);
    EXPECT_EQ(looker.layers.size(), 3u);
}

TEST_F(AnimatorIKTest, NoPassWithoutTheControllersIKFlag) {
    // Swaps the fixture's controller for one whose IK flag was not set.
    animator.SetController(CharacterController());
    Frames(2);
    EXPECT_TRUE(looker.layers.empty());
}

TEST_F(AnimatorIKTest, LookAtTurnsTheHeadToTheTargetWithoutDrifting) {
    sky::Transform* head = animator.GetBoneTransform(HumanBodyBones::Head);
    looker.lookAt = head->position() + Vector3(5.0f, 0.0f, 0.0f);  // to the right
    Frames(1);
    EXPECT_NEAR(sky::Vec3::Angle(head->forward(), sky::Vec3::right), 0.0f, 0.5f);
    const sky::Quaternion first = head->localRotation();
    // If each pass turned the head from the previous result, these frames would move it further.
    Frames(5);
    EXPECT_NEAR(sky::Quat::Angle(first, head->localRotation()), 0.0f, 0.01f);
}

TEST_F(AnimatorIKTest, HandReachesItsGoalWithFullWeight) {
    sky::Transform* hand = animator.GetBoneTransform(HumanBodyBones::LeftHand);
    sky::Transform* shoulder = animator.GetBoneTransform(HumanBodyBones::LeftUpperArm);
    // The looker applies its look-at in every pass, so it gets a target in front instead of the
    // default origin.
    looker.lookAt = Vector3(0.0f, 1.7f, 5.0f);
    // The goal lies about 0.40 from the shoulder (square root of 0.2² + 0.35²), inside the arm's
    // 0.3 + 0.25 = 0.55.
    looker.reach = shoulder->position() + Vector3(0.0f, -0.2f, 0.35f);  // in front, within the arm's reach
    looker.handWeight = 1.0f;
    Frames(1);
    EXPECT_LT(sky::Vec3::Distance(hand->position(), looker.reach), 1e-3f);
    // Bone lengths are kept.
    const sky::Transform* elbow = animator.GetBoneTransform(HumanBodyBones::LeftLowerArm);
    EXPECT_NEAR(sky::Vec3::Distance(shoulder->position(), elbow->position()), 0.3f, 1e-4f);
    EXPECT_NEAR(sky::Vec3::Distance(elbow->position(), hand->position()), 0.25f, 1e-4f);
}

TEST_F(AnimatorIKTest, BoneRotationSetInThePassIsAppliedFreshEachFrame) {
    looker.spin = true;
    sky::Transform* spine = animator.GetBoneTransform(HumanBodyBones::Spine);
    Frames(1);
    EXPECT_NEAR(spine->localEulerAngles().y, 30.0f, 1e-2f);
    // Adding up would show 120 degrees after these four frames in total.
    Frames(3);  // reads the rest pose each pass, so the turn does not add up
    EXPECT_NEAR(spine->localEulerAngles().y, 30.0f, 1e-2f);
}

TEST_F(AnimatorIKTest, AnInstantiatedCharacterMovesItsOwnBones) {
    // Differs from the controller's default of true, so a copy that merely started afresh would be
    // noticed.
    animator.SetBool("isGround", false);
    sky::Transform* originalHead = animator.GetBoneTransform(HumanBodyBones::Head);
    GameObject& copy = GameObject::Instantiate(body);
    auto* copied = copy.GetComponent<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_FALSE(copied->GetBool("isGround"));
    sky::Transform* head = copied->GetBoneTransform(HumanBodyBones::Head);
    ASSERT_NE(head, nullptr);
    // The copy must resolve bones in its own hierarchy; sharing the original's head would make one
    // character move the other.
    EXPECT_NE(head, originalHead);
    EXPECT_TRUE(head->IsChildOf(copy.transform()));
}
