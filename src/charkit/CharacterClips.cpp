/*
 * Builds the character's animation clips in code, from poses written as bone angles, and finds
 * them by name. Small functions return single poses, mostly by taking Stance and overriding some
 * bones; Mirror and Upper derive further poses from those. Loop and Once place poses on a timeline
 * through Key, which writes the bones a pose sets, and MakeAll lists the finished clips with their
 * lengths. Whole-body clips key the hips and legs as well, while upper-body clips leave them out
 * so that they can play over locomotion. Build collects the result, and Get searches it.
 */
#include "charkit/CharacterClips.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/animation/HumanoidRig.h"

namespace sky {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace character_clips {

using B = HumanBodyBones;
namespace Names = CharacterClipNames;

constexpr float kDegrees = 57.2957795f;

// One key of a clip: Euler angles (degrees) of the bones it sets, and the hips' local position.
// The rig stands in a T-pose facing +Z: the arms point along ±X, so an arm hangs at Z ±78 (left +,
// right −), swings forward with negative X and bends its elbow forward with Y (left +, right −);
// a leg swings forward with negative X and bends its knee with positive X; a spine leans forward
// with positive X.
struct Pose {
    // Indexed by the bone's enum value. An empty slot means the pose says nothing about that bone,
    // which differs from an angle of zero: Key writes no key for it.
    std::array<std::optional<Vector3>, HumanoidRig::kBoneSlots> angles{};
    std::optional<Vector3> hips;

