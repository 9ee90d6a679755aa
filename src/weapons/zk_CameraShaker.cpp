/*
 * Shakes the camera with a routine that pulls it towards random offsets and then restores its rest
 * pose, and passes effect switches on to the post-process profile. Awake records the rest pose, so
 * the camera must be at rest by then. Both jobs are driven by hub events, subscribed in OnEnable
 * and dropped in OnDisable, and m_shake holds the current shake.
 */
#include "weapons/zk_CameraShaker.h"

#include <algorithm>

#include "core/zk_EventHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/PostProcessProfile.h"
#include "platform/engine/render/PostProcessVolume.h"

void zk_CameraShaker::Awake() {
    OrigiPosition = transform().localPosition();
    DefaultCamRot = transform().localRotation();
    PostEffect = gameObject().GetComponent<sky::PostProcessVolume>();
}

void zk_CameraShaker::OnEnable() {
    zk_EventHandler& hub = zk_EventHandler::Instance();
    m_events.Keep(hub.OnLocalPlayerShake.Subscribe(
        [this](const float amount, const float duration, const float intense, const bool aim) {
            OnShake(amount, duration, intense, aim);
        }));
    m_events.Keep(
        hub.OnEffectChange.Subscribe([this](const bool chrab, const bool anti, const bool bloom,
                                            const bool ssao) { OnPostEffect(chrab, anti, bloom, ssao); }));
}

void zk_CameraShaker::OnDisable() {
    m_events.Clear();
    m_shake = {};
}

void zk_CameraShaker::OnShake(float /*amount*/, const float duration, const float intense, const bool aim) {
    // A new shake replaces the running one. Since the rest pose comes from Awake and not from the
    // current transform, a shake cut short does not shift where the next one ends.
    if (m_shake) {
        StopRoutine(m_shake);
    }
    m_shake = StartRoutine(Shake(duration, intense, aim));
}

sky::Routine zk_CameraShaker::Shake(const float duration, const float intense, const bool aim) {
    float elapsed = 0.0f;
    // A duration of zero never enters the loop, so the division by it below is not reached.
    while (elapsed < duration) {
        const float dt = sky::Time::deltaTime();
        elapsed += dt;
        // Full strength for the first three quarters, then a straight fade to zero: with a
        // duration of 1 s the damper is 1 at 0.75 s, 0.4 at 0.9 s and 0 at the end.
        const float damper = 1.0f - std::clamp(4.0f * elapsed / duration - 3.0f, 0.0f, 1.0f);
        const float x = 2.0f * sky::Random::value() - 1.0f;
        const float y = 2.0f * sky::Random::value() - 1.0f;
        const float spread = aim ? 1.0f : 3.0f;
        const float twist = aim ? 25.0f : 40.0f;
        const sky::Vector3 target{x * damper * intense * spread, y * damper * intense * spread,
                                  OrigiPosition.z};
        // Moves only part of the way each frame, which softens the random jumps: a 0.02 s frame
        // covers 0.34 of the gap.
        transform().SetLocalPosition(
            glm::mix(transform().localPosition(), target, std::clamp(dt * 17.0f, 0.0f, 1.0f)));
        const sky::Quaternion turn =
            sky::Quat::Euler(x * damper * intense * twist, y * damper * intense * twist,
                             sky::Quat::EulerAngles(DefaultCamRot).z);
        transform().SetLocalRotation(sky::Quat::Slerp(transform().localRotation(), turn, dt * 12.0f));
        co_await sky::NextFrame();
    }
    // The blending need not land exactly on the rest pose, so it is set outright.
    transform().SetLocalPosition(OrigiPosition);
    transform().SetLocalRotation(DefaultCamRot);
    // Clearing the handle makes shaking() false and leaves OnShake nothing to stop.
    m_shake = {};
}

void zk_CameraShaker::OnPostEffect(const bool chrab, const bool anti, const bool bloom, const bool ssao) {
    const sky::PostProcessVolume* volume = PostEffect.get();
    if (volume == nullptr || !volume->profile()) {
        return;
    }
    sky::PostProcessProfile& profile = *volume->profile();
    profile.chromaticAberration.enabled = chrab;
    profile.antialiasing.enabled = anti;
    profile.bloom.enabled = bloom;
    profile.ambientOcclusion.enabled = ssao;
}
