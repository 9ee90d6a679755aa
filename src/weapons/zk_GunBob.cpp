/*
 * Moves the weapon's transform along a looping sine path around its starting position. Awake
 * records that position; each frame a pace, a strength and a smoothing are picked from the
 * player's movement, and each fixed step advances the phase with them and eases the transform
 * towards the resulting point.
 */
#include "weapons/zk_GunBob.h"

#include <algorithm>
#include <cmath>

#include "controls/PlayerInput.h"
#include "controls/zk_FirstPersonController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace {
constexpr float kTwoPi = 6.28318531f;
}

void zk_GunBob::Awake() {
    zk_PulseBehaviour::Awake();
    midpoint = transform().localPosition();
    Dsmooth = smooth;
    Smoothing = smooth;
    tempWalkSpeed = walkBobbingSpeed;
    tempRunSpeed = runBobbingSpeed;
    tempIdleSpeed = idleBobbingSpeed;
}

void zk_GunBob::OnUpdate() {
    const zk_FirstPersonController* player =
        transform().root().gameObject().GetComponent<zk_FirstPersonController>();
    const float speed = player != nullptr ? player->VelocityMagnitude : 0.0f;
    const bool running = player != nullptr && player->State == PlayerState::Running;
    if (speed > 0.1f && !running) {
        bobbingSpeed = tempWalkSpeed;
        BobbingAmount = bobbingAmount;
        Smoothing = Dsmooth;
    }
    if (running) {
        bobbingSpeed = tempRunSpeed;
        BobbingAmount = RunbobbingAmount;
        Smoothing = RunSmooth;
    }
    // Comes last so that it overrides both cases above: while gameplay input is inactive, even a
    // running player gets the idle pace and a fifth of the walking amount, 0.1 * 0.2 = 0.02 by
    // default.
    if (!(PlayerInput::GameplayActive() && (running || speed >= 0.1f))) {
        bobbingSpeed = tempIdleSpeed;
        BobbingAmount = bobbingAmount * 0.2f;
        Smoothing = Dsmooth;
    }
}

void zk_GunBob::OnFixedUpdate() {
    const float step = sky::Time::fixedDeltaTime();
    // The bob speeds are phase steps per fixed update, so under a changed time scale they follow
    // the step: at 0.01 s the scale is 0.5 and 0.21 becomes 0.105.
    const float scale = sky::Time::timeScale() != 1.0f ? step / 0.02f : 1.0f;
    tempWalkSpeed = walkBobbingSpeed * scale;
    tempRunSpeed = runBobbingSpeed * scale;
    tempIdleSpeed = idleBobbingSpeed * scale;
    const float a = std::sin(2.0f * timer);
    const float b = std::sin(timer);
    timer += bobbingSpeed;
    if (timer > kTwoPi) {
        timer -= kTwoPi;
    }
    const zk_FirstPersonController* player =
        transform().root().gameObject().GetComponent<zk_FirstPersonController>();
    const bool grounded = player == nullptr || player->isGrounded();
    sky::Vector3 target = midpoint;
    if (a != 0.0f) {
        target = grounded ? sky::Vector3(midpoint.x + b * BobbingAmount, midpoint.y + a * BobbingAmount, 0.0f)
                          : sky::Vector3(0.0f);
    }
    // The blend factor is step * Smoothing, so 0.02 * 5 = 0.1 while running; the clamp keeps a
    // large product from overshooting the target.
    transform().SetLocalPosition(
        glm::mix(transform().localPosition(), target, std::clamp(step * Smoothing, 0.0f, 1.0f)));
}
