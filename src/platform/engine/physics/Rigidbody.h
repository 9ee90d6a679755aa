#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace sky {

class PhysicsWorld;

namespace physics_detail {
struct BodyNode;
}

// A simulated body made of the colliders on its object and on child objects. After each fixed step its
// pose drives the transform; a transform set from code moves (teleports) the body before the next step.
// Forces (ForceMode::Force, Acceleration) act over one step; impulses change the velocity at once.
// The body's shape is built from its colliders' poses relative to it when a collider is added, enabled
// or changed; moving a child collider's own transform later does not reshape the body. The body's origin
// is its object's position (mass sits there).
class Rigidbody final : public Behaviour {
public:
    Rigidbody() = default;
    Rigidbody(const Rigidbody& other);
    ~Rigidbody() override;

    float mass() const { return m_mass; }
    void SetMass(float mass);
    float drag() const { return m_drag; }
    void SetDrag(float drag);
    float angularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    bool isKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return m_useGravity; }
    void SetUseGravity(bool use);
    RigidbodyConstraints constraints() const { return m_constraints; }
    void SetConstraints(RigidbodyConstraints constraints);
    bool freezeRotation() const { return HasConstraint(m_constraints, RigidbodyConstraints::FreezeRotation); }
    void SetFreezeRotation(bool freeze);

    Vector3 velocity() const;
    void SetVelocity(const Vector3& velocity);
    Vector3 angularVelocity() const;
    void SetAngularVelocity(const Vector3& velocity);
    // World position of the body's origin (its object's position).
    Vector3 position() const;
    Quaternion rotation() const;

    void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Kinematic bodies move there during the next step (pushing what they meet); others jump there.
    void MovePosition(const Vector3& position);
    void MoveRotation(const Quaternion& rotation);

    void Sleep();
    void WakeUp();
    bool IsSleeping() const;

    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "Rigidbody"; }
    void WriteState(nlohmann::json& out) const override;

private:
    friend class PhysicsWorld;
    void Changed();

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_isKinematic = false;
    bool m_useGravity = true;
    RigidbodyConstraints m_constraints = RigidbodyConstraints::None;
    // Kept while the body is out of the world, applied when it enters.
    Vector3 m_velocity{0.0f};
    Vector3 m_angularVelocity{0.0f};
    PhysicsWorld* m_world = nullptr;
    physics_detail::BodyNode* m_node = nullptr;
};

}  // namespace sky
