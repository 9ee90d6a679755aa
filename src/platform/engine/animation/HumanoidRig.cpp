/*
 * Builds a skeleton of named child objects under a root and finds its bones again by object name.
 * A table gives each bone its parent and local offset, and building walks that table once, reusing
 * bones already present and creating the missing ones. Lookup and building share the same name
 * mapping, so an object named by one is found by the other. The resulting rig holds plain pointers
 * to transforms that belong to the world's objects, so it must not be used after those objects are
 * gone.
 */
#include "platform/engine/animation/HumanoidRig.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

namespace sky {

namespace {

struct BoneSpec {
    HumanBodyBones bone;
    HumanBodyBones parent;  // Hips names the root object for the hips themselves
    Vector3 offset;         // local position under the parent
};

// Parents precede children.
constexpr BoneSpec kSpecs[] = {
    {HumanBodyBones::Hips, HumanBodyBones::Hips, {0.0f, 1.0f, 0.0f}},
    {HumanBodyBones::Spine, HumanBodyBones::Hips, {0.0f, 0.1f, 0.0f}},
    {HumanBodyBones::Chest, HumanBodyBones::Spine, {0.0f, 0.2f, 0.0f}},
    {HumanBodyBones::Neck, HumanBodyBones::Chest, {0.0f, 0.25f, 0.0f}},
    {HumanBodyBones::Head, HumanBodyBones::Neck, {0.0f, 0.1f, 0.0f}},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::Chest, {-0.2f, 0.2f, 0.0f}},
    {HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftUpperArm, {-0.3f, 0.0f, 0.0f}},
    {HumanBodyBones::LeftHand, HumanBodyBones::LeftLowerArm, {-0.25f, 0.0f, 0.0f}},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::Chest, {0.2f, 0.2f, 0.0f}},
    {HumanBodyBones::RightLowerArm, HumanBodyBones::RightUpperArm, {0.3f, 0.0f, 0.0f}},
    {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm, {0.25f, 0.0f, 0.0f}},
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::Hips, {-0.1f, -0.05f, 0.0f}},
    {HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftUpperLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::LeftFoot, HumanBodyBones::LeftLowerLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::Hips, {0.1f, -0.05f, 0.0f}},
    {HumanBodyBones::RightLowerLeg, HumanBodyBones::RightUpperLeg, {0.0f, -0.45f, 0.0f}},
    {HumanBodyBones::RightFoot, HumanBodyBones::RightLowerLeg, {0.0f, -0.45f, 0.0f}},
};

// Breadth first on each level, so a bone's own name wins over a deeper namesake. Written once for
// both the mutable and the const hierarchy.
template <class Node>
Node* FindBelow(Node& node, std::string_view name) {
    // Direct children are compared before any recursion; the node itself is not, so a root that
    // happens to be called "Hips" is not taken for the bone.
    for (Node* child : node.children()) {
        if (child->gameObject().name() == name) {
            return child;
        }
    }
    // Subtrees are searched one at a time in child order, so between namesakes in two subtrees the
    // earlier child's wins.
    for (Node* child : node.children()) {
        if (Node* found = FindBelow(*child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

std::string_view HumanoidRig::BoneName(HumanBodyBones bone) {
    switch (bone) {
        case HumanBodyBones::Hips:
            return "Hips";
        case HumanBodyBones::LeftUpperLeg:
            return "LeftUpperLeg";
        case HumanBodyBones::RightUpperLeg:
            return "RightUpperLeg";
        case HumanBodyBones::LeftLowerLeg:
            return "LeftLowerLeg";
        case HumanBodyBones::RightLowerLeg:
            return "RightLowerLeg";
        case HumanBodyBones::LeftFoot:
            return "LeftFoot";
        case HumanBodyBones::RightFoot:
            return "RightFoot";
        case HumanBodyBones::Spine:
            return "Spine";
        case HumanBodyBones::Chest:
            return "Chest";
        case HumanBodyBones::Neck:
            return "Neck";
        case HumanBodyBones::Head:
            return "Head";
        case HumanBodyBones::LeftUpperArm:
            return "LeftUpperArm";
        case HumanBodyBones::RightUpperArm:
            return "RightUpperArm";
        case HumanBodyBones::LeftLowerArm:
            return "LeftLowerArm";
        case HumanBodyBones::RightLowerArm:
            return "RightLowerArm";
        case HumanBodyBones::LeftHand:
            return "LeftHand";
        case HumanBodyBones::RightHand:
            return "RightHand";
    }
    // Reached by numbers without a case, such as 11 and 12; callers test for the empty name.
    return {};
}

// Inverts BoneName by trying each bone, so the match is exact and case-sensitive, and an empty
// name gives nullopt.
std::optional<HumanBodyBones> HumanoidRig::ParseBone(std::string_view name) {
    for (const HumanBodyBones bone : kBones) {
        if (BoneName(bone) == name) {
            return bone;
        }
    }
    return std::nullopt;
}

Transform* HumanoidRig::Find(Transform& root, HumanBodyBones bone) {
    const std::string_view name = BoneName(bone);
    // Without the empty check, a number outside the rig would match an object whose name is empty.
    return name.empty() ? nullptr : FindBelow(root, name);
}

const Transform* HumanoidRig::Find(const Transform& root, HumanBodyBones bone) {
    const std::string_view name = BoneName(bone);
    return name.empty() ? nullptr : FindBelow(root, name);
}

HumanoidRig HumanoidRig::Build(GameObject& root) {
    HumanoidRig rig;
    for (const BoneSpec& entry : kSpecs) {
        Transform* existing = Find(root.transform(), entry.bone);
        if (existing == nullptr) {
            // The parent's slot is already filled here because the table lists parents first;
            // reordering it would dereference null.
            Transform& parent =
                entry.bone == HumanBodyBones::Hips ? root.transform() : *rig.bone(entry.parent);
            GameObject& object = root.world().CreateObject(std::string(BoneName(entry.bone)));
            // The offset is measured from the parent, so it is written after parenting. A bone
            // that was found keeps its own parent and position.
            object.transform().SetParent(&parent, false);
            object.transform().SetLocalPosition(entry.offset);
            existing = &object.transform();
        }
        // The enum value is the index, so the highest, 18, needs the 19 slots, and slots 11 and 12
        // stay null.
        rig.m_bones[static_cast<size_t>(entry.bone)] = existing;
    }
    return rig;
}

}  // namespace sky
