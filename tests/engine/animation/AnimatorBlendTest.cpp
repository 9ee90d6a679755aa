/*
 * Checks the poses that animation writes to transforms, from sampling one curve up to crossfades,
 * masked layers, blend trees and the IK pass. Most clips come from Hold, which keeps "Arm" and
 * "Leg" at a fixed x, so a blended position shows the weights directly. AnimatorBlendTest supplies
 * a body with those two children, an Animator and an empty controller; a test fills the
 * controller, calls Play to attach it, and then advances frames of 0.02 s. Blend tree weights are
 * also checked without an Animator.
 */
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/HumanoidRig.h"

using sky::AnimationClip;
using sky::Animator;
using sky::AnimatorConditionMode;
using sky::AnimatorController;
using sky::AvatarMask;
using sky::BlendTree;
using sky::CurveInterpolation;
using sky::GameObject;
using sky::Vector2;
using sky::Vector3;
using sky::WrapMode;

namespace {

// A looping clip that holds "Arm" and "Leg" at fixed x positions.
std::shared_ptr<AnimationClip> Hold(const std::string& name, float arm, float leg, float length = 1.0f) {
    auto clip = AnimationClip::Create(name, length, WrapMode::Loop);
    // Equal keys at both ends keep the value constant through the loop, so a clip's time cannot
    // disturb the measured blend.
    for (const float t : {0.0f, length}) {
        clip->AddPositionKey("Arm", t, {arm, 0.0f, 0.0f});
        clip->AddPositionKey("Leg", t, {leg, 0.0f, 0.0f});
    }
    return clip;
}

float Angle(const sky::Quaternion& a, const sky::Quaternion& b) {
    return sky::Quat::Angle(a, b);
}

}  // namespace

TEST(AnimationCurveTest, KeysInterpolateByTheirMode) {
    auto clip = AnimationClip::Create("swing", 2.0f);
    clip->AddEulerKey("Arm", 0.0f, {0.0f, 0.0f, 0.0f});
    clip->AddEulerKey("Arm", 1.0f, {0.0f, 90.0f, 0.0f});
    clip->AddEulerKey("Arm", 2.0f, {0.0f, 0.0f, 0.0f});
    clip->AddPositionKey("Arm", 0.0f, {0.0f, 0.0f, 0.0f});
    clip->AddPositionKey("Arm", 2.0f, {2.0f, 0.0f, 0.0f});
    clip->SetInterpolation("Arm", CurveInterpolation::Linear);
    const sky::TransformCurve& curve = *clip->FindCurve("Arm");
    // Halfway between the keys at 0 and 90 degrees, linear interpolation gives 45.
    EXPECT_NEAR(Angle(clip->SampleRotation(curve, 0.5f), sky::Quat::Euler(0.0f, 45.0f, 0.0f)), 0.0f, 0.05f);
    EXPECT_NEAR(clip->SamplePosition(curve, 1.5f).x, 1.5f, 1e-5f);
    EXPECT_NEAR(clip->SamplePosition(curve, 9.0f).x, 2.0f, 1e-5f) << "held past the last key";

    clip->SetInterpolation("Arm", CurveInterpolation::Step);
    // Step holds the previous key until the next is reached, so at 1.9 s the position is still
    // that of time 0. The curve is looked up again after each change of mode.
    EXPECT_NEAR(clip->SamplePosition(*clip->FindCurve("Arm"), 1.9f).x, 0.0f, 1e-5f);

    clip->SetInterpolation("Arm", CurveInterpolation::Smooth);
    const sky::TransformCurve& smooth = *clip->FindCurve("Arm");
    // The spline passes through its keys and rounds the corner between them.
    EXPECT_NEAR(Angle(clip->SampleRotation(smooth, 1.0f), sky::Quat::Euler(0.0f, 90.0f, 0.0f)), 0.0f, 0.05f);
    const float between = sky::Quat::EulerAngles(clip->SampleRotation(smooth, 0.5f)).y;
    // Linear interpolation would give exactly 45 here; the smooth curve is already past it, yet
    // stays below the key at 90.
    EXPECT_GT(between, 45.0f);
    EXPECT_LT(between, 90.0f);

    // A key at a time already keyed replaces it.
    clip->AddPositionKey("Arm", 2.0f, {4.0f, 0.0f, 0.0f});
    // The keys at 0 and 2 s remain; a duplicate would have made three.
    EXPECT_EQ(clip->FindCurve("Arm")->positions.size(), 2u);
}

