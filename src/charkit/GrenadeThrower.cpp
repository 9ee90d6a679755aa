/*
 * Turns an aim point into a launch velocity, draws the path it gives and spawns the grenade.
 * BeginAim must succeed before Throw will work; in between, SetTarget moves the aim point and
 * Update redraws the arc. Arc and Throw both take their velocity from ThrowVelocity, so a change
 * there moves the drawn path and the real throw together.
 */
#include "charkit/GrenadeThrower.h"

#include <cmath>

#include "charkit/CharacterMotor.h"
#include "charkit/Grenade.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/LineRenderer.h"

namespace sky {

namespace {

constexpr float kArcGravity = 9.81f;
constexpr float kArcStep = 0.06f;

}  // namespace

bool GrenadeThrower::BeginAim() {
    // Taking a grenade out does not spend it; Count drops only in Throw. A repeated call while
    // aiming fails and leaves the target alone.
    if (Count <= 0 || m_aiming) {
        return false;
    }
    m_aiming = true;
    m_target = transform().position() + transform().forward() * 10.0f;
    return true;
}

void GrenadeThrower::Cancel() {
    m_aiming = false;
    if (LineRenderer* line = ArcLine.get()) {
        line->SetEnabled(false);
    }
}

Vector3 GrenadeThrower::HandPosition() const {
    return transform().TransformPoint(HandOffset);
}

Vector3 GrenadeThrower::ThrowVelocity() const {
    // Aim along the target's direction, raised by how far away it is, at a fixed speed.
    const Vector3 from = HandPosition();
    // Only the horizontal distance counts; a target higher or lower than the hand does not change
    // the angle.
    Vector3 flat = m_target - from;
    flat.y = 0.0f;
    const float distance = Vec3::Magnitude(flat);
    // A target straight above or below the hand gives no heading, so the character's forward is
    // used.
    const Vector3 heading = distance > 1e-3f ? flat / distance : Vector3(transform().forward());
    // The farthest level throw, reached at 45 degrees: 13 * 13 / 9.81 is about 17.2 units.
    const float reach = ThrowSpeed * ThrowSpeed / kArcGravity;
    // Capped at 1 because asin has no result above it; targets out of reach get 45 degrees. A
    // target 10 units away gives 0.58 and an angle of about 17.7 degrees.
    const float ratio = std::fmin(distance / reach, 1.0f);
    // The lower of the two angles that land at that distance on level ground.
    const float angle = 0.5f * std::asin(ratio);
    return (heading * std::cos(angle) + Vec3::up * std::sin(angle)) * ThrowSpeed;
}

std::vector<Vector3> GrenadeThrower::Arc() const {
    std::vector<Vector3> points;
    Vector3 position = HandPosition();
    Vector3 velocity = ThrowVelocity();
    points.push_back(position);
    for (int i = 1; i < ArcPoints; ++i) {
        const Vector3 next = position + velocity * kArcStep;
        RaycastHit hit;
        // Each segment is tested, not just its end, so the arc stops at whatever lies between two
        // points. The thrower's own colliders do not end it.
        if (Physics::Linecast(position, next, hit, Physics::DefaultRaycastLayers,
                              QueryTriggerInteraction::Ignore) &&
            !hit.collider->gameObject().IsDescendantOf(gameObject()) &&
            &hit.collider->gameObject() != &gameObject()) {
            points.push_back(hit.point);
            break;
        }
        points.push_back(next);
        position = next;
        velocity.y -= kArcGravity * kArcStep;
    }
    return points;
}

bool GrenadeThrower::Throw() {
    if (!m_aiming || Count <= 0) {
        return false;
    }
    m_aiming = false;
    --Count;
    if (LineRenderer* line = ArcLine.get()) {
        line->SetEnabled(false);
    }
    // Out in front of the capsule, so it does not start inside its thrower.
    const Vector3 velocity = ThrowVelocity();
    const Vector3 from = HandPosition() + Vec3::Normalized(velocity) * 0.5f;
    Grenade& grenade = Grenade::Create(from, velocity);
    // Fuse is compared with the age on each Update, so setting it after Create still takes effect.
    // DealsDamage keeps its default of true.
    grenade.Fuse = Fuse;
    grenade.Radius = BlastRadius;
    grenade.Damage = Damage;
    grenade.Thrower = &gameObject();
    if (CharacterMotor* motor = gameObject().GetComponent<CharacterMotor>()) {
        motor->SetAnimatorTrigger("Grenade");
    }
    // Raised last, so listeners receive a grenade whose settings are already in place.
    Thrown.Invoke(grenade.gameObject());
    return true;
}

void GrenadeThrower::Update() {
    LineRenderer* line = ArcLine.get();
    if (line == nullptr || !m_aiming) {
        return;
    }
    line->SetEnabled(true);
    // Arc returns world positions, so the line must not apply its own transform to them.
    line->SetUseWorldSpace(true);
    line->SetPositions(Arc());
}

}  // namespace sky
