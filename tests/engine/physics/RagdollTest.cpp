/*
 * Drops a ragdoll of five bodies onto the ground and checks that it comes to rest in one piece.
 * MakeLimb creates each object with its body, the test adds colliders, and two lambdas join limbs
 * in pairs while recording each joint's anchor as a Link. The recording happens before the first
 * frame, when both sides of a joint still agree on the anchor. After 300 frames the two sides are
 * compared again in world space, so a joint pulled apart shows as a distance.
 */
#include "engine/physics/PhysicsFixture.h"
#include "platform/engine/physics/CharacterJoint.h"
#include "platform/engine/physics/HingeJoint.h"

using namespace sky;

namespace {

struct Limb {
    GameObject* object;
    Rigidbody* body;
};

// The parent is set before the position, so worldPosition is applied with the limb already in its
// place in the tree. A null parent leaves the limb as a root.
Limb MakeLimb(const std::string& name, Transform* parent, const Vector3& worldPosition, float mass) {
    GameObject& go = GameObject::Create(name);
    if (parent != nullptr) {
        go.transform().SetParent(parent);
    }
    go.transform().SetPosition(worldPosition);
    auto& body = go.AddComponent<Rigidbody>();
    body.SetMass(mass);
    return {&go, &body};
}

// The joint knows its anchor only in its own limb's space, so the same point is kept here in the
// connected body's space.
struct Link {
    Joint* joint;
    Vector3 anchorOnConnected;
};

}  // namespace

// A pelvis, a torso and a head on cone-twist joints and two legs on hinges fall onto the ground and
// settle there with their joints still together.
TEST_F(PhysicsTest, ARagdollFallsAndSettles) {
    Ground();
    const Limb pelvis = MakeLimb("pelvis", nullptr, {0, 3, 0}, 3);
    pelvis.object->AddComponent<BoxCollider>().SetSize({0.4f, 0.3f, 0.2f});
    const Limb torso = MakeLimb("torso", &pelvis.object->transform(), {0, 3.5f, 0}, 4);
    torso.object->AddComponent<BoxCollider>().SetSize({0.4f, 0.6f, 0.2f});
    const Limb head = MakeLimb("head", &torso.object->transform(), {0, 3.95f, 0}, 1);
    head.object->AddComponent<SphereCollider>().SetRadius(0.1f);
    const Limb legL = MakeLimb("legL", &pelvis.object->transform(), {-0.12f, 2.45f, 0}, 2);
    const Limb legR = MakeLimb("legR", &pelvis.object->transform(), {0.12f, 2.45f, 0}, 2);
    for (const Limb& leg : {legL, legR}) {
        auto& capsule = leg.object->AddComponent<CapsuleCollider>();
        capsule.SetRadius(0.08f);
        capsule.SetHeight(0.8f);
    }

    std::vector<Link> links;
    // Goes through world space to find the anchor on the other body. For the torso, -0.3 from 3.5
    // is world height 3.2, which is 0.2 above the pelvis centre at 3.
    const auto cone = [&](const Limb& limb, const Limb& to, const Vector3& anchor) {
        auto& joint = limb.object->AddComponent<CharacterJoint>();
        joint.SetConnectedBody(to.body);
        joint.SetAnchor(anchor);
        joint.SetAxis({0, 1, 0});
        joint.SetSwingAxis({1, 0, 0});
        joint.SetSwingLimits(30, 30);
        joint.SetTwistLimits(-20, 20);
        links.push_back({&joint, to.object->transform().InverseTransformPoint(
                                     limb.object->transform().TransformPoint(anchor))});
    };
    // For the legs, 0.4 above 2.45 is 2.85, the underside of the pelvis box (3 - 0.15).
    const auto hinge = [&](const Limb& limb, const Limb& to, const Vector3& anchor) {
        auto& joint = limb.object->AddComponent<HingeJoint>();
        joint.SetConnectedBody(to.body);
        joint.SetAnchor(anchor);
        joint.SetAxis({1, 0, 0});
        joint.SetUseLimits(true);
        joint.SetLimits({-90, 10});
        links.push_back({&joint, to.object->transform().InverseTransformPoint(
                                     limb.object->transform().TransformPoint(anchor))});
    };
    cone(torso, pelvis, {0, -0.3f, 0});
    cone(head, torso, {0, -0.1f, 0});
    hinge(legL, pelvis, {0, 0.4f, 0});
    hinge(legR, pelvis, {0, 0.4f, 0});
    // A push so it does not land straight on its feet.
    pelvis.body->AddForce({0, 0, 2}, ForceMode::VelocityChange);

    Frames(60);
    EXPECT_LT(pelvis.object->transform().position().y, 2.0f);
    Frames(240);
    for (const Limb& limb : {pelvis, torso, head, legL, legR}) {
        SCOPED_TRACE(limb.object->name());
        const Bounds bounds = limb.object->GetComponent<Collider>()->bounds();
        // The small negative bound allows slight sinking but not a fall through the floor, and the
        // upper one catches a limb left hanging in the air.
        EXPECT_GT(bounds.min().y, -0.06f);
        EXPECT_LT(bounds.min().y, 1.0f);
        EXPECT_LT(glm::length(limb.body->velocity()), 0.2f);
    }
    for (const Link& link : links) {
        SCOPED_TRACE(link.joint->gameObject().name());
        // Both points coincided when the joint was made, so their distance is how far the joint
        // has opened.
        const Vector3 own = link.joint->transform().TransformPoint(link.joint->anchor());
        const Vector3 connected =
            link.joint->connectedBody()->transform().TransformPoint(link.anchorOnConnected);
        EXPECT_LT(glm::distance(own, connected), 0.05f);
    }
}