class AnimatorBlendTest : public EngineTest {
protected:
    // Declared before arm, leg and animator because their initialisers use it.
    GameObject& body = GameObject::Create("body");
    sky::Transform& arm = Child("Arm");
    sky::Transform& leg = Child("Leg");
    Animator& animator = body.AddComponent<Animator>();
    std::shared_ptr<AnimatorController> controller = std::make_shared<AnimatorController>("blend");

    sky::Transform& Child(const char* name) {
        GameObject& child = GameObject::Create(name);
        child.transform().SetParent(&body.transform(), false);
        return child.transform();
    }
    void Play() { animator.SetController(controller); }
};

TEST_F(AnimatorBlendTest, ClipCurvesPoseTheTransformsTheyName) {
    auto clip = AnimationClip::Create("wave", 1.0f, WrapMode::Loop);
    clip->AddEulerKey("Arm", 0.0f, {0.0f, 0.0f, 0.0f});
    clip->AddEulerKey("Arm", 1.0f, {0.0f, 0.0f, 80.0f});
    clip->SetInterpolation("Arm", CurveInterpolation::Linear);
    controller->AddState("Wave", clip);
    Play();
    // Set by hand after the controller is attached, so a pose that reset transforms without keys
    // would wipe it out.
    leg.SetLocalRotation(sky::Quat::Euler(10.0f, 0.0f, 0.0f));
    // The arm turns 80 degrees per second: 0.5 s gives 40 degrees, and 1.26 s wraps to 0.26 s,
    // giving 20.8.
    Frames(25);  // 0.5 s
    EXPECT_NEAR(Angle(arm.localRotation(), sky::Quat::Euler(0.0f, 0.0f, 40.0f)), 0.0f, 0.1f);
    Frames(38);  // 1.26 s: the loop wrapped
    EXPECT_NEAR(Angle(arm.localRotation(), sky::Quat::Euler(0.0f, 0.0f, 20.8f)), 0.0f, 0.1f);
    EXPECT_NEAR(Angle(leg.localRotation(), sky::Quat::Euler(10.0f, 0.0f, 0.0f)), 0.0f, 1e-3f)
        << "a transform no clip keys is left alone";
}

TEST_F(AnimatorBlendTest, CrossFadeBlendsTheTwoPosesOverItsDuration) {
    controller->AddTrigger("Go").AddTrigger("Cut");
    controller->AddState("A", Hold("a", 0.0f, 0.0f))
        .AddState("B", Hold("b", 1.0f, 1.0f))
        .AddState("C", Hold("c", 3.0f, 3.0f));
    controller->AddTransition("A", "B").AddCondition(AnimatorConditionMode::If, 0.0f, "Go").SetDuration(0.5f);
    // "Cut" is not set in this test, so C must stay out of the blend although it can be entered
    // from any state.
    controller->AddAnyStateTransition("C")
        .AddCondition(AnimatorConditionMode::If, 0.0f, "Cut")
        .SetDuration(0.5f);
    Play();
    Frames(1);
    EXPECT_NEAR(arm.localPosition().x, 0.0f, 1e-5f);

    // A holds x at 0 and B at 1, so the arm's x equals the fade's progress: 5 frames are 0.1 s of
    // 0.5, or 0.2, and 15 frames are 0.6.
    animator.SetTrigger("Go");
    // The times chosen: 0.1 s, 0.3 s and the end at 0.5 s.
    const struct {
        int frames;
        float progress;
    } checks[] = {{5, 0.2f}, {10, 0.6f}};
    for (const auto& check : checks) {
        Frames(check.frames);
        EXPECT_TRUE(animator.IsInTransition(0));
        // Until the fade ends, the state being left counts as the current one and the target as
        // the next.
        EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(0).name, "A");
        EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).name, "B");
        EXPECT_NEAR(animator.transitionProgress(0), check.progress, 1e-4f);
        EXPECT_NEAR(arm.localPosition().x, check.progress, 1e-4f);
    }
    Frames(10);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_EQ(animator.currentStateName(), "B");
    EXPECT_NEAR(arm.localPosition().x, 1.0f, 1e-5f);
    EXPECT_TRUE(animator.GetNextAnimatorStateInfo(0).name.empty());
}

