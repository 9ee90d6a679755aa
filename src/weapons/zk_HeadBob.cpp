/*
 * Drives the head's local position and tilt from how far the body moved since the last fixed step,
 * not from input. The measured vertical velocity feeds a damped spring, the horizontal speed
 * advances a bob cycle, and both are added to the rest position stored by Start. Changes of the
 * grounded state trigger the jump and land sounds.
 */
#include "weapons/zk_HeadBob.h"

#include <algorithm>
#include <cmath>

#include "controls/zk_FirstPersonController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"

namespace {
constexpr float kPi = 3.14159265f;
}

void zk_HeadBob::Start() {
    if (const sky::Transform* moved = head.get()) {
        originalLocalPos = moved->localPosition();
    }
    m_source = gameObject().GetComponent<sky::AudioSource>();
    if (!m_source) {
        m_source = gameObject().AddComponent<sky::AudioSource>();
    }
    // Without this starting point the first step would measure a huge velocity from the world
    // origin.
    prevPosition = transform().position();
    DefaultFrequemcy = headBobFrequency;
}

void zk_HeadBob::FixedUpdate() {
    sky::Transform* moved = head.get();
    const float dt = sky::Time::fixedDeltaTime();
    if (moved == nullptr || dt <= 0.0f) {
        return;
    }
    const zk_FirstPersonController* player =
        transform().root().gameObject().GetComponent<zk_FirstPersonController>();
    const sky::Vector3 position = transform().position();
    const sky::Vector3 velocity = (position - prevPosition) / dt;
    // Read before prevVelocity is overwritten, since the spring reacts to the change in vertical
    // speed.
    const float previousVertical = prevVelocity.y;
    prevPosition = position;
    prevVelocity = velocity;
    const bool running = player != nullptr && player->State == PlayerState::Running;
    headBobFrequency = running ? headBobFrequencyRunning : DefaultFrequemcy;

    // Landing from -5 to 0 is a change of +5, so a resting spring gets (0 - 5) * 0.8 = -4 and,
    // with a 0.02 s step, moves to -0.08. With the defaults that lowers the head by 0.24 and tilts
    // it by 4.8 degrees.
    springVelocity =
        (springVelocity - (velocity.y - previousVertical) - springPos * springElastic) * springDampen;
    springPos = std::clamp(springPos + springVelocity * dt, -0.3f, 0.3f);
    // Both values must be small before the spring is stopped, or it would freeze while passing
    // quickly through its rest point.
    if (std::fabs(springVelocity) < springVelocityThreshold &&
        std::fabs(springPos) < springPositionThreshold) {
        springVelocity = 0.0f;
        springPos = 0.0f;
    }
    const float stride = glm::length(sky::Vector3(velocity.x, 0.0f, velocity.z));
    // The frequency acts as a divisor, so a larger value slows the bob. The stride term flattens
    // with speed: 4 gives 4 / 2.2, about 1.8.
    headBobCycle += stride / (stride * bobStrideSpeedLengthen + 1.0f) * (dt / headBobFrequency);
    float bob = std::sin(2.0f * kPi * headBobCycle);
    const float sway = std::sin(2.0f * kPi * headBobCycle + kPi * 0.5f);
    // This reduces to a quarter of the squared sine, so the bob lies between 0 and 0.25, lifts the
    // head without lowering it and peaks twice per cycle.
    bob = 1.0f - (bob * 0.5f + 1.0f);
    bob *= bob;
    headBobFade = sky::Mathf::Lerp(headBobFade, stride < 0.1f ? 0.0f : 1.0f, dt);
    moved->SetLocalPosition(
        {originalLocalPos.x - sway * headBobSideMovement,
         originalLocalPos.y + springPos * jumpLandMove +
             headBobFade * bob * headBobHeight * (stride * bobHeightSpeedMultiplier + 1.0f),
         originalLocalPos.z});
    moved->SetLocalRotation(
        sky::Quat::Euler(-springPos * jumpLandTilt, 0.0f, headBobFade * sway * headBobSwayAngle));

    const bool grounded = player == nullptr || player->isGrounded();
    sky::AudioSource* source = m_source.get();
    if (source != nullptr) {
        if (grounded && !prevGrounded && landSound) {
            source->PlayOneShot(landSound);
        } else if (!grounded && prevGrounded && jumpSound) {
            source->PlayOneShot(jumpSound);
        }
    }
    prevGrounded = grounded;
}
