/*
 * Turns the movement fields that other code sets into animator parameters. Update does this once
 * per frame while m_Update is on, and Settle does it in fixed steps for a model that must take its
 * pose at once; both go through Drive. Drive smooths the speeds and the turn rate, then writes
 * through small setters that skip a parameter the controller lacks. The animator and the root have
 * to be found first, so Settle calls Awake itself.
 */
#include "player/zk_PlayerAnimations.h"

#include <algorithm>
#include <cmath>

#include "charkit/CharacterAnimator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"
#include "platform/engine/animation/Animator.h"

namespace {

float Lerp(const float from, const float to, const float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

int zk_PlayerAnimations::UpperStateToID(const std::string& upper) {
    if (upper == "Firing") {
        return 1;
    }
    if (upper == "Reloading") {
        return 2;
    }
    if (upper == "Aimed") {
        return 3;
    }
    if (upper == "Running") {
        return 4;
    }
    return 0;
}

// Fills only the references still empty, so it keeps those assigned beforehand and can safely run
// again from Settle.
void zk_PlayerAnimations::Awake() {
    if (m_animator.get() == nullptr) {
        m_animator = gameObject().GetComponentInChildren<sky::Animator>(true);
    }
    if (PlayerRoot.get() == nullptr) {
        PlayerRoot = transform().root();
    }
}

// Drive reads the cached type again on each pass, where anything but a knife counts as equipped.
void zk_PlayerAnimations::SetWeaponType(const GunType type) {
    cacheWeaponType = type;
    SetInteger(sky::CharacterAnimator::kGunType, static_cast<int>(type));
}

void zk_PlayerAnimations::Fire() {
    SetTrigger(sky::CharacterAnimator::kFire);
}

void zk_PlayerAnimations::Update() {
    if (m_Update) {
        Drive(sky::Time::deltaTime());
    }
}

void zk_PlayerAnimations::Settle(const float seconds) {
    // A model hidden from the start never woke up to find its animator and root.
    Awake();
    sky::Animator* animator = m_animator.get();
    if (animator == nullptr) {
        return;
    }
    constexpr float kStep = 1.0f / 30.0f;
    // The parameters are written before each step so that the step already plays with them; 0.4
    // seconds makes about twelve steps.
    for (float t = 0.0f; t < seconds; t += kStep) {
        Drive(kStep);
        animator->Step(kStep);
    }
}

void zk_PlayerAnimations::Drive(const float dt) {
    const sky::Transform* root = PlayerRoot.get();
    if (root == nullptr) {
        return;
    }
    localVelocity = root->InverseTransformDirection(velocity);
    localVelocity.y = 0.0f;
    // At 60 frames a second the factor is about 0.17, so a sixth of the gap closes per frame; the
    // clamp in Lerp keeps a frame longer than 0.1 s from overshooting.
    vertical = Lerp(vertical, localVelocity.z, dt * 10.0f);
    horizontal = Lerp(horizontal, localVelocity.x, dt * 10.0f);
    // The flag flips on each call. When it turns true the heading is stored first and the
    // difference is 0; on the next call the difference is the turn made since.
    parent = !parent;
    if (parent) {
        lastYRotation = root->eulerAngles().y;
    }
    turnSpeed = sky::Mathf::DeltaAngle(lastYRotation, root->eulerAngles().y);
    TurnLerp = Lerp(TurnLerp, turnSpeed, dt * 7.0f);
    movementSpeed = glm::length(velocity);

    SetFloat("Vertical", vertical);
    SetFloat("Horizontal", horizontal);
    SetFloat("Turn", TurnLerp);
    SetBool("isGround", grounded);
    UpperStateID = UpperStateToID(UpperState);
    SetInteger("UpperState", UpperStateID);

    // The kit's locomotion counts in walk units.
    SetFloat(sky::CharacterAnimator::kSpeed, movementSpeed / kWalkSpeed);
    // Forward may reach two walk units but backward only one: a speed of 12.5 gives 2.5 and is
    // held at 2.
    SetFloat(sky::CharacterAnimator::kForward, std::clamp(vertical / kWalkSpeed, -1.0f, 2.0f));
    SetFloat(sky::CharacterAnimator::kStrafe, std::clamp(horizontal / kWalkSpeed, -1.0f, 1.0f));
    SetBool(sky::CharacterAnimator::kGrounded, grounded);
    SetFloat(sky::CharacterAnimator::kAimVertical, std::clamp(aimPitch, -60.0f, 60.0f));
    SetBool(sky::CharacterAnimator::kCrouch, state == static_cast<int>(PlayerState::Crouching));
    SetBool(sky::CharacterAnimator::kIsEquipped, cacheWeaponType != GunType::Knife);
    SetBool(sky::CharacterAnimator::kAim, UpperStateID == 3 || UpperStateID == 1);
    // Only the change into reloading fires the trigger, because the state lasts for many frames.
    if (UpperStateID == 2 && m_lastUpperID != 2) {
        SetTrigger(sky::CharacterAnimator::kReload);
    }
    m_lastUpperID = UpperStateID;
}

void zk_PlayerAnimations::SetFloat(const std::string_view name, const float value) const {
    if (sky::Animator* animator = m_animator.get(); animator != nullptr && animator->HasParameter(name)) {
        animator->SetFloat(name, value);
    }
}

void zk_PlayerAnimations::SetBool(const std::string_view name, const bool value) const {
    if (sky::Animator* animator = m_animator.get(); animator != nullptr && animator->HasParameter(name)) {
        animator->SetBool(name, value);
    }
}

void zk_PlayerAnimations::SetInteger(const std::string_view name, const int value) const {
    if (sky::Animator* animator = m_animator.get(); animator != nullptr && animator->HasParameter(name)) {
        animator->SetInteger(name, value);
    }
}

void zk_PlayerAnimations::SetTrigger(const std::string_view name) const {
    if (sky::Animator* animator = m_animator.get(); animator != nullptr && animator->HasParameter(name)) {
        animator->SetTrigger(name);
    }
}