TEST_F(AnimatorBlendTest, ACrossFadeCutShortFadesOnFromThePoseReached) {
    controller->AddTrigger("Cut");
    controller->AddState("A", Hold("a", 0.0f, 0.0f))
        .AddState("B", Hold("b", 1.0f, 1.0f))
        .AddState("C", Hold("c", 3.0f, 3.0f));
    controller->AddAnyStateTransition("C")
        .AddCondition(AnimatorConditionMode::If, 0.0f, "Cut")
        .SetDuration(0.5f);
    Play();
    Frames(1);
    animator.CrossFadeInFixedTime("B", 0.5f);
    Frames(13);  // 0.26 s of the fade: the pose is 0.52 of the way to B when the cut comes
    animator.SetTrigger("Cut");
    Frames(1);
    const float reached = 0.52f;
    EXPECT_EQ(animator.GetNextAnimatorStateInfo(0).name, "C");
    Frames(12);  // 0.26 s into the fade to C
    // The new fade starts from the mixed pose at 0.52, not from A or B. It has run 1 + 12 frames,
    // 0.26 s of 0.5, so x is 0.52 + 2.48 * 0.52, about 1.81. Starting from either whole pose would
    // make the arm jump.
    EXPECT_NEAR(arm.localPosition().x, reached + (3.0f - reached) * 0.52f, 1e-4f);
    Frames(20);
    EXPECT_EQ(animator.currentStateName(), "C");
    EXPECT_NEAR(arm.localPosition().x, 3.0f, 1e-5f);
}

TEST_F(AnimatorBlendTest, CrossFadeDurationIsAShareOfTheCurrentStateAndPlayCutsItShort) {
    controller->AddState("Long", Hold("long", 0.0f, 0.0f, 2.0f)).AddState("B", Hold("b", 1.0f, 1.0f));
    Play();
    Frames(1);
    animator.CrossFade("B", 0.25f);  // a quarter of two seconds
    Frames(10);
    // A quarter of the 2 s state is a fade of 0.5 s, of which ten frames cover 0.2 s.
    EXPECT_NEAR(animator.transitionProgress(0), 0.4f, 1e-4f);
    animator.CrossFade("B", 0.25f);  // already fading there: carries on
    Frames(1);
    EXPECT_NEAR(animator.transitionProgress(0), 0.44f, 1e-4f);
    animator.Play("Long");
    // Checked before another frame runs: Play drops the fade at once.
    EXPECT_FALSE(animator.IsInTransition(0));
    Frames(1);
    EXPECT_NEAR(arm.localPosition().x, 0.0f, 1e-5f);
}