    Pose& Set(B bone, const Vector3& euler) {
        angles[static_cast<size_t>(bone)] = euler;
        return *this;
    }
    Pose& Hips(const Vector3& position) {
        hips = position;
        return *this;
    }
    // An unset bone reads as zero here. Where unset and straight must be told apart, test the slot
    // itself, as Mirror and Key do.
    Vector3 Get(B bone) const { return angles[static_cast<size_t>(bone)].value_or(Vector3(0.0f)); }
};

// The bones the upper layer is masked to. One missing from this list would be dropped by Upper
// from the hold and aim poses that the other upper-body moves are built on.
constexpr B kUpperBones[] = {B::Spine,         B::Chest,        B::Neck,     B::Head,
                             B::LeftUpperArm,  B::LeftLowerArm, B::LeftHand, B::RightUpperArm,
                             B::RightLowerArm, B::RightHand};

// Bones without a side, such as spine and head, come back unchanged. A new left or right bone
// needs both its cases here, or Mirror would leave it on its own side.
B MirrorBone(B bone) {
    switch (bone) {
        case B::LeftUpperLeg:
            return B::RightUpperLeg;
        case B::RightUpperLeg:
            return B::LeftUpperLeg;
        case B::LeftLowerLeg:
            return B::RightLowerLeg;
        case B::RightLowerLeg:
            return B::LeftLowerLeg;
        case B::LeftFoot:
            return B::RightFoot;
        case B::RightFoot:
            return B::LeftFoot;
        case B::LeftUpperArm:
            return B::RightUpperArm;
        case B::RightUpperArm:
            return B::LeftUpperArm;
        case B::LeftLowerArm:
            return B::RightLowerArm;
        case B::RightLowerArm:
            return B::LeftLowerArm;
        case B::LeftHand:
            return B::RightHand;
        case B::RightHand:
            return B::LeftHand;
        default:
            return bone;
    }
}

// The same pose seen in a mirror across the body's middle: left and right swap, turns reverse.
Pose Mirror(const Pose& pose) {
    // A bend about X is the same on both sides, while Y and Z turn the other way. The walking left
    // arm {18, 0, 78} becomes a right arm {18, 0, -78}, swung back just as far. Unset bones stay
    // unset, so a mirrored pose keys as many bones as its source.
    Pose out;
    for (const B bone : HumanoidRig::kBones) {
        if (const auto& e = pose.angles[static_cast<size_t>(bone)]) {
            out.Set(MirrorBone(bone), {e->x, -e->y, -e->z});
        }
    }
    if (pose.hips) {
        out.hips = Vector3(-pose.hips->x, pose.hips->y, pose.hips->z);
    }
    return out;
}

// Only the upper body's bones of a pose.
Pose Upper(const Pose& pose) {
    // Empty slots are copied as empty and the hips' position is left behind, so a clip made from
    // the result has no keys for hips or legs.
    Pose out;
    for (const B bone : kUpperBones) {
        out.angles[static_cast<size_t>(bone)] = pose.angles[static_cast<size_t>(bone)];
    }
    return out;
}

// A leg whose thigh swings `alpha` degrees forward with its ankle `drop` below the hip joint, the
// knee bending so the shin reaches down and the foot lying flat: {thigh, knee, foot}.
struct Leg {
    Vector3 thigh;
    Vector3 knee;
    Vector3 foot;
};
Leg Kneel(float alpha, float drop, float spread = 0.0f) {
    // Thigh and shin are both taken as 0.45 long. The thigh covers 0.45 * cos(alpha) of the drop
    // and the shin must cover the rest, which fixes its angle from the vertical. With alpha 70 and
    // drop 0.52 the thigh covers 0.154, the shin 0.366, and acos(0.366 / 0.45) is about 35.6
    // degrees.
    constexpr float kBone = 0.45f;
    const float thighDrop = kBone * std::cos(alpha / kDegrees);
    // A drop the leg cannot reach gives a ratio outside -1 to 1, where acos yields NaN. Clamped, a
    // drop that is too long leaves the shin pointing straight down instead.
    const float shin = std::acos(std::clamp((drop - thighDrop) / kBone, -1.0f, 1.0f)) * kDegrees;
    // The three X angles add up to zero, -70 + 105.6 - 35.6 in the case above, and that is what
    // keeps the foot level. The sideways spread is not part of this sum and is not taken back at
    // the foot.
    return {{-alpha, 0.0f, spread}, {alpha + shin, 0.0f, 0.0f}, {-shin, 0.0f, 0.0f}};
}

void SetLeg(Pose& pose, bool left, const Leg& leg) {
    pose.Set(left ? B::LeftUpperLeg : B::RightUpperLeg, leg.thigh);
    pose.Set(left ? B::LeftLowerLeg : B::RightLowerLeg, leg.knee);
    pose.Set(left ? B::LeftFoot : B::RightFoot, leg.foot);
}

// Standing at ease: every bone set, so any clip built on it keys the whole body.
Pose Stance() {
    Pose p;
    p.Hips({0.0f, 0.995f, 0.0f});
    p.Set(B::Hips, {0.0f, 0.0f, 0.0f});
    p.Set(B::Spine, {2.0f, 0.0f, 0.0f});
    p.Set(B::Chest, {0.0f, 0.0f, 0.0f});
    p.Set(B::Neck, {0.0f, 0.0f, 0.0f});
    p.Set(B::Head, {0.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {4.0f, 0.0f, 78.0f});
    p.Set(B::RightUpperArm, {4.0f, 0.0f, -78.0f});
    p.Set(B::LeftLowerArm, {0.0f, 12.0f, 0.0f});
    p.Set(B::RightLowerArm, {0.0f, -12.0f, 0.0f});
    p.Set(B::LeftHand, {0.0f, 0.0f, 0.0f});
    p.Set(B::RightHand, {0.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {0.0f, 0.0f, -3.0f});
    p.Set(B::RightUpperLeg, {0.0f, 0.0f, 3.0f});
    p.Set(B::LeftLowerLeg, {2.0f, 0.0f, 0.0f});
    p.Set(B::RightLowerLeg, {2.0f, 0.0f, 0.0f});
    // The feet undo the legs' angles so that the soles lie flat: -2 about X against the knee's 2,
    // and 3 about Z against the thigh's -3. Change a leg angle above and the foot has to follow.
    p.Set(B::LeftFoot, {-2.0f, 0.0f, 3.0f});
    p.Set(B::RightFoot, {-2.0f, 0.0f, -3.0f});
    return p;
}

Pose Crouch() {
    Pose p = Stance();
    p.Hips({0.0f, 0.62f, 0.0f});
    p.Set(B::Spine, {28.0f, 0.0f, 0.0f});
    p.Set(B::Chest, {6.0f, 0.0f, 0.0f});
    // Neck and head turn back 28 of the 34 degrees that spine and chest lean forward, so the face
    // stays nearly level.
    p.Set(B::Neck, {-10.0f, 0.0f, 0.0f});
    p.Set(B::Head, {-18.0f, 0.0f, 0.0f});
    // The ankle drop is 0.1 less than the hips' height, here 0.52 for 0.62. The other poses made
    // with Kneel keep the same gap (0.7 for 0.8 in Landing, 0.62 for 0.72 in ReachDown), so
    // planted feet stay at one height while the hips sink.
    SetLeg(p, true, Kneel(70.0f, 0.52f, -6.0f));
    SetLeg(p, false, Kneel(50.0f, 0.52f, 6.0f));
    p.Set(B::LeftUpperArm, {-35.0f, 20.0f, 70.0f});
    p.Set(B::RightUpperArm, {-35.0f, -20.0f, -70.0f});
    p.Set(B::LeftLowerArm, {0.0f, 30.0f, 0.0f});
    p.Set(B::RightLowerArm, {0.0f, -30.0f, 0.0f});
    return p;
}

// The weapon carried at low ready in both hands.
Pose HoldArms(Pose p) {
    // The pose is taken by value, so the caller's own stays as it was. The arms are not mirror
    // images, the right elbow bending 70 degrees and the left 80, so putting a weapon pose through
    // Mirror would swap what the two hands do.
    p.Set(B::RightUpperArm, {0.0f, -40.0f, -60.0f});
    p.Set(B::RightLowerArm, {0.0f, -70.0f, 0.0f});
    p.Set(B::RightHand, {0.0f, 30.0f, 0.0f});
    p.Set(B::LeftUpperArm, {0.0f, 40.0f, 60.0f});
    p.Set(B::LeftLowerArm, {0.0f, 80.0f, 0.0f});
    p.Set(B::LeftHand, {0.0f, -20.0f, 0.0f});
    return p;
}

// The weapon raised to the shoulder, pointing ahead.
Pose AimArms(Pose p) {
    p.Set(B::RightUpperArm, {0.0f, -70.0f, 10.0f});
    p.Set(B::RightLowerArm, {0.0f, -40.0f, 0.0f});
    p.Set(B::RightHand, {0.0f, 20.0f, 0.0f});
    p.Set(B::LeftUpperArm, {0.0f, 55.0f, -10.0f});
    p.Set(B::LeftLowerArm, {0.0f, 55.0f, 0.0f});
    p.Set(B::LeftHand, {0.0f, -10.0f, 0.0f});
    p.Set(B::Neck, {5.0f, 0.0f, 0.0f});
    return p;
}

std::shared_ptr<AnimationClip> Clip(std::string_view name, float length, bool loop) {
    return AnimationClip::Create(std::string(name), length, loop ? WrapMode::Loop : WrapMode::Once);
}

void Key(AnimationClip& clip, float time, const Pose& pose) {
    // A bone left unset gets no key at this time and runs on between the keys it has from other
    // poses of the clip.
    for (const B bone : HumanoidRig::kBones) {
        if (const auto& e = pose.angles[static_cast<size_t>(bone)]) {
            clip.AddEulerKey(HumanoidRig::BoneName(bone), time, *e);
        }
    }
    if (pose.hips) {
        clip.AddPositionKey(HumanoidRig::BoneName(B::Hips), time, *pose.hips);
    }
}

// A loop keyed at even steps over its length; the first key closes the loop again at the end.
std::shared_ptr<AnimationClip> Loop(std::string_view name, float length, const std::vector<Pose>& keys) {
    auto clip = Clip(name, length, true);
    // Four keys over a length of 1 land at 0, 0.25, 0.5 and 0.75, with the first pose again at 1
    // so that the wrap shows no jump. The list must hold at least one pose, since both this
    // division and front() need one.
    const float step = length / static_cast<float>(keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        Key(*clip, step * static_cast<float>(i), keys[i]);
    }
    Key(*clip, length, keys.front());
    return clip;
}

// A clip played once through keys at the given times.
std::shared_ptr<AnimationClip> Once(std::string_view name, float length,
                                    const std::vector<std::pair<float, Pose>>& keys) {
    // The times are used as given. Every list passed in starts at 0 and ends at the clip's length,
    // which MakeAll states separately, so a change to a move's duration has to be made in both
    // places.
    auto clip = Clip(name, length, false);
    for (const auto& [time, pose] : keys) {
        Key(*clip, time, pose);
    }
    return clip;
}

// --- locomotion ---

Pose WalkContact() {
    Pose p = Stance();
    p.Hips({0.0f, 0.965f, 0.0f});
    // The hips turn 5 degrees with the leading left leg, while spine and chest turn 7 back. That
    // leaves the shoulders 2 degrees the other way, in step with the right arm, which swings ahead
    // as the left leg does.
    p.Set(B::Hips, {0.0f, 5.0f, 0.0f});
    p.Set(B::Spine, {3.0f, -4.0f, 0.0f});
    p.Set(B::Chest, {0.0f, -3.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {-25.0f, 0.0f, -2.0f});
    p.Set(B::LeftLowerLeg, {5.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {-10.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {18.0f, 0.0f, 2.0f});
    p.Set(B::RightLowerLeg, {20.0f, 0.0f, 0.0f});
    p.Set(B::RightFoot, {15.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {18.0f, 0.0f, 78.0f});
    p.Set(B::RightUpperArm, {-18.0f, 0.0f, -78.0f});
    p.Set(B::LeftLowerArm, {0.0f, 12.0f, 0.0f});
    p.Set(B::RightLowerArm, {0.0f, -25.0f, 0.0f});
    return p;
}

Pose WalkPassing() {
    Pose p = Stance();
    // The hips rise from 0.965 at contact to 1.0 here, which gives the walk its bob. The left leg
    // carries the body nearly straight while the right knee bends 55 degrees to bring its foot
    // through.
    p.Hips({0.0f, 1.0f, 0.0f});
    p.Set(B::Spine, {3.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {-2.0f, 0.0f, -2.0f});
    p.Set(B::LeftLowerLeg, {6.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {-4.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {-12.0f, 0.0f, 2.0f});
    p.Set(B::RightLowerLeg, {55.0f, 0.0f, 0.0f});
    p.Set(B::RightFoot, {10.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {3.0f, 0.0f, 78.0f});
    p.Set(B::RightUpperArm, {-3.0f, 0.0f, -78.0f});
    return p;
}

Pose RunContact() {
    Pose p = Stance();
    // Built like the walk's contact with wider swings: the hips go from 0.93 here to 0.99 in
    // RunFlight, and the head turns back 8 of the 15 degrees that spine and chest lean forward.
    p.Hips({0.0f, 0.93f, 0.0f});
    p.Set(B::Hips, {0.0f, 8.0f, 0.0f});
    p.Set(B::Spine, {12.0f, -8.0f, 0.0f});
    p.Set(B::Chest, {3.0f, -5.0f, 0.0f});
    p.Set(B::Head, {-8.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {-40.0f, 0.0f, -2.0f});
    p.Set(B::LeftLowerLeg, {15.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {-10.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {25.0f, 0.0f, 2.0f});
    p.Set(B::RightLowerLeg, {50.0f, 0.0f, 0.0f});
    p.Set(B::RightFoot, {25.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {35.0f, 0.0f, 70.0f});
    p.Set(B::LeftLowerArm, {0.0f, 70.0f, 0.0f});
    p.Set(B::RightUpperArm, {-45.0f, 0.0f, -70.0f});
    p.Set(B::RightLowerArm, {0.0f, -90.0f, 0.0f});
    return p;
}

Pose RunFlight() {
    Pose p = Stance();
    p.Hips({0.0f, 0.99f, 0.0f});
    p.Set(B::Spine, {12.0f, 0.0f, 0.0f});
    p.Set(B::Chest, {3.0f, 0.0f, 0.0f});
    p.Set(B::Head, {-8.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {-10.0f, 0.0f, -2.0f});
    p.Set(B::LeftLowerLeg, {20.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {5.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {-30.0f, 0.0f, 2.0f});
    p.Set(B::RightLowerLeg, {100.0f, 0.0f, 0.0f});
    p.Set(B::RightFoot, {20.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {0.0f, 0.0f, 70.0f});
    p.Set(B::LeftLowerArm, {0.0f, 80.0f, 0.0f});
    p.Set(B::RightUpperArm, {-5.0f, 0.0f, -70.0f});
    p.Set(B::RightLowerArm, {0.0f, -80.0f, 0.0f});
    return p;
}

// Stepping sideways to the right: the right leg reaches out, the left one follows.
std::vector<Pose> StrafeRightKeys() {
    Pose out = Stance();
    out.Set(B::RightUpperLeg, {0.0f, 0.0f, 18.0f}).Set(B::LeftUpperLeg, {0.0f, 0.0f, -4.0f});
    // The foot turns back 15 of the thigh's 18 degrees, so the sole comes down almost flat.
    out.Set(B::RightFoot, {0.0f, 0.0f, -15.0f});
    out.Hips({0.0f, 0.97f, 0.0f});
    Pose follow = Stance();
    follow.Set(B::RightUpperLeg, {0.0f, 0.0f, 8.0f}).Set(B::LeftUpperLeg, {-15.0f, 0.0f, 6.0f});
    follow.Set(B::LeftLowerLeg, {35.0f, 0.0f, 0.0f});
    follow.Hips({0.0f, 1.0f, 0.0f});
    Pose together = Stance();
    together.Set(B::RightUpperLeg, {0.0f, 0.0f, 4.0f}).Set(B::LeftUpperLeg, {0.0f, 0.0f, 4.0f});
    together.Hips({0.0f, 0.975f, 0.0f});
    Pose lift = Stance();
    lift.Set(B::RightUpperLeg, {-15.0f, 0.0f, 12.0f}).Set(B::RightLowerLeg, {35.0f, 0.0f, 0.0f});
    lift.Set(B::LeftUpperLeg, {0.0f, 0.0f, 2.0f});
    lift.Hips({0.0f, 1.0f, 0.0f});
    // One spine angle serves the four keys, so the trunk holds a steady tilt of 3 degrees towards
    // the side of travel. Mirrored for the left strafe, the tilt changes sides as well.
    for (Pose* p : {&out, &follow, &together, &lift}) {
        p->Set(B::Spine, {3.0f, 0.0f, -3.0f});
    }
    return {out, follow, together, lift};
}

std::vector<Pose> Mirrored(const std::vector<Pose>& keys) {
    std::vector<Pose> out;
    for (const Pose& p : keys) {
        out.push_back(Mirror(p));
    }
    return out;
}

Pose CrouchStep(float leftAlpha, float rightAlpha, float rightLift, float hips) {
    // Each drop is derived from the hips' height, so a planted foot stays down while the hips
    // move. rightLift shortens the right leg's drop to raise that foot: hips 0.62 with lift 0.1
    // give 0.52 on the left and 0.42 on the right. There is no left lift because mirroring the
    // result provides it.
    Pose p = Crouch();
    p.Hips({0.0f, hips, 0.0f});
    SetLeg(p, true, Kneel(leftAlpha, hips - 0.1f, -6.0f));
    SetLeg(p, false, Kneel(rightAlpha, hips - 0.1f - rightLift, 6.0f));
    return p;
}

// --- airborne ---

Pose Tuck() {
    Pose p = Stance();
    // The jump clip keys this pose at 0.2 and again at 0.45, which holds the tuck until the clip
    // ends.
    p.Hips({0.0f, 1.0f, 0.0f});
    p.Set(B::Spine, {10.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {-55.0f, 0.0f, -4.0f}).Set(B::LeftLowerLeg, {85.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {20.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {-35.0f, 0.0f, 4.0f}).Set(B::RightLowerLeg, {75.0f, 0.0f, 0.0f});
    p.Set(B::RightFoot, {20.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {-20.0f, 0.0f, 35.0f}).Set(B::LeftLowerArm, {0.0f, 40.0f, 0.0f});
    p.Set(B::RightUpperArm, {-20.0f, 0.0f, -35.0f}).Set(B::RightLowerArm, {0.0f, -40.0f, 0.0f});
    return p;
}

Pose Dangle(float swing) {
    Pose p = Stance();
    p.Hips({0.0f, 1.0f, 0.0f});
    p.Set(B::Spine, {-5.0f, 0.0f, 0.0f});
    p.Set(B::Head, {-10.0f, 0.0f, 0.0f});
    // swing moves the legs against each other and lifts both arms. From 0 to 10 the left thigh
    // goes from -25 to -15, the right one from -5 to -15, and the upper arms from 25 to 15 degrees
    // below level.
    p.Set(B::LeftUpperLeg, {-25.0f + swing, 0.0f, -6.0f}).Set(B::LeftLowerLeg, {35.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {-5.0f - swing, 0.0f, 6.0f}).Set(B::RightLowerLeg, {20.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {15.0f, 0.0f, 0.0f}).Set(B::RightFoot, {15.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {-10.0f, 0.0f, 25.0f - swing}).Set(B::LeftLowerArm, {0.0f, 0.0f, -20.0f});
    p.Set(B::RightUpperArm, {-10.0f, 0.0f, -25.0f + swing}).Set(B::RightLowerArm, {0.0f, 0.0f, 20.0f});
    return p;
}

// Face down in free fall, back arched, arms and legs spread.
Pose Freefall(float wobble) {
    Pose p = Stance();
    p.Hips({0.0f, 1.0f, 0.0f});
    // Turning the hips tips the whole body, and 80 degrees is nearly flat. Spine, chest, neck and
    // head bend 55 of those back, which leaves the head pitched 25 degrees, so it looks ahead
    // instead of straight down.
    p.Set(B::Hips, {80.0f + wobble, 0.0f, wobble});
    p.Set(B::Spine, {-10.0f, 0.0f, 0.0f}).Set(B::Chest, {-5.0f, 0.0f, 0.0f});
    p.Set(B::Neck, {-25.0f, 0.0f, 0.0f}).Set(B::Head, {-15.0f, 0.0f, 0.0f});
    // What wobble adds to the upper arm it takes off the elbow: the two Z angles sum to -90 on the
    // left and 90 on the right, so the forearms keep their direction while the elbows move.
    p.Set(B::LeftUpperArm, {0.0f, 0.0f, -15.0f - wobble}).Set(B::LeftLowerArm, {0.0f, 0.0f, -75.0f + wobble});
    p.Set(B::RightUpperArm, {0.0f, 0.0f, 15.0f + wobble}).Set(B::RightLowerArm, {0.0f, 0.0f, 75.0f - wobble});
    p.Set(B::LeftUpperLeg, {0.0f, 0.0f, -15.0f - wobble}).Set(B::LeftLowerLeg, {60.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {0.0f, 0.0f, 15.0f + wobble}).Set(B::RightLowerLeg, {60.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {20.0f, 0.0f, 0.0f}).Set(B::RightFoot, {20.0f, 0.0f, 0.0f});
    return p;
}

// Head first, the body steep, arms swept back along it and legs together.
Pose Dive(float wobble) {
    Pose p = Stance();
    p.Hips({0.0f, 1.0f, 0.0f});
    // Past 90 degrees the head is lower than the hips; 125 points the trunk 35 degrees below
    // level. The thighs further down take wobble with opposite signs, which makes a small kick.
    p.Set(B::Hips, {125.0f + wobble, 0.0f, 0.0f});
    p.Set(B::Spine, {-5.0f, 0.0f, 0.0f})
        .Set(B::Neck, {-30.0f, 0.0f, 0.0f})
        .Set(B::Head, {-20.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {25.0f, 0.0f, 80.0f}).Set(B::LeftLowerArm, {0.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperArm, {25.0f, 0.0f, -80.0f}).Set(B::RightLowerArm, {0.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {5.0f - wobble, 0.0f, -2.0f}).Set(B::LeftLowerLeg, {8.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {5.0f + wobble, 0.0f, 2.0f}).Set(B::RightLowerLeg, {8.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {40.0f, 0.0f, 0.0f}).Set(B::RightFoot, {40.0f, 0.0f, 0.0f});
    return p;
}

// Flat like the free fall, but the arms held straight out as wings.
Pose Glide(float wobble) {
    // Trunk, thighs and feet come from Freefall along with their wobble, and the calls below
    // replace just the arms and knees. A change to Freefall therefore shows in the glide too.
    Pose p = Freefall(wobble);
    p.Set(B::LeftUpperArm, {0.0f, 0.0f, -5.0f - wobble}).Set(B::LeftLowerArm, {0.0f, 0.0f, -5.0f});
    p.Set(B::RightUpperArm, {0.0f, 0.0f, 5.0f + wobble}).Set(B::RightLowerArm, {0.0f, 0.0f, 5.0f});
    p.Set(B::LeftLowerLeg, {20.0f, 0.0f, 0.0f}).Set(B::RightLowerLeg, {20.0f, 0.0f, 0.0f});
    return p;
}

// Hanging under the canopy, hands up on the toggles, legs swinging.
Pose Hanging(float pull) {
    Pose p = Stance();
    p.Hips({0.0f, 1.0f, 0.0f});
    p.Set(B::Hips, {-5.0f, 0.0f, 0.0f});
    p.Set(B::Spine, {-3.0f, 0.0f, 0.0f}).Set(B::Head, {-10.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {0.0f, 0.0f, -55.0f - pull}).Set(B::LeftLowerArm, {0.0f, 0.0f, -50.0f});
    p.Set(B::RightUpperArm, {0.0f, 0.0f, 55.0f + pull}).Set(B::RightLowerArm, {0.0f, 0.0f, 50.0f});
    // The legs trade places as pull goes from 0 to 6: thighs at -20 on the left and -15 on the
    // right become -14 and -21, while the upper arms rise by 6 degrees.
    p.Set(B::LeftUpperLeg, {-20.0f + pull, 0.0f, -4.0f}).Set(B::LeftLowerLeg, {20.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {-15.0f - pull, 0.0f, 4.0f}).Set(B::RightLowerLeg, {25.0f, 0.0f, 0.0f});
    p.Set(B::LeftFoot, {25.0f, 0.0f, 0.0f}).Set(B::RightFoot, {25.0f, 0.0f, 0.0f});
    return p;
}

Pose Landing() {
    Pose p = Stance();
    p.Hips({0.0f, 0.8f, 0.0f});
    p.Set(B::Spine, {25.0f, 0.0f, 0.0f}).Set(B::Head, {-15.0f, 0.0f, 0.0f});
    SetLeg(p, true, Kneel(40.0f, 0.7f, -5.0f));
    SetLeg(p, false, Kneel(35.0f, 0.7f, 5.0f));
    p.Set(B::LeftUpperArm, {-30.0f, 0.0f, 60.0f}).Set(B::RightUpperArm, {-30.0f, 0.0f, -60.0f});
    return p;
}

// --- moves ---

Pose RollKey(float turn, float hips) {
    Pose p = Stance();
    p.Hips({0.0f, hips, 0.0f});
    // The whole turn is on the hips. The tucked limbs below are the same for any turn, so the body
    // rotates as one ball.
    p.Set(B::Hips, {turn, 0.0f, 0.0f});
    p.Set(B::Spine, {40.0f, 0.0f, 0.0f}).Set(B::Chest, {20.0f, 0.0f, 0.0f}).Set(B::Head, {30.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperLeg, {-90.0f, 0.0f, -5.0f}).Set(B::LeftLowerLeg, {125.0f, 0.0f, 0.0f});
    p.Set(B::RightUpperLeg, {-90.0f, 0.0f, 5.0f}).Set(B::RightLowerLeg, {125.0f, 0.0f, 0.0f});
    p.Set(B::LeftUpperArm, {-60.0f, 0.0f, 40.0f}).Set(B::LeftLowerArm, {0.0f, 90.0f, 0.0f});
    p.Set(B::RightUpperArm, {-60.0f, 0.0f, -40.0f}).Set(B::RightLowerArm, {0.0f, -90.0f, 0.0f});
    return p;
}

Pose CoverKey(float breath) {
    Pose p = Crouch();
    // Spine and chest turn the shoulders 30 degrees to one side and the head turns 30 back, so the
    // face stays about straight ahead. breath changes the chest's lean alone, from 4 to 7 degrees
    // in the clip.
    p.Set(B::Spine, {15.0f, 25.0f, 0.0f}).Set(B::Chest, {4.0f + breath, 5.0f, 0.0f});
    p.Set(B::Head, {-10.0f, -30.0f, 0.0f});
    p.Set(B::LeftUpperArm, {-40.0f, 40.0f, 60.0f}).Set(B::LeftLowerArm, {0.0f, 70.0f, 0.0f});
    p.Set(B::RightUpperArm, {-40.0f, -40.0f, -60.0f}).Set(B::RightLowerArm, {0.0f, -70.0f, 0.0f});
    return p;
}

Pose ReachDown() {
    Pose p = Stance();
    p.Hips({0.0f, 0.72f, 0.0f});
    p.Set(B::Spine, {45.0f, 0.0f, 0.0f})
        .Set(B::Chest, {10.0f, 0.0f, 0.0f})
        .Set(B::Head, {-20.0f, 0.0f, 0.0f});
    // Uneven thighs with one shared drop put the left foot ahead of the right at the same height,
    // a split stance for the reach.
    SetLeg(p, true, Kneel(60.0f, 0.62f, -5.0f));
    SetLeg(p, false, Kneel(30.0f, 0.62f, 5.0f));
    p.Set(B::RightUpperArm, {-60.0f, 0.0f, -80.0f}).Set(B::RightLowerArm, {0.0f, -10.0f, 0.0f});
    p.Set(B::LeftUpperArm, {-30.0f, 0.0f, 70.0f}).Set(B::LeftLowerArm, {0.0f, 40.0f, 0.0f});
    return p;
}

std::vector<std::pair<float, Pose>> ClimbKeys() {
    Pose reach = Stance();
    reach.Hips({0.0f, 1.0f, 0.0f});
    reach.Set(B::Spine, {10.0f, 0.0f, 0.0f});
    reach.Set(B::LeftUpperArm, {-110.0f, 0.0f, 78.0f}).Set(B::RightUpperArm, {-110.0f, 0.0f, -78.0f});
    Pose pull = Stance();
    pull.Hips({0.0f, 1.25f, 0.15f});
    pull.Set(B::Spine, {35.0f, 0.0f, 0.0f});
    pull.Set(B::LeftUpperLeg, {-80.0f, 0.0f, -5.0f}).Set(B::LeftLowerLeg, {100.0f, 0.0f, 0.0f});
    pull.Set(B::RightUpperLeg, {-60.0f, 0.0f, 5.0f}).Set(B::RightLowerLeg, {110.0f, 0.0f, 0.0f});
    pull.Set(B::LeftUpperArm, {-30.0f, 0.0f, 78.0f}).Set(B::LeftLowerArm, {0.0f, 20.0f, 0.0f});
    pull.Set(B::RightUpperArm, {-30.0f, 0.0f, -78.0f}).Set(B::RightLowerArm, {0.0f, -20.0f, 0.0f});
    Pose over = Stance();
    over.Hips({0.0f, 1.15f, 0.35f});
    over.Set(B::Spine, {20.0f, 0.0f, 0.0f});
    over.Set(B::LeftUpperLeg, {-40.0f, 0.0f, -5.0f}).Set(B::LeftLowerLeg, {50.0f, 0.0f, 0.0f});
    over.Set(B::RightUpperLeg, {-70.0f, 0.0f, 5.0f}).Set(B::RightLowerLeg, {90.0f, 0.0f, 0.0f});
    // The hips rise to 1.25 and move 0.35 forward, yet the last key is Stance with no forward
    // offset. The clip leaves no lasting travel, so these keys alone do not carry the character
    // past the obstacle.
    return {{0.0f, Stance()}, {0.15f, reach}, {0.45f, pull}, {0.75f, over}, {1.0f, Stance()}};
}

std::vector<std::pair<float, Pose>> DeathKeys() {
    Pose buckle = Stance();
    buckle.Hips({0.0f, 0.75f, 0.0f});
    buckle.Set(B::Spine, {25.0f, 0.0f, 0.0f}).Set(B::Head, {20.0f, 0.0f, 0.0f});
    SetLeg(buckle, true, Kneel(40.0f, 0.65f, -5.0f));
    SetLeg(buckle, false, Kneel(40.0f, 0.65f, 5.0f));
    buckle.Set(B::LeftUpperArm, {-20.0f, 0.0f, 60.0f}).Set(B::RightUpperArm, {-20.0f, 0.0f, -60.0f});
    Pose falling = Stance();
    falling.Hips({0.0f, 0.45f, -0.25f});
    falling.Set(B::Hips, {-50.0f, 0.0f, 0.0f});
    falling.Set(B::Spine, {-10.0f, 0.0f, 0.0f}).Set(B::Head, {-20.0f, 0.0f, 0.0f});
    falling.Set(B::LeftUpperLeg, {-50.0f, 0.0f, -5.0f}).Set(B::LeftLowerLeg, {60.0f, 0.0f, 0.0f});
    falling.Set(B::RightUpperLeg, {-40.0f, 0.0f, 5.0f}).Set(B::RightLowerLeg, {50.0f, 0.0f, 0.0f});
    falling.Set(B::LeftUpperArm, {-10.0f, 0.0f, 20.0f}).Set(B::RightUpperArm, {-10.0f, 0.0f, -20.0f});
    Pose lying = Stance();
    lying.Hips({0.0f, 0.14f, -0.35f});
    lying.Set(B::Hips, {-88.0f, 0.0f, 5.0f});
    lying.Set(B::Spine, {-2.0f, 0.0f, 0.0f}).Set(B::Head, {0.0f, 35.0f, 0.0f});
    lying.Set(B::LeftUpperLeg, {-5.0f, 0.0f, -8.0f}).Set(B::LeftLowerLeg, {5.0f, 0.0f, 0.0f});
    lying.Set(B::RightUpperLeg, {-12.0f, 0.0f, 10.0f}).Set(B::RightLowerLeg, {15.0f, 0.0f, 0.0f});
    lying.Set(B::LeftUpperArm, {0.0f, 0.0f, 10.0f}).Set(B::LeftLowerArm, {0.0f, 0.0f, -20.0f});
    lying.Set(B::RightUpperArm, {0.0f, 0.0f, -25.0f}).Set(B::RightLowerArm, {0.0f, 0.0f, 15.0f});
    // The hips sink from 0.75 through 0.45 to 0.14 and slide back 0.35 while tipping to -88
    // degrees, which puts the character on its back. The list does not return to Stance: its last
    // key is the lying pose.
    return {{0.0f, Stance()}, {0.35f, buckle}, {0.8f, falling}, {1.4f, lying}};
}

// --- the upper body ---

Pose HoldPose(float breath = 0.0f) {
    Pose p = HoldArms(Stance());
    // Negative X leans the chest back a little, so looping between 0 and 2 looks like breathing.
    // With breath 0 this is the pose that reload, melee, throw and hit start from and return to.
    p.Set(B::Chest, {-breath, 0.0f, 0.0f});
    return Upper(p);
}

Pose AimPose(float pitch = 0.0f) {
    Pose p = AimArms(Stance());
    // Aiming up leans the spine back (negative X), down forward; the head takes the rest.
    p.Set(B::Spine, {2.0f - pitch * 0.35f, 0.0f, 0.0f});
    // The shares 0.35, 0.4 and 0.25 add up to 1, so the head ends at the full pitch; keep that sum
    // when moving weight between bones. A pitch of 60 gives -19 for the spine, counting its
    // resting 2, then -24 for the chest and -15 for the head.
    p.Set(B::Chest, {-pitch * 0.4f, 0.0f, 0.0f});
    p.Set(B::Head, {-pitch * 0.25f, 0.0f, 0.0f});
    return Upper(p);
}

std::vector<std::pair<float, Pose>> ReloadKeys() {
    Pose atGun = HoldPose();
    atGun.Set(B::LeftUpperArm, {0.0f, 35.0f, 75.0f}).Set(B::LeftLowerArm, {0.0f, 95.0f, 0.0f});
    atGun.Set(B::Head, {20.0f, 0.0f, 0.0f});
    Pose pouch = HoldPose();
    pouch.Set(B::LeftUpperArm, {10.0f, 10.0f, 80.0f}).Set(B::LeftLowerArm, {0.0f, 20.0f, 0.0f});
    pouch.Set(B::Head, {15.0f, -10.0f, 0.0f});
    Pose slap = HoldPose();
    slap.Set(B::LeftUpperArm, {0.0f, 45.0f, 60.0f}).Set(B::LeftLowerArm, {0.0f, 110.0f, 0.0f});
    slap.Set(B::RightHand, {0.0f, 40.0f, 0.0f}).Set(B::Head, {10.0f, 0.0f, 0.0f});
    // The left hand goes to the gun, down to the pouch, back to the gun and then slaps it, so
    // atGun serves twice. The right arm keeps the hold throughout, apart from a turn of the hand
    // in the slap.
    return {{0.0f, HoldPose()}, {0.35f, atGun}, {0.7f, pouch},
            {1.1f, atGun},      {1.4f, slap},   {1.8f, HoldPose()}};
}

std::vector<std::pair<float, Pose>> MeleeKeys() {
    Pose windUp = HoldPose();
    windUp.Set(B::Chest, {0.0f, -30.0f, 0.0f}).Set(B::Spine, {2.0f, -15.0f, 0.0f});
    windUp.Set(B::RightUpperArm, {0.0f, 20.0f, 30.0f}).Set(B::RightLowerArm, {0.0f, -60.0f, 0.0f});
    Pose strike = HoldPose();
    strike.Set(B::Chest, {0.0f, 30.0f, 0.0f}).Set(B::Spine, {6.0f, 15.0f, 0.0f});
    strike.Set(B::RightUpperArm, {0.0f, -85.0f, 5.0f}).Set(B::RightLowerArm, {0.0f, -10.0f, 0.0f});
    // The blow is the short stretch from 0.15 to 0.3 seconds; the remaining 0.3 bring the arm
    // back. The left arm is never set, so it keeps the hold's angles.
    return {{0.0f, HoldPose()}, {0.15f, windUp}, {0.3f, strike}, {0.6f, HoldPose()}};
}

std::vector<std::pair<float, Pose>> ThrowKeys() {
    Pose cock = HoldPose();
    cock.Set(B::RightUpperArm, {0.0f, 30.0f, 70.0f}).Set(B::RightLowerArm, {0.0f, 0.0f, 90.0f});
    cock.Set(B::Chest, {-5.0f, -25.0f, 0.0f});
    cock.Set(B::LeftUpperArm, {0.0f, 60.0f, -20.0f}).Set(B::LeftLowerArm, {0.0f, 10.0f, 0.0f});
    Pose release = HoldPose();
    release.Set(B::RightUpperArm, {0.0f, -70.0f, 40.0f}).Set(B::RightLowerArm, {0.0f, -10.0f, 10.0f});
    release.Set(B::Chest, {5.0f, 25.0f, 0.0f}).Set(B::Spine, {15.0f, 0.0f, 0.0f});
    release.Set(B::LeftUpperArm, {10.0f, 20.0f, 70.0f});
    // The throwing arm swings over between 0.3 and 0.5 seconds. Unlike in the melee move, the left
    // arm is set in both middle keys, so it leaves the hold too.
    return {{0.0f, HoldPose()}, {0.3f, cock}, {0.5f, release}, {0.8f, HoldPose()}};
}

// How a hit throws the upper body: a flinch back standing, or on the move a stumble the way it goes.
enum class Jolt { Standing, Ahead, Left, Right, Back };

std::vector<std::pair<float, Pose>> HitKeys(Jolt jolt) {
    Pose p = HoldPose();
    switch (jolt) {
        case Jolt::Standing:
            p.Set(B::Spine, {-12.0f, 0.0f, 6.0f}).Set(B::Chest, {-8.0f, 8.0f, 0.0f});
            p.Set(B::Head, {-18.0f, 0.0f, 0.0f});
            p.Set(B::LeftUpperArm, {-20.0f, 40.0f, 50.0f}).Set(B::RightUpperArm, {-20.0f, -40.0f, -50.0f});
            break;
        case Jolt::Ahead:
            p.Set(B::Spine, {16.0f, 0.0f, 0.0f})
                .Set(B::Chest, {6.0f, 6.0f, 0.0f})
                .Set(B::Head, {15.0f, 0.0f, 0.0f});
            break;
        case Jolt::Left:
            p.Set(B::Spine, {2.0f, 0.0f, 12.0f})
                .Set(B::Chest, {0.0f, -10.0f, 8.0f})
                .Set(B::Head, {0.0f, 0.0f, -10.0f});
            break;
        case Jolt::Right:
            // The trunk angles are those of the left stumble reflected by hand. Using Mirror on
            // the whole pose would also swap the hold's unequal arms.
            p.Set(B::Spine, {2.0f, 0.0f, -12.0f})
                .Set(B::Chest, {0.0f, 10.0f, -8.0f})
                .Set(B::Head, {0.0f, 0.0f, 10.0f});
            break;
        case Jolt::Back:
            p.Set(B::Spine, {-14.0f, 0.0f, 0.0f}).Set(B::Chest, {-6.0f, 0.0f, 0.0f});
            p.Set(B::Head, {-15.0f, 0.0f, 0.0f});
            break;
    }
    // The jolt arrives within 0.08 seconds and fades over the rest. These ends must equal the
    // lengths in MakeAll, 0.4 for Hit and 0.45 for the four moving clips, whose equal length keeps
    // them in step when blended.
    const float end = jolt == Jolt::Standing ? 0.4f : 0.45f;
    return {{0.0f, HoldPose()}, {0.08f, p}, {end, HoldPose()}};
}

std::vector<std::pair<float, Pose>> HealKeys() {
    // Built on Stance and not on HoldPose, so the arms leave the weapon hold. The first and last
    // keys are the same pose, which lets the move repeat without a jump.
    Pose bandage = Upper(Stance());
    bandage.Set(B::Spine, {8.0f, 0.0f, 0.0f}).Set(B::Head, {25.0f, 0.0f, 0.0f});
    bandage.Set(B::LeftUpperArm, {0.0f, 60.0f, 65.0f}).Set(B::LeftLowerArm, {0.0f, 100.0f, 0.0f});
    bandage.Set(B::RightUpperArm, {0.0f, -50.0f, -60.0f}).Set(B::RightLowerArm, {0.0f, -85.0f, 0.0f});
    bandage.Set(B::LeftHand, {0.0f, 0.0f, 0.0f}).Set(B::RightHand, {0.0f, 0.0f, 0.0f});
    Pose wrap = bandage;
    wrap.Set(B::LeftLowerArm, {0.0f, 110.0f, 0.0f}).Set(B::LeftHand, {0.0f, 0.0f, 30.0f});
    return {{0.0f, bandage}, {0.3f, wrap}, {0.6f, bandage}, {0.9f, wrap}, {1.2f, bandage}};
}

std::vector<std::pair<float, Pose>> FireKeys() {
    Pose kick = AimPose();
    kick.Set(B::Chest, {-6.0f, 0.0f, 0.0f}).Set(B::Head, {-3.0f, 0.0f, 0.0f});
    kick.Set(B::RightUpperArm, {0.0f, -66.0f, 14.0f}).Set(B::LeftUpperArm, {0.0f, 52.0f, -6.0f});
    // The kick peaks after 0.05 seconds and settles by 0.25, starting and ending on the level aim.
    return {{0.0f, AimPose()}, {0.05f, kick}, {0.25f, AimPose()}};
}

std::vector<std::shared_ptr<AnimationClip>> MakeAll() {
    std::vector<std::shared_ptr<AnimationClip>> clips;
    const auto walk =
        std::vector<Pose>{WalkContact(), WalkPassing(), Mirror(WalkContact()), Mirror(WalkPassing())};
    const auto run = std::vector<Pose>{RunContact(), RunFlight(), Mirror(RunContact()), Mirror(RunFlight())};
    // The walk's keys in reverse order make the steps run backwards. The lean then changes from 3
    // degrees forward to 2 back, while the spine's Y twist is kept because it belongs to whichever
    // leg is in front.
    auto back = std::vector<Pose>(walk.rbegin(), walk.rend());
    for (Pose& p : back) {
        p.Set(B::Spine, {-2.0f, p.Get(B::Spine).y, 0.0f});
    }
    Pose breathe = Stance();
    breathe.Set(B::Chest, {-2.0f, 0.0f, 0.0f}).Set(B::Head, {0.0f, 3.0f, 0.0f});
    breathe.Set(B::LeftUpperArm, {4.0f, 0.0f, 76.0f}).Set(B::RightUpperArm, {4.0f, 0.0f, -76.0f});
    breathe.Hips({0.0f, 0.99f, 0.0f});
    Pose crouchBreathe = Crouch();
    crouchBreathe.Set(B::Chest, {9.0f, 0.0f, 0.0f});

    clips.push_back(Loop(Names::kIdle, 2.4f, {Stance(), breathe}));
    clips.push_back(Loop(Names::kWalk, 1.0f, walk));
    clips.push_back(Loop(Names::kRun, 0.7f, run));
    clips.push_back(Loop(Names::kWalkBack, 1.1f, back));
    clips.push_back(Loop(Names::kStrafeRight, 0.9f, StrafeRightKeys()));
    clips.push_back(Loop(Names::kStrafeLeft, 0.9f, Mirrored(StrafeRightKeys())));
    clips.push_back(Loop(Names::kCrouchIdle, 2.0f, {Crouch(), crouchBreathe}));
    // Keys fall 0.3 seconds apart. In the first and third both feet are down, with the thighs at
    // 80 and 45 degrees changing sides; between them the right foot is lifted, and in the fourth,
    // through Mirror, the left.
    clips.push_back(
        Loop(Names::kCrouchWalk, 1.2f,
             {CrouchStep(80.0f, 45.0f, 0.0f, 0.6f), CrouchStep(62.0f, 62.0f, 0.1f, 0.62f),
              CrouchStep(45.0f, 80.0f, 0.0f, 0.6f), Mirror(CrouchStep(62.0f, 62.0f, 0.1f, 0.62f))}));

    Pose push = Stance();
    push.Hips({0.0f, 1.0f, 0.0f});
    push.Set(B::LeftUpperLeg, {-15.0f, 0.0f, -3.0f}).Set(B::LeftLowerLeg, {10.0f, 0.0f, 0.0f});
    push.Set(B::RightUpperLeg, {5.0f, 0.0f, 3.0f}).Set(B::RightLowerLeg, {15.0f, 0.0f, 0.0f});
    push.Set(B::LeftUpperArm, {-50.0f, 0.0f, 60.0f}).Set(B::RightUpperArm, {-50.0f, 0.0f, -60.0f});
    push.Set(B::Spine, {-5.0f, 0.0f, 0.0f});
    clips.push_back(Once(Names::kJump, 0.45f, {{0.0f, push}, {0.2f, Tuck()}, {0.45f, Tuck()}}));
    clips.push_back(Loop(Names::kFall, 0.9f, {Dangle(0.0f), Dangle(10.0f)}));
    clips.push_back(Once(Names::kLand, 0.4f, {{0.0f, Landing()}, {0.4f, Stance()}}));
    clips.push_back(Loop(Names::kSkydive, 1.2f, {Freefall(0.0f), Freefall(4.0f)}));
    clips.push_back(Loop(Names::kParachute, 1.6f, {Hanging(0.0f), Hanging(6.0f)}));

    // The turn grows by 90 degrees every 0.175 seconds, from 20 to 290, while the hips sink to
    // 0.45 at the middle key and rise again. The last key is Crouch, the pose that the crouch idle
    // starts from.
    clips.push_back(Once(Names::kRoll, 0.7f,
                         {{0.0f, RollKey(20.0f, 0.75f)},
                          {0.175f, RollKey(110.0f, 0.55f)},
                          {0.35f, RollKey(200.0f, 0.45f)},
                          {0.525f, RollKey(290.0f, 0.55f)},
                          {0.7f, Crouch()}}));
    clips.push_back(Once(Names::kClimb, 1.0f, ClimbKeys()));
    clips.push_back(Loop(Names::kCover, 1.6f, {CoverKey(0.0f), CoverKey(3.0f)}));
    clips.push_back(Once(Names::kTakeCover, 0.7f, {{0.0f, Stance()}, {0.3f, ReachDown()}, {0.7f, Stance()}}));
    clips.push_back(Once(Names::kDeath, 1.4f, DeathKeys()));

    clips.push_back(Loop(Names::kHold, 1.6f, {HoldPose(0.0f), HoldPose(2.0f)}));
    // Two equal keys make a still pose. The three aim clips share a length of 1 second and hold
    // pitches of 0, 60 and -60 degrees, the middle and the ends of the range that the aim blends
    // over.
    clips.push_back(Loop(Names::kAim, 1.0f, {AimPose(), AimPose()}));
    clips.push_back(Loop(Names::kAimUp, 1.0f, {AimPose(60.0f), AimPose(60.0f)}));
    clips.push_back(Loop(Names::kAimDown, 1.0f, {AimPose(-60.0f), AimPose(-60.0f)}));
    clips.push_back(Once(Names::kFire, 0.25f, FireKeys()));
    clips.push_back(Once(Names::kReload, 1.8f, ReloadKeys()));
    clips.push_back(Once(Names::kMelee, 0.6f, MeleeKeys()));
    clips.push_back(Once(Names::kThrow, 0.8f, ThrowKeys()));
    clips.push_back(Once(Names::kHit, 0.4f, HitKeys(Jolt::Standing)));
    clips.push_back(Once(Names::kHitMoving, 0.45f, HitKeys(Jolt::Ahead)));
    clips.push_back(Once(Names::kHitMovingLeft, 0.45f, HitKeys(Jolt::Left)));
    clips.push_back(Once(Names::kHitMovingRight, 0.45f, HitKeys(Jolt::Right)));
    clips.push_back(Once(Names::kHitMovingBack, 0.45f, HitKeys(Jolt::Back)));
    clips.push_back(Once(Names::kHeal, 1.2f, HealKeys()));
    clips.push_back(Loop(Names::kDive, 1.0f, {Dive(0.0f), Dive(3.0f)}));
    clips.push_back(Loop(Names::kGlide, 1.4f, {Glide(0.0f), Glide(3.0f)}));
    return clips;
}

}  // namespace character_clips
}  // namespace

CharacterClips CharacterClips::Build() {
    CharacterClips clips;
    // MakeAll creates new clips on every call, so two sets built here share none.
    for (auto& clip : character_clips::MakeAll()) {
        clips.m_clips.push_back(std::move(clip));
    }
    return clips;
}

std::shared_ptr<const AnimationClip> CharacterClips::Get(std::string_view name) const {
    // Names are compared exactly, in list order, so a second clip with the same name would never
    // be found. An unknown name gives null. The returned pointer shares ownership, so the clip can
    // outlive this set.
    for (const auto& clip : m_clips) {
        if (clip->name() == name) {
            return clip;
        }
    }
    return nullptr;
}

}  // namespace sky
