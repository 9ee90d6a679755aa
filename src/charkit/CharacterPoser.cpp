/*
 * Each frame rebuilds the bone rotations and the body's transform from the motor's state, so no
 * pose builds on the one before. LateUpdate turns movement into a stride phase and a single swing
 * angle, which drives the legs and the arms; the turn of the whole body for a roll or a death
 * comes last and needs only the frame time. Start has to find both the motor and the model,
 * otherwise nothing is posed.
 */
#include "charkit/CharacterPoser.h"

#include <algorithm>
#include <cmath>

#include "charkit/CharacterModel.h"
#include "charkit/CharacterMotor.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/animation/Animator.h"

namespace sky {

namespace {

constexpr float kTwoPi = 6.2831853f;
using Bone = HumanBodyBones;

}  // namespace

void CharacterPoser::Start() {
    m_motor = gameObject().GetComponent<CharacterMotor>();
    m_model = gameObject().GetComponentInChildren<CharacterModel>(true);
    if (m_model != nullptr) {
        m_body = &m_model->transform();
        // Read before any pose moves the hips. PoseLegs measures the crouch drop from this point
        // each time, so the drop doesn't add up over frames.
        if (Transform* hips = m_model->bone(Bone::Hips)) {
            m_hipsRest = hips->localPosition();
        }
    }
}

// Asked every frame, so a controller assigned or removed during play turns the posing off or on.
// An Animator without a controller doesn't count.
bool CharacterPoser::Animated() const {
    const Animator* animator = m_model != nullptr ? m_model->gameObject().GetComponent<Animator>() : nullptr;
    return animator != nullptr && animator->runtimeAnimatorController() != nullptr;
}

// A bone the model lacks is skipped. m_model is used unchecked here, so calls must come after
// LateUpdate's null test.
void CharacterPoser::Set(const int bone, const Vector3& euler) {
    if (Transform* t = m_model->bone(static_cast<Bone>(bone))) {
        t->SetLocalRotation(Quat::Euler(euler.x, euler.y, euler.z));
    }
}

void CharacterPoser::LateUpdate() {
    if (m_motor == nullptr || m_model == nullptr || Animated()) {
        return;
    }
    const float dt = Time::deltaTime();
    const float moving = Vec3::Magnitude(m_motor->localMovement());
    const float speed = moving * (m_motor->isRunning() ? m_motor->RunSpeed : m_motor->WalkSpeed);
    // One turn of the phase is one stride cycle: full walking speed 2.4 with StrideRate 0.7 gives
    // 1.68 cycles a second.
    m_phase = std::fmod(m_phase + speed * StrideRate * dt * kTwoPi, kTwoPi);
    // Standing still makes the amplitude 0, so the limbs come to rest whatever phase the stride
    // stopped at.
    const float amplitude = std::min(moving, 1.0f) * (m_motor->isRunning() ? 45.0f : 28.0f);
    const float swing = std::sin(m_phase) * amplitude;
    const bool airborne = !m_motor->isGrounded() && !m_motor->isClimbing();
    PoseLegs(swing, m_motor->isCrouching() || (m_motor->isInCover() && m_motor->isCrouching()), airborne);
    PoseArms(swing, m_motor->gunType() != CharacterMotor::kNoGun && m_motor->IsEquipped,
             m_motor->VerticalAngle);
    PoseBody(dt);
}

void CharacterPoser::PoseLegs(const float swing, const bool crouch, const bool airborne) {
    // Crouching wins over being airborne. Its 75 degrees put the thighs at -75 and the knees at 75
    // * 1.4 = 105 when there is no swing.
    const float bend = crouch ? 75.0f : airborne ? 45.0f : 0.0f;
    Set(static_cast<int>(Bone::LeftUpperLeg), {-swing - bend, 0.0f, 0.0f});
    Set(static_cast<int>(Bone::RightUpperLeg), {swing - bend, 0.0f, 0.0f});
    // The max lets a knee bend one way only: at swing 20 without bend, the left thigh is at -20
    // with its knee at 20, the right thigh at 20 with its knee straight.
    Set(static_cast<int>(Bone::LeftLowerLeg), {std::max(0.0f, swing) + bend * 1.4f, 0.0f, 0.0f});
    Set(static_cast<int>(Bone::RightLowerLeg), {std::max(0.0f, -swing) + bend * 1.4f, 0.0f, 0.0f});
    if (Transform* hips = m_model->bone(Bone::Hips)) {
        hips->SetLocalPosition(m_hipsRest - Vector3(0.0f, crouch ? 0.38f : 0.0f, 0.0f));
    }
}

void CharacterPoser::PoseArms(const float swing, const bool armed, const float pitch) {
    if (armed) {
        const float up = std::clamp(pitch, -60.0f, 60.0f);
        Set(static_cast<int>(Bone::RightUpperArm), {0.0f, -80.0f, up});
        Set(static_cast<int>(Bone::RightLowerArm), {0.0f, -10.0f, 0.0f});
        Set(static_cast<int>(Bone::LeftUpperArm), {0.0f, 55.0f, -up});
        Set(static_cast<int>(Bone::LeftLowerArm), {0.0f, 45.0f, 0.0f});
        return;
    }
    // The signs are opposite to the thighs', so each arm swings against the leg on its own side.
    Set(static_cast<int>(Bone::LeftUpperArm), {swing, 0.0f, 75.0f});
    Set(static_cast<int>(Bone::RightUpperArm), {-swing, 0.0f, -75.0f});
    Set(static_cast<int>(Bone::LeftLowerArm), {0.0f, 10.0f, 0.0f});
    Set(static_cast<int>(Bone::RightLowerArm), {0.0f, -10.0f, 0.0f});
}

void CharacterPoser::PoseBody(const float dt) {
    Transform* body = m_body.get();
    if (body == nullptr) {
        return;
    }
    const Vector3 centre{0.0f, 0.55f, 0.0f};
    Quaternion rotation = Quat::Identity();
    if (m_motor->isDead()) {
        // Reaches 1 after 0.4 seconds and stays there, which holds the body at -88 degrees.
        m_deathTime = std::min(m_deathTime + dt * 2.5f, 1.0f);
        rotation = Quat::Euler(-88.0f * m_deathTime, 0.0f, 0.0f);
    } else if (m_motor->isRolling()) {
        // One full turn per RollDuration; the floor of 0.1 keeps a zero duration from dividing by
        // zero.
        m_rollTime = std::fmod(m_rollTime + dt / std::max(m_motor->RollDuration, 0.1f), 1.0f);
        rotation = Quat::Euler(360.0f * m_rollTime, 0.0f, 0.0f);
    } else {
        m_rollTime = 0.0f;
    }
    // Turn about the body's middle, not its feet.
    body->SetLocalRotation(rotation);
    // Subtracting the rotated centre keeps that point in place. Halfway through a roll (180
    // degrees) it becomes (0, -0.55, 0), so the body's origin sits 1.1 up; without rotation the
    // offset is zero.
    body->SetLocalPosition(centre - Quat::Rotate(rotation, centre) +
                           Vector3(0.0f, m_motor->isDead() ? 0.1f : 0.0f, 0.0f));
}

}  // namespace sky