TEST_F(AnimatorBlendTest, UpperLayerOverridesItsMaskByItsWeight) {
    controller->AddBool("Aim");
    controller->AddState("Walk", Hold("walk", 1.0f, 1.0f));
    sky::AnimatorControllerLayer& upper = controller->AddLayer("Upper", 1.0f, AvatarMask().Add("Arm"));
    // The "aim" clip keys the leg at 5 as well, so the mask alone keeps the leg at the base
    // layer's 1.
    upper.AddState("Empty").AddState("Aim", Hold("aim", 5.0f, 5.0f));
    upper.AddTransition("Empty", "Aim").AddCondition(AnimatorConditionMode::If, 0.0f, "Aim");
    Play();
    EXPECT_EQ(animator.layerCount(), 2);
    EXPECT_EQ(animator.GetLayerIndex("Upper"), 1);
    EXPECT_EQ(animator.GetLayerName(1), "Upper");

    Frames(1);
    EXPECT_NEAR(arm.localPosition().x, 1.0f, 1e-5f) << "a state without a clip leaves the layers below";
    animator.SetBool("Aim", true);
    // Layer weight -> the arm's x; the leg stays with the base layer.
    const struct {
        float weight;
        float arm;
    } cases[] = {{1.0f, 5.0f}, {0.5f, 3.0f}, {0.25f, 2.0f}, {0.0f, 1.0f}};
    // The arm's x is 1 + 4 * weight, for example 3 at half weight. The first pass also carries the
    // layer from Empty to Aim in its single frame.
    for (const auto& c : cases) {
        animator.SetLayerWeight(1, c.weight);
        Frames(1);
        EXPECT_EQ(animator.GetCurrentAnimatorStateInfo(1).name, "Aim");
        EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), c.weight);
        EXPECT_NEAR(arm.localPosition().x, c.arm, 1e-4f) << c.weight;
        EXPECT_NEAR(leg.localPosition().x, 1.0f, 1e-5f);
    }
    animator.SetLayerWeight(0, 0.0f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(0), 1.0f) << "the base layer always weighs 1";
}

TEST(BlendTreeTest, OneDimensionalWeightsFollowTheThresholds) {
    BlendTree tree = BlendTree::OneD("Speed");
    // Added out of threshold order on purpose: the tree must compare by threshold yet return the
    // weights in the order of adding.
    tree.AddChild(Hold("run", 0, 0), 6.0f)
        .AddChild(Hold("idle", 0, 0), 0.0f)
        .AddChild(Hold("walk", 0, 0), 2.0f);
    // Children in the order added: run, idle, walk.
    const struct {
        float speed;
        std::vector<float> weights;
    } cases[] = {
        {-1.0f, {0, 1, 0}},      {0.0f, {0, 1, 0}},           {1.0f, {0, 0.5f, 0.5f}}, {2.0f, {0, 0, 1}},
        {4.0f, {0.5f, 0, 0.5f}}, {5.5f, {0.875f, 0, 0.125f}}, {9.0f, {1, 0, 0}},
    };
    for (const auto& c : cases) {
        const std::vector<float> w = tree.Weights(c.speed);
        ASSERT_EQ(w.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(w[i], c.weights[i], 1e-5f) << "speed " << c.speed << " child " << i;
        }
    }
}

TEST(BlendTreeTest, TwoDimensionalWeightsAreWholeOnAChildAndShareBetween) {
    BlendTree tree = BlendTree::TwoD("X", "Y");
    tree.AddChild(Hold("idle", 0, 0), Vector2(0.0f, 0.0f))
        .AddChild(Hold("forward", 0, 0), Vector2(0.0f, 1.0f))
        .AddChild(Hold("back", 0, 0), Vector2(0.0f, -1.0f))
        .AddChild(Hold("right", 0, 0), Vector2(1.0f, 0.0f))
        .AddChild(Hold("left", 0, 0), Vector2(-1.0f, 0.0f));
    // Standing exactly on a child's position must give that child the full weight, with nothing
    // left over from its neighbours.
    for (size_t i = 0; i < tree.children().size(); ++i) {
        const Vector2 at = tree.children()[i].position;
        const std::vector<float> w = tree.Weights(at.x, at.y);
        EXPECT_NEAR(w[i], 1.0f, 1e-5f) << i;
    }
    const auto half = tree.Weights(0.0f, 0.5f);
    EXPECT_NEAR(half[0], 0.5f, 1e-5f);
    EXPECT_NEAR(half[1], 0.5f, 1e-5f);
    const auto diagonal = tree.Weights(0.5f, 0.5f);
    EXPECT_NEAR(diagonal[1], diagonal[3], 1e-5f) << "forward and right share alike";
    EXPECT_NEAR(diagonal[2], 0.0f, 1e-5f);
    EXPECT_NEAR(diagonal[4], 0.0f, 1e-5f);
    // The last point lies outside the area the children span, and even there the weights must add
    // up to 1, or the pose would shrink or grow.
    for (const auto& w : {half, diagonal, tree.Weights(3.0f, -2.0f)}) {
        EXPECT_NEAR(std::accumulate(w.begin(), w.end(), 0.0f), 1.0f, 1e-5f);
    }
}

