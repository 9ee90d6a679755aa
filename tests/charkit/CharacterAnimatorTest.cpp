/*
 * Character models are posed through the animator, and the tests check the outcome in state names,
 * blend weights and bone positions. The first two tests look at the clips and the controller as
 * plain data. The rest set parameters or fire triggers, step frames so the animator can act on
 * them, and then read the result. Base layer and upper body layer are followed separately, because
 * actions play over the locomotion. The last test plays the same clips by name on the legacy
 * Animation component.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "charkit/CharacterAnimator.h"
#include "charkit/CharacterClips.h"
#include "charkit/CharacterModel.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/animation/Animator.h"

using sky::CharacterAnimator;
using sky::CharacterModel;
using sky::CharacterSlot;
using sky::HumanBodyBones;
using sky::Vector3;
namespace Clips = sky::CharacterClipNames;

namespace {

struct Character {
    // Members are initialised in this order, and each needs the one before it: the model is built
    // on the root, the driver is attached to that root, and the animator comes from the driver.
    sky::GameObject& root;
    CharacterModel& model;
    CharacterAnimator& driver;
    sky::Animator& animator;

    explicit Character(const char* name)
        : root(sky::GameObject::Create(name)),
          model(CharacterModel::Build(root)),
          driver(CharacterAnimator::Attach(root)),
          animator(*driver.animator()) {}

    // The argument's type picks the overload, so floats need their suffix: an int or a double
    // would be ambiguous between bool and float.
    void Set(std::string_view parameter, bool value) { animator.SetBool(std::string(parameter), value); }
    void Set(std::string_view parameter, float value) { animator.SetFloat(std::string(parameter), value); }
    void Fire(std::string_view trigger) { animator.SetTrigger(std::string(trigger)); }
    // The state a layer plays or is fading to.
    std::string Playing(int layer) const {
        // During a fade this gives the state being entered, so a check two frames after a trigger
        // already sees the new state.
        return animator.IsInTransition(layer) ? animator.GetNextAnimatorStateInfo(layer).name
                                              : animator.GetCurrentAnimatorStateInfo(layer).name;
    }
    std::string Base() const { return Playing(CharacterAnimator::kBaseLayer); }
    std::string Upper() const { return Playing(CharacterAnimator::kUpperLayer); }
    // Dereferenced without a check, so the bone must exist in the model.
    sky::Transform& Bone(HumanBodyBones bone) { return *model.bone(bone); }
};

}  // namespace

TEST(CharacterClipsTest, EveryClipKeysTheRigWithinItsLength) {
    const sky::CharacterClips clips = sky::CharacterClips::Build();
    // Together with the lookup of each name below, equal sizes mean that no clip is missing and
    // none is unlisted.
    EXPECT_EQ(clips.all().size(), Clips::kAll.size());
    for (const std::string_view name : Clips::kAll) {
        const auto clip = clips.Get(name);
        // Fatal, because the next lines dereference the clip.
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length(), 0.1f) << name;
        ASSERT_TRUE(clip->hasCurves()) << name;
        for (const sky::TransformCurve& curve : clip->curves()) {
            // A curve finds its bone by path, so a path that names no bone of the rig would move
            // nothing.
            EXPECT_TRUE(sky::HumanoidRig::ParseBone(curve.path).has_value())
                << name << " keys " << curve.path;
            for (const auto& key : curve.rotations) {
                // A key beyond the clip's length would never be reached in playback.
                EXPECT_LE(key.time, clip->length());
            }
        }
        // A loop ends in the pose it starts with.
        if (clip->isLooping()) {
            for (const sky::TransformCurve& curve : clip->curves()) {
                // A curve without rotation keys has no front or back to compare.
                if (curve.hasRotation()) {
                    // First and last key may differ by a hundredth of a degree, otherwise the loop
                    // would jump at its seam.
                    EXPECT_NEAR(sky::Quat::Angle(curve.rotations.front().value, curve.rotations.back().value),
                                0.0f, 0.01f)
                        << name << " " << curve.path;
                }
            }
        }
    }
    EXPECT_EQ(clips.Get("NoSuchClip"), nullptr);
}

TEST(CharacterControllerTest, DeclaresTheParametersTheGameSetsWithTheirTypes) {
    const auto controller = CharacterAnimator::CreateController(sky::CharacterClips::Build());
    using T = sky::AnimatorControllerParameterType;
    // The names are spelled out instead of taken from the CharacterAnimator constants, so a change
    // to the text behind a constant fails here.
    const struct {
        const char* name;
        T type;
    } expected[] = {
        {"GetHit", T::Trigger},   {"isDead", T::Trigger},   {"IsInCover", T::Trigger},
        {"GiveHeal", T::Trigger}, {"GetHitType", T::Float}, {"GetHitMove", T::Float},
        {"Speed", T::Float},      {"Forward", T::Float},    {"Strafe", T::Float},
        {"Crouch", T::Bool},      {"Grounded", T::Bool},    {"Skydive", T::Bool},
        {"Parachute", T::Bool},   {"Aim", T::Bool},         {"Fire", T::Trigger},
        {"Reload", T::Trigger},
    };
    for (const auto& e : expected) {
        const auto index = controller->FindParameter(e.name);
        // Fatal, because the index is dereferenced on the next line.
        ASSERT_TRUE(index.has_value()) << e.name;
        EXPECT_EQ(controller->parameters()[*index].type, e.type) << e.name;
    }
    // Fatal too, since layer 1 is used right after.
    ASSERT_EQ(controller->layerCount(), 2);
    EXPECT_EQ(controller->layer(1).name(), "UpperBody");
    // The mask lets the upper layer move the arms and keeps it off the legs, which stay with the
    // base layer.
    EXPECT_TRUE(controller->layer(1).mask().Allows("RightUpperArm"));
    EXPECT_FALSE(controller->layer(1).mask().Allows("LeftUpperLeg"));
}

class CharacterAnimatorTest : public EngineTest {};

TEST_F(CharacterAnimatorTest, LocomotionBlendsByForwardAndStrafe) {
    Character c("walker");
    // Parameters -> the clip that plays alone (children: Idle, Walk, Run, WalkBack, StrafeLeft, StrafeRight).
    const struct {
        float strafe, forward;
        size_t child;
    } cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, -1, 3}, {-1, 0, 4}, {1, 0, 5}};
    for (const auto& k : cases) {
        c.Set(CharacterAnimator::kStrafe, k.strafe);
        c.Set(CharacterAnimator::kForward, k.forward);
        // The weights follow the parameters only once the animator has been updated.
        Frames(1);
        const std::vector<float> w = c.animator.GetBlendWeights(0);
        ASSERT_EQ(w.size(), 6u);
        EXPECT_NEAR(w[k.child], 1.0f, 1e-5f) << k.strafe << "," << k.forward;
    }
    // Walking swings the legs through a stride; feet stay near the ground.
    c.Set(CharacterAnimator::kStrafe, 0.0f);
    c.Set(CharacterAnimator::kForward, 1.0f);
    // The start values lie far outside the foot's reach, so the first sample replaces all three.
    float lowest = 10.0f;
    float forwardMost = -10.0f;
    float backMost = 10.0f;
    // One second of walking, sampled at each frame to catch the extremes of the swing.
    for (int i = 0; i < 50; ++i) {
        Frames(1);
        const Vector3 foot = c.Bone(HumanBodyBones::LeftFoot).position();
        lowest = std::min(lowest, foot.y);
        forwardMost = std::max(forwardMost, foot.z);
        backMost = std::min(backMost, foot.z);
    }
    EXPECT_GT(forwardMost - backMost, 0.5f) << "a stride";
    // Allows the foot bone to get as low as -0.01 and no higher than 0.11 at its lowest point.
    EXPECT_NEAR(lowest, 0.05f, 0.06f);
}

TEST_F(CharacterAnimatorTest, UpperBodyAimsOverTheLegsLocomotion) {
    Character plain("plain");
    Character aiming("aiming");
    // Both get the same walk on the same frame and so stay in step. Without that, their leg
    // rotations could not be compared.
    for (Character* c : {&plain, &aiming}) {
        c->Set(CharacterAnimator::kForward, 1.0f);
    }
    aiming.Set(CharacterAnimator::kIsEquipped, true);
    aiming.Set(CharacterAnimator::kAim, true);
    // Long enough for the fade into the aim pose to finish before bones are measured.
    Frames(40);
    EXPECT_EQ(aiming.Upper(), Clips::kAim);
    EXPECT_EQ(plain.Upper(), "Empty");
    // The legs walk alike; the arms differ.
    EXPECT_NEAR(sky::Quat::Angle(plain.Bone(HumanBodyBones::LeftUpperLeg).localRotation(),
                                 aiming.Bone(HumanBodyBones::LeftUpperLeg).localRotation()),
                0.0f, 0.01f);
    EXPECT_GT(sky::Quat::Angle(plain.Bone(HumanBodyBones::RightUpperArm).localRotation(),
                               aiming.Bone(HumanBodyBones::RightUpperArm).localRotation()),
              30.0f);
    // The weapon slot points ahead, and up when aiming up.
    const Vector3 ahead = aiming.model.slot(CharacterSlot::RightHand)->forward();
    // More than 0.95 along z is within about 18 degrees of straight ahead.
    EXPECT_GT(ahead.z, 0.95f);
    aiming.Set(CharacterAnimator::kAimVertical, 60.0f);
    Frames(5);
    // A y above 0.5 means more than 30 degrees upward, of the 60 asked for.
    EXPECT_GT(aiming.model.slot(CharacterSlot::RightHand)->forward().y, 0.5f);
}

TEST_F(CharacterAnimatorTest, ActionsPlayOnTheUpperBodyAndReturn) {
    Character c("c");
    c.Set(CharacterAnimator::kIsEquipped, true);
    // Lets the character settle in the hold pose, the state each action below has to return to.
    Frames(20);
    EXPECT_EQ(c.Upper(), Clips::kHold);
    // The hit type chooses between the two hit reactions: 2 plays the standing one, -1 the moving
    // one. The other triggers run with 0.
    const struct {
        std::string_view trigger;
        float hitType;
        std::string_view state;
    } cases[] = {
        {CharacterAnimator::kGetHit, 2.0f, Clips::kHit},
        {CharacterAnimator::kGetHit, -1.0f, Clips::kHitMoving},
        {CharacterAnimator::kReload, 0.0f, Clips::kReload},
        {CharacterAnimator::kMelee, 0.0f, Clips::kMelee},
        {CharacterAnimator::kGrenade, 0.0f, Clips::kThrow},
        {CharacterAnimator::kGiveHeal, 0.0f, Clips::kHeal},
        {CharacterAnimator::kFire, 0.0f, Clips::kFire},
    };
    for (const auto& k : cases) {
        c.Set(CharacterAnimator::kGetHitType, k.hitType);
        c.Fire(k.trigger);
        Frames(2);
        EXPECT_EQ(c.Upper(), k.state) << k.trigger;
        // 120 frames are 2.4 seconds, which outlasts each action. The next case relies on this
        // return, as all of them share one character.
        Frames(120);
        EXPECT_EQ(c.Upper(), Clips::kHold) << "back from " << k.state;
    }
}

TEST_F(CharacterAnimatorTest, AHitOnTheMoveStumblesTheWayTheCharacterGoes) {
    Character c("c");
    c.Set(CharacterAnimator::kIsEquipped, true);
    Frames(20);
    // The spine's sideways lean (Z) at the height of the stumble: moving left leans left (+Z).
    const struct {
        // The direction of travel in degrees, -90 for left and 90 for right, with the sign the
        // lean must then have.
        float move;
        float sign;
    } cases[] = {{-90.0f, 1.0f}, {90.0f, -1.0f}};
    for (const auto& k : cases) {
        c.Set(CharacterAnimator::kGetHitType, -1.0f);
        c.Set(CharacterAnimator::kGetHitMove, k.move);
        c.Fire(CharacterAnimator::kGetHit);
        Frames(5);
        EXPECT_EQ(c.Upper(), Clips::kHitMoving);
        float lean = sky::Quat::EulerAngles(c.Bone(HumanBodyBones::Spine).localRotation()).z;
        // Euler angles come back between 0 and 360, so a lean of -10 reads as 350 and is brought
        // back to -10.
        lean = lean > 180.0f ? lean - 360.0f : lean;
        // Multiplying by the sign lets one check serve both sides: moving right, -10 times -1
        // gives 10, which is above 5.
        EXPECT_GT(lean * k.sign, 5.0f) << k.move;
        // The stumble has to end before the second case fires the same trigger.
        Frames(60);
    }
}

TEST_F(CharacterAnimatorTest, DeathLaysTheBodyDownWithoutTheUpperLayer) {
    Character c("c");
    c.Set(CharacterAnimator::kIsEquipped, true);
    Frames(10);
    c.Fire(CharacterAnimator::kIsDead);
    Frames(5);
    EXPECT_EQ(c.Base(), Clips::kDeath);
    EXPECT_TRUE(c.driver.wholeBodyMove());
    Frames(100);
    // At full weight the hold pose would still shape the upper body of the lying character.
    EXPECT_FLOAT_EQ(c.animator.GetLayerWeight(CharacterAnimator::kUpperLayer), 0.0f);
    EXPECT_LT(c.Bone(HumanBodyBones::Hips).position().y, 0.3f);
    EXPECT_LT(c.Bone(HumanBodyBones::Head).position().y, 0.4f) << "lying down";
    // A second death trigger must not restart the fall.
    c.Fire(CharacterAnimator::kIsDead);
    Frames(5);
    EXPECT_EQ(c.Base(), Clips::kDeath) << "dead once";
    // Still standing 40 frames after the revival also shows that the second death trigger did not
    // stay pending.
    c.Fire(CharacterAnimator::kRevive);
    Frames(40);
    EXPECT_EQ(c.Base(), "Locomotion");
    EXPECT_FLOAT_EQ(c.animator.GetLayerWeight(CharacterAnimator::kUpperLayer), 1.0f);
    // Compare the lying head, which was below 0.4.
    EXPECT_GT(c.Bone(HumanBodyBones::Head).position().y, 1.6f);
}

TEST_F(CharacterAnimatorTest, TheDescentFallsOpensAndLands) {
    Character c("c");
    // One frame on the ground first, so the descent begins as a change from the normal state.
    Frames(1);
    c.Set(CharacterAnimator::kGrounded, false);
    c.Set(CharacterAnimator::kSkydive, true);
    Frames(20);
    EXPECT_EQ(c.Base(), Clips::kSkydive);
    // Face down: the head is ahead of the hips, at their height.
    EXPECT_GT(c.Bone(HumanBodyBones::Head).position().z, 0.5f);
    // The skydive flag is still set, so the parachute has to take over from it.
    c.Set(CharacterAnimator::kParachute, true);
    Frames(30);
    EXPECT_EQ(c.Base(), Clips::kParachute);
    EXPECT_GT(c.Bone(HumanBodyBones::LeftHand).position().y, c.Bone(HumanBodyBones::Head).position().y)
        << "hands up on the toggles";
    // All three flags change before the next frame, so the animator sees the landing as one step.
    c.Set(CharacterAnimator::kSkydive, false);
    c.Set(CharacterAnimator::kParachute, false);
    c.Set(CharacterAnimator::kGrounded, true);
    Frames(60);
    EXPECT_EQ(c.Base(), "Locomotion");
}

TEST_F(CharacterAnimatorTest, CrouchJumpFallAndTheCoverMove) {
    Character c("c");
    c.Set(CharacterAnimator::kCrouch, true);
    Frames(30);
    EXPECT_EQ(c.Base(), "Crouch");
    // The standing head is above 1.6 in the death test, so this is a clear drop.
    EXPECT_LT(c.Bone(HumanBodyBones::Head).position().y, 1.45f);
    EXPECT_NEAR(c.Bone(HumanBodyBones::LeftFoot).position().y, 0.05f, 0.05f) << "feet stay on the ground";
    // Stands up again first, so the jump starts from locomotion.
    c.Set(CharacterAnimator::kCrouch, false);
    Frames(30);
    c.Fire(CharacterAnimator::kJump);
    // Leaves the ground in the same frame as the trigger, as a real jump does. Without it the
    // character would jump while still counted as grounded.
    c.Set(CharacterAnimator::kGrounded, false);
    Frames(2);
    EXPECT_EQ(c.Base(), Clips::kJump);
    // Still in the air when the jump clip has run out, the character goes on to the fall.
    Frames(40);
    EXPECT_EQ(c.Base(), Clips::kFall);
    c.Set(CharacterAnimator::kGrounded, true);
    // Landing is a short state of its own, so it is checked at once, before it gives way to
    // locomotion.
    Frames(2);
    EXPECT_EQ(c.Base(), Clips::kLand);
    Frames(40);
    EXPECT_EQ(c.Base(), "Locomotion");
    // The pickup move ducks and comes back up; with the cover flag it stays down.
    c.Fire(CharacterAnimator::kIsInCover);
    Frames(2);
    EXPECT_EQ(c.Base(), Clips::kTakeCover);
    Frames(60);
    EXPECT_EQ(c.Base(), "Locomotion");
    // No second trigger is fired here: the flag alone brings the character into cover and holds it
    // there.
    c.Set(CharacterAnimator::kCover, true);
    Frames(30);
    EXPECT_EQ(c.Base(), Clips::kCover);
}

// The jumper plays its two fall styles on a legacy Animation by key.
TEST_F(CharacterAnimatorTest, TheJumpersLegacyFallClipsPoseTheModel) {
    sky::GameObject& jumper = sky::GameObject::Create("jumper");
    // Just the model is built, without a CharacterAnimator, so the legacy component alone poses
    // the bones.
    CharacterModel& body = CharacterModel::Build(jumper);
    sky::Animation& animation = jumper.AddComponent<sky::Animation>();
    const sky::CharacterClips clips = sky::CharacterClips::Build();
    for (const std::string_view name : {Clips::kDive, Clips::kGlide}) {
        // The name given here is the key that Play and CrossFade look up below.
        animation.AddClip(clips.Get(name), std::string(name));
    }
    animation.Play(std::string(Clips::kDive));
    Frames(10);
    EXPECT_LT(body.bone(HumanBodyBones::Head)->position().y, body.bone(HumanBodyBones::Hips)->position().y)
        << "head first";
    animation.CrossFade(std::string(Clips::kGlide), 0.3f);
    // The fade takes 0.3 seconds, or 15 frames, so the glide pose stands alone by the time it is
    // measured.
    Frames(30);
    const float headHeight = body.bone(HumanBodyBones::Head)->position().y;
    EXPECT_NEAR(headHeight, body.bone(HumanBodyBones::Hips)->position().y, 0.35f) << "flat";
    // The absolute value checks the reach of the arm without fixing which side of x is left.
    EXPECT_GT(std::abs(body.bone(HumanBodyBones::LeftHand)->position().x), 0.6f) << "arms out";
}
