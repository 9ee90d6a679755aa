/*
 * Orbits a camera around a point at the target's shoulder and works out what the screen's centre
 * points at. LateUpdate turns axis input into yaw and pitch, eases the distance towards the one
 * for the current mode, then has Place position the camera. AimPoint reads the transform that
 * Place left behind, so its answer is as fresh as the last placement.
 */
#include "charkit/ThirdPersonCamera.h"

#include <algorithm>
#include <cmath>

#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/render/Camera.h"

namespace sky {

// Only yaw enters, so the result stays level and of unit length however far the camera is pitched.
Vector3 ThirdPersonCamera::heading() const {
    return Quat::Rotate(Quat::AngleAxis(yaw, Vec3::up), Vec3::forward);
}

Vector3 ThirdPersonCamera::Pivot() const {
    const CharacterMotor* target = Target.get();
    if (target == nullptr) {
        return transform().position();
    }
    const Vector3 right = Quat::Rotate(Quat::AngleAxis(yaw, Vec3::up), Vec3::right);
    // Only the head's height is taken; the sideways position comes from the character's own
    // transform, so a head that leans does not swing the camera.
    const float height = target->VirtualHead().y - target->transform().position().y + 0.05f;
    return target->transform().position() + Vector3(0.0f, height, 0.0f) + right * ShoulderOffset.x;
}

Vector3 ThirdPersonCamera::AimPoint() const {
    const Vector3 from = transform().position();
    const Vector3 forward = transform().forward();
    const CharacterMotor* target = Target.get();
    RaycastHit hit;
    // The ray starts at the camera but only counts what lies past the character.
    const float skip = target != nullptr ? Vec3::Dot(Pivot() - from, forward) : 0.0f;
    // With the camera 4.2 straight behind the pivot, the ray starts 4.2 ahead of the camera and
    // ends 200 further on at the default range. The clamp keeps the start from moving behind the
    // camera when the pivot lies behind it.
    const Vector3 start = from + forward * std::max(skip, 0.0f);
    if (Gun::CastIgnoring(start, start + forward * AimRange,
                          target != nullptr ? &target->gameObject() : nullptr, hit)) {
        return hit.point;
    }
    return start + forward * AimRange;
}

void ThirdPersonCamera::Snap() {
    // Scope wins over zoom when both are set, as in LateUpdate. Setting the distance directly
    // skips the easing.
    m_distance = m_scope ? ScopeDistance : m_zoom ? ZoomDistance : Distance;
    Place(0.0f);
}

void ThirdPersonCamera::LateUpdate() {
    const float dt = Time::deltaTime();
    const bool locked = Input::cursorLockState() == CursorLockMode::Locked;
    float turned = 0.0f;
    if (!NeedsLockedCursor || locked) {
        const float x = Input::GetAxis("Mouse X");
        const float y = Input::GetAxis("Mouse Y");
        yaw += x * Sensitivity;
        pitch -= y * Sensitivity;
        turned = std::fabs(x) + std::fabs(y);
    }
    // Input that was ignored above leaves turned at zero, so the view can still swing behind the
    // character. Aiming stops the swing, which would otherwise drag the aim along.
    if (const CharacterMotor* target = Target.get(); target != nullptr && !locked && turned == 0.0f) {
        const float moving = Vec3::Magnitude(target->localMovement());
        if (moving > 0.1f && !target->isAiming()) {
            const float facing = target->transform().eulerAngles().y;
            // The swing scales with the movement: at 0.5 and a step of 0.02 s, the default 90
            // degrees per second gives 0.9 degrees.
            yaw = Mathf::MoveTowardsAngle(yaw, facing, FollowSpeed * moving * dt);
        }
    }
    pitch = std::clamp(pitch, MinPitch, MaxPitch);
    const float want = m_scope ? ScopeDistance : m_zoom ? ZoomDistance : Distance;
    // Going from 4.2 to 1.8 at 8 units per second takes 0.3 s. The eased distance is kept apart
    // from the pulled one, so a wall does not disturb the easing.
    m_distance = Mathf::MoveTowards(m_distance, want, 8.0f * dt);
    Place(dt);
    if (auto* camera = gameObject().GetComponent<Camera>()) {
        const float fov = m_scope ? ScopeFieldOfView : m_zoom ? ZoomFieldOfView : FieldOfView;
        camera->SetFieldOfView(Mathf::MoveTowards(camera->fieldOfView(), fov, 120.0f * std::max(dt, 0.0f)));
    }
}

void ThirdPersonCamera::Place(float) {
    const Quaternion rotation = Quat::Euler(pitch, yaw, 0.0f);
    const Vector3 pivot = Pivot();
    const Vector3 back = -Quat::Rotate(rotation, Vec3::forward);
    float distance = m_distance;
    // A wall behind the character pulls the camera in front of it.
    RaycastHit hit;
    if (Physics::SphereCast(pivot, CollisionRadius, back, hit, distance, Physics::DefaultRaycastLayers,
                            QueryTriggerInteraction::Ignore)) {
        const CharacterMotor* target = Target.get();
        // The cast starts at the character's shoulder, so it can meet the character's own
        // colliders or those of objects attached below it; these must not pull the camera in.
        const bool own = target != nullptr && hit.collider != nullptr &&
                         (&hit.collider->gameObject() == &target->gameObject() ||
                          hit.collider->gameObject().IsDescendantOf(target->gameObject()));
        if (!own) {
            // A hit at 3.0 puts the camera at 2.95, and a very near one still leaves it 0.2 from
            // the pivot.
            distance = std::max(0.2f, hit.distance - 0.05f);
        }
    }
    m_pulled = distance;
    transform().SetPositionAndRotation(pivot + back * distance, rotation);
}

}  // namespace sky