TEST_F(AnimatorBlendTest, BlendTreeStateMixesItsClipsInStepByTheParameter) {
    controller->AddFloat("Speed");
    BlendTree tree = BlendTree::OneD("Speed");
    tree.AddChild(Hold("idle", 0.0f, 0.0f, 1.0f), 0.0f).AddChild(Hold("walk", 10.0f, 10.0f, 2.0f), 2.0f);
    controller->AddBlendTreeState("Locomotion", std::move(tree));
    Play();
    animator.SetFloat("Speed", 1.0f);
    Frames(1);
    // Speed 1 is midway between the thresholds 0 and 2, so the arm is midway between 0 and 10.
    EXPECT_NEAR(arm.localPosition().x, 5.0f, 1e-4f);
    EXPECT_EQ(animator.GetBlendWeights(0), (std::vector<float>{0.5f, 0.5f}));
    // One cycle takes the weighted mean of the lengths, 1.5 s: after 0.76 s it is about half done.
    Frames(37);
    EXPECT_NEAR(animator.GetCurrentAnimatorStateInfo(0).length, 1.5f, 1e-5f);
    // One frame ran before these 37, so 38 frames make 0.76 s. Both clips advance by the same
    // share of a cycle, although their own lengths are 1 s and 2 s.
    EXPECT_NEAR(animator.normalizedTime(), 0.76f / 1.5f, 1e-4f);
    animator.SetFloat("Speed", 2.0f);
    Frames(1);
    EXPECT_NEAR(arm.localPosition().x, 10.0f, 1e-4f);
}

namespace {

// Turns the head to a point in every IK pass.
class HeadTurner : public sky::Behaviour {
public:
    Vector3 target{0.0f};
    void OnAnimatorIK(int /*layer*/) override {
        // Looked up on each pass, since the test adds this behaviour before the Animator exists.
        auto* animator = gameObject().GetComponent<Animator>();
        animator->SetLookAtWeight(1.0f, 0.0f, 1.0f, 0.0f, 0.0f);
        animator->SetLookAtPosition(target);
    }
};

}  // namespace

class AnimatorPoseIKTest : public EngineTest {};

