#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace sky {

class GameObject;
class Transform;

// The bones of the engine's simple humanoid rig, numbered as the engine the game was designed for
// numbers them (the shoulders, 11 and 12, are not part of this rig).
enum class HumanBodyBones {
    Hips = 0,
    LeftUpperLeg = 1,
    RightUpperLeg = 2,
    LeftLowerLeg = 3,
    RightLowerLeg = 4,
    LeftFoot = 5,
    RightFoot = 6,
    Spine = 7,
    Chest = 8,
    Neck = 9,
    Head = 10,
    LeftUpperArm = 13,
    RightUpperArm = 14,
    LeftLowerArm = 15,
    RightLowerArm = 16,
    LeftHand = 17,
    RightHand = 18,
};

// The limbs' end points that inverse kinematics can pull, numbered as the engine the game was designed for.
enum class AvatarIKGoal { LeftFoot = 0, RightFoot = 1, LeftHand = 2, RightHand = 3 };

// A rig of child transforms named after their bones:
//   Hips / Spine / Chest / Neck / Head; Chest / {Left,Right}UpperArm / ...LowerArm / ...Hand;
//   Hips / {Left,Right}UpperLeg / ...LowerLeg / ...Foot.
// It stands in a T-pose about 1.8 units tall on the object's origin, facing +Z. An Animator finds the
// bones by name below its object, so a copied character finds its own.
class HumanoidRig {
public:
    static constexpr int kBoneSlots = 19;
    static constexpr std::array<HumanBodyBones, 17> kBones = {
        HumanBodyBones::Hips,          HumanBodyBones::Spine,     HumanBodyBones::Chest,
        HumanBodyBones::Neck,          HumanBodyBones::Head,      HumanBodyBones::LeftUpperArm,
        HumanBodyBones::LeftLowerArm,  HumanBodyBones::LeftHand,  HumanBodyBones::RightUpperArm,
        HumanBodyBones::RightLowerArm, HumanBodyBones::RightHand, HumanBodyBones::LeftUpperLeg,
        HumanBodyBones::LeftLowerLeg,  HumanBodyBones::LeftFoot,  HumanBodyBones::RightUpperLeg,
        HumanBodyBones::RightLowerLeg, HumanBodyBones::RightFoot,
    };

    // Builds the bones under `root` (idempotent: bones that exist already are kept).
    static HumanoidRig Build(GameObject& root);
    // The bone named for `bone` below `root`, or null.
    static Transform* Find(Transform& root, HumanBodyBones bone);
    static const Transform* Find(const Transform& root, HumanBodyBones bone);
    // "Hips", "LeftUpperArm", ...; empty for a number that is not a bone of the rig.
    static std::string_view BoneName(HumanBodyBones bone);
    static std::optional<HumanBodyBones> ParseBone(std::string_view name);

    Transform* bone(HumanBodyBones which) const { return m_bones[static_cast<size_t>(which)]; }

private:
    std::array<Transform*, kBoneSlots> m_bones{};
};

}  // namespace sky
