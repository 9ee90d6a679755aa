/*
 * Puts a component over a Bullet body held in a node. Setters store their value and notify the
 * physics world, which applies it lazily. Calls that write velocities, forces, moves or sleep
 * flush pending changes first, so they reach an up-to-date body. Without a body, velocities are
 * kept in members, moves go straight to the transform and forces are dropped. Kinematic bodies
 * ignore forces, and a velocity set on one is only stored.
 */
#include "platform/engine/physics/Rigidbody.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/PhysicsInternal.h"

namespace sky {

using namespace physics_detail;

namespace {

// The Bullet body, built now if changes are pending; null while the component is out of the world.
btRigidBody* BodyOf(PhysicsWorld* world, BodyNode* node) {
    if (world == nullptr || node == nullptr) {
        return nullptr;
    }
    // The flush comes before the pointer is read because it may build the body; a pointer taken
    // earlier could miss it.
    world->impl().Flush();
    return node->body.get();
}

}  // namespace

// Velocities are copied through the accessors, since a simulated body's current values live in
// Bullet rather than in the members. m_world and m_node keep their null defaults, so the copy has
// to enter the world through its own OnEnable.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Behaviour(other),
      m_mass(other.m_mass),
      m_drag(other.m_drag),
      m_angularDrag(other.m_angularDrag),
      m_isKinematic(other.m_isKinematic),
      m_useGravity(other.m_useGravity),
      m_constraints(other.m_constraints),
      m_velocity(other.velocity()),
      m_angularVelocity(other.angularVelocity()) {}

// Unregisters a body destroyed while still in a world, so the world is not left referring to a
// dead component.
Rigidbody::~Rigidbody() {
    if (m_world != nullptr) {
        m_world->Remove(*this);
    }
}

void Rigidbody::Changed() {
    if (m_world != nullptr) {
        m_world->Changed(*this);
    }
}

void Rigidbody::SetMass(float mass) {
    // Bullet treats mass 0 as a static body, so zero, negative and NaN masses become a tiny
    // positive one.
    m_mass = mass > 0.0f ? mass : 1e-7f;
    Changed();
}

void Rigidbody::SetDrag(float drag) {
    // Negative damping would speed the body up, so -1 is stored as 0.
    m_drag = std::max(drag, 0.0f);
    Changed();
}

void Rigidbody::SetAngularDrag(float drag) {
    m_angularDrag = std::max(drag, 0.0f);
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    // Setting the current value again does not notify the world, unlike the other setters here.
    if (kinematic == m_isKinematic) {
        return;
    }
    m_isKinematic = kinematic;
    Changed();
}

void Rigidbody::SetUseGravity(bool use) {
    m_useGravity = use;
    Changed();
}

void Rigidbody::SetConstraints(RigidbodyConstraints constraints) {
    m_constraints = constraints;
    Changed();
}

void Rigidbody::SetFreezeRotation(bool freeze) {
    const auto bits = static_cast<std::uint32_t>(m_constraints);
    const auto rotation = static_cast<std::uint32_t>(RigidbodyConstraints::FreezeRotation);
    // FreezeRotation is used as a mask: freezing sets all its bits, unfreezing clears them all,
    // and bits outside it keep their value.
    SetConstraints(static_cast<RigidbodyConstraints>(freeze ? bits | rotation : bits & ~rotation));
}

// Reads the body without flushing. The member is only a fallback: AddForce, for one, changes the
// body's velocity and leaves m_velocity as it was.
Vector3 Rigidbody::velocity() const {
    if (m_node != nullptr && m_node->body) {
        return FromBt(m_node->body->getLinearVelocity());
    }
    return m_velocity;
}

void Rigidbody::SetVelocity(const Vector3& velocity) {
    // Stored before BodyOf runs, because its flush may build the body, and a body entering the
    // world starts from the stored velocity.
    m_velocity = velocity;
    if (btRigidBody* body = BodyOf(m_world, m_node); body != nullptr && !m_isKinematic) {
        body->setLinearVelocity(ToBt(velocity));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // effect until something else woke it.
        body->activate(true);
    }
}

Vector3 Rigidbody::angularVelocity() const {
    if (m_node != nullptr && m_node->body) {
        return FromBt(m_node->body->getAngularVelocity());
    }
    return m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const Vector3& velocity) {
    m_angularVelocity = velocity;
    if (btRigidBody* body = BodyOf(m_world, m_node); body != nullptr && !m_isKinematic) {
        body->setAngularVelocity(ToBt(velocity));
        body->activate(true);
    }
}

Vector3 Rigidbody::position() const {
    return transform().position();
}
Quaternion Rigidbody::rotation() const {
    return transform().rotation();
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
    btRigidBody* body = BodyOf(m_world, m_node);
    if (body == nullptr || m_isKinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    // With mass 2, f = 10 and a 0.02 s step, ignoring drag, the speed gained is 10 / 2 * 0.02 =
    // 0.1 for Force, 10 * 0.02 = 0.2 for Acceleration, 10 / 2 = 5 for Impulse and 10 for
    // VelocityChange.
    switch (mode) {
        case ForceMode::Force:
            body->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            body->applyCentralForce(f * m_mass);
            break;
        case ForceMode::Impulse:
            body->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            // Writing the velocity directly bypasses the linear factor that Bullet's impulse calls
            // apply, so it is multiplied in here; an axis with factor 0 gains no speed.
            body->setLinearVelocity(body->getLinearVelocity() + f * body->getLinearFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) {
    AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    btRigidBody* body = BodyOf(m_world, m_node);
    if (body == nullptr || m_isKinematic) {
        return;
    }
    const btVector3 f = ToBt(force);
    // Bullet wants the point as a world-space offset from the centre of mass, not as a world
    // position.
    const btVector3 arm = ToBt(position) - body->getCenterOfMassPosition();
    switch (mode) {
        case ForceMode::Force:
            body->applyForce(f, arm);
            break;
        case ForceMode::Acceleration:
            body->applyForce(f * m_mass, arm);
            break;
        case ForceMode::Impulse:
            body->applyImpulse(f, arm);
            break;
        case ForceMode::VelocityChange:
            // The mass cancels in the linear part, so the centre gains exactly f, while the arm
            // still adds spin.
            body->applyImpulse(f * m_mass, arm);
            break;
    }
    body->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    btRigidBody* body = BodyOf(m_world, m_node);
    if (body == nullptr || m_isKinematic) {
        return;
    }
    const btVector3 t = ToBt(torque);
    switch (mode) {
        case ForceMode::Force:
            body->applyTorque(t);
            break;
        case ForceMode::Acceleration: {
            // Angular acceleration: scale by the inertia the body has about the torque.
            const btMatrix3x3& inverse = body->getInvInertiaTensorWorld();
            body->applyTorque(inverse.inverse() * t);
            break;
        }
        case ForceMode::Impulse:
            body->applyTorqueImpulse(t);
            break;
        case ForceMode::VelocityChange:
            // As in AddForce, the factor is applied by hand to keep axes with factor 0 from
            // spinning.
            body->setAngularVelocity(body->getAngularVelocity() + t * body->getAngularFactor());
            break;
    }
    body->activate(true);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) {
    AddTorque(rotation() * torque, mode);
}

void Rigidbody::MovePosition(const Vector3& position) {
    if (BodyOf(m_world, m_node) == nullptr) {
        transform().SetPosition(position);
        return;
    }
    // Starts from a target already pending, so MovePosition followed by MoveRotation in the same
    // step keeps both changes instead of the second restoring the old position.
    const btTransform current = m_node->hasTarget ? m_node->target : m_node->body->getWorldTransform();
    m_node->target = btTransform(current.getRotation(), ToBt(position));
    m_node->hasTarget = true;
    if (!m_isKinematic) {
        // A dynamic body jumps there at once; its transform follows now.
        transform().SetPosition(position);
        // Read back rather than copied from the argument, so it equals what an untouched transform
        // returns later, even if storing rounded it.
        m_node->lastPosition = transform().position();
    }
}

void Rigidbody::MoveRotation(const Quaternion& rotation) {
    if (BodyOf(m_world, m_node) == nullptr) {
        transform().SetRotation(rotation);
        return;
    }
    const btTransform current = m_node->hasTarget ? m_node->target : m_node->body->getWorldTransform();
    m_node->target = btTransform(ToBt(rotation), current.getOrigin());
    m_node->hasTarget = true;
    if (!m_isKinematic) {
        transform().SetRotation(rotation);
        m_node->lastRotation = transform().rotation();
    }
}

void Rigidbody::Sleep() {
    if (btRigidBody* body = BodyOf(m_world, m_node); body != nullptr && !m_isKinematic) {
        // Velocities are cleared so that the body does not resume its old motion when it is woken.
        body->setLinearVelocity(btVector3(0, 0, 0));
        body->setAngularVelocity(btVector3(0, 0, 0));
        body->setActivationState(ISLAND_SLEEPING);
    }
}

void Rigidbody::WakeUp() {
    if (btRigidBody* body = BodyOf(m_world, m_node)) {
        body->activate(true);
    }
}

bool Rigidbody::IsSleeping() const {
    if (m_node == nullptr || !m_node->body) {
        return false;
    }
    return m_node->body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::OnEnable() {
    // Uses the App that owns the object's world, not whichever App is current.
    gameObject().world().app().Service<PhysicsWorld>().Add(*this);
}

void Rigidbody::OnDisable() {
    if (m_world != nullptr) {
        m_world->Remove(*this);
    }
}

void Rigidbody::WriteState(nlohmann::json& out) const {
    // Goes through the accessor to report the simulated velocity while a body exists.
    const Vector3 v = velocity();
    out["mass"] = m_mass;
    out["drag"] = m_drag;
    out["isKinematic"] = m_isKinematic;
    out["useGravity"] = m_useGravity;
    out["velocity"] = {v.x, v.y, v.z};
    out["sleeping"] = IsSleeping();
}

}  // namespace sky