// The clip keys one arm and the IK pass turns the head, so each must leave the other's work alone.
// The body comes from HumanoidRig, which is why this test does not use the arm and leg fixture.
TEST_F(AnimatorPoseIKTest, TheIKPassStartsFromTheAnimatedPose) {
    GameObject& body = GameObject::Create("rigged");
    sky::HumanoidRig::Build(body);
    auto clip = AnimationClip::Create("arms-down", 1.0f, WrapMode::Loop);
    for (const float t : {0.0f, 1.0f}) {
        clip->AddEulerKey("LeftUpperArm", t, {0.0f, 0.0f, 75.0f});
    }
    auto controller = std::make_shared<AnimatorController>("ik");
    controller->AddState("Down", clip);
    controller->SetIKPass(true);
    HeadTurner& turner = body.AddComponent<HeadTurner>();
    turner.target = {5.0f, 1.7f, 5.0f};
    Animator& animator = body.AddComponent<Animator>();
    animator.SetController(controller);
    Frames(3);
    const sky::Transform& arm = *animator.GetBoneTransform(sky::HumanBodyBones::LeftUpperArm);
    EXPECT_NEAR(Angle(arm.localRotation(), sky::Quat::Euler(0.0f, 0.0f, 75.0f)), 0.0f, 0.05f)
        << "the clip's pose survives the pass";
    const sky::Transform& head = *animator.GetBoneTransform(sky::HumanBodyBones::Head);
    const Vector3 toTarget = sky::Vec3::Normalized(turner.target - head.position());
    // A cosine above 0.99 means that the head points within about 8 degrees of the target.
    EXPECT_GT(sky::Vec3::Dot(head.forward(), toTarget), 0.99f);
    // No clip keys the head, so nothing else would undo the last frame's turn; if each pass added
    // to it, the head would swing past the target.
    Frames(3);
    EXPECT_GT(sky::Vec3::Dot(head.forward(), toTarget), 0.99f) << "the look does not build up frame on frame";
}

// Reuses the body, arm and leg. No controller is attached to the Animator here, so the pose comes
// from the Animation component.
class LegacyPoseTest : public AnimatorBlendTest {};

TEST_F(LegacyPoseTest, LegacyClipsPoseByTheirWeightsAndLayers) {
    sky::Animation& animation = body.AddComponent<sky::Animation>();
    animation.AddClip(Hold("a", 0.0f, 0.0f), "a");
    animation.AddClip(Hold("b", 2.0f, 2.0f), "b");
    animation.AddClip(Hold("over", 10.0f, 10.0f), "over");
    animation.Play("a");
    Frames(1);
    EXPECT_NEAR(arm.localPosition().x, 0.0f, 1e-5f);
    animation.CrossFade("b", 0.5f);
    Frames(13);  // 0.26 s of a 0.5 s fade
    // From 0 to 2 with 0.26 s of 0.5 done gives 2 * 0.52 = 1.04.
    EXPECT_NEAR(arm.localPosition().x, 2.0f * 0.52f, 1e-3f);
    Frames(20);
    EXPECT_NEAR(arm.localPosition().x, 2.0f, 1e-5f);
    // A higher layer at half weight takes half, the layer below the rest.
    animation["over"].SetLayer(1);
    animation["over"].SetWeight(0.5f);
    // Enabled directly rather than through Play, with "b" still running below it: half of 10 plus
    // half of 2 makes 6.
    animation["over"].SetEnabled(true);
    Frames(1);
    EXPECT_NEAR(arm.localPosition().x, 6.0f, 1e-4f);
}

TEST_F(AnimatorBlendTest, ATransformMadeAfterTheAnimatorIsFoundAndAMissingOneReportedOnce) {
    auto clip = AnimationClip::Create("late", 1.0f, WrapMode::Loop);
    for (const float t : {0.0f, 1.0f}) {
        clip->AddPositionKey("Late", t, {0.0f, 7.0f, 0.0f});
        clip->AddPositionKey("Nowhere", t, {0.0f, 7.0f, 0.0f});
    }
    controller->AddState("Late", clip);
    Play();
    // This frame runs while "Late" does not exist yet, so a failed lookup must be tried again
    // later rather than remembered for good.
    Frames(1);
    sky::Transform& late = Child("Late");
    Frames(1);
    EXPECT_NEAR(late.localPosition().y, 7.0f, 1e-5f);
    // More frames give a repeated warning the chance to show up in the count.
    Frames(5);
    int warnings = 0;
    for (const auto& line : app.log().Lines()) {
        warnings += line.text.find("'Nowhere'") != std::string::npos ? 1 : 0;
        // "Late" was absent for one frame and must not be reported for it, so a missing name
        // cannot be logged the first time it is not found.
        EXPECT_EQ(line.text.find("'Late'"), std::string::npos) << line.text;
    }
    EXPECT_EQ(warnings, 1);
}
