/*
 * Update eases the local rotation towards a roll taken from the horizontal mouse movement while
 * gameplay is active. A small impact starts a routine that pitches the same transform down. The
 * routine does not lift the head again; Update does, because its goal has no pitch.
 */
#include "weapons/zk_TilHead.h"

#include <algorithm>

#include "controls/PlayerInput.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Input.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

float zk_TilHead::TargetTilt() const {
    // With tiltAngle 6, an axis value of 0.5 gives -3 degrees and a value of 2 is held at -6,
    // which aiming halves to -3.
    float tilt = std::clamp(-sky::Input::GetAxis("Mouse X") * tiltAngle, -tiltAngle, tiltAngle);
    if (sky::Input::GetMouseButton(1) || sky::Input::GetButton(PlayerInput::kAimButton)) {
        tilt *= 0.5f;
    }
    return tilt;
}

void zk_TilHead::OnEnable() {
    m_impact = zk_EventHandler::Instance().OnSmallImpact.Subscribe([this] { Dip(); });
}

void zk_TilHead::OnDisable() {
    m_impact = {};
}

void zk_TilHead::Update() {
    if (!PlayerInput::GameplayActive()) {
        return;
    }
    transform().SetLocalRotation(sky::Quat::Lerp(transform().localRotation(),
                                                 sky::Quat::Euler(0.0f, 0.0f, TargetTilt()),
                                                 sky::Time::deltaTime() * smooth));
}

void zk_TilHead::Dip() {
    StartRoutine(DipRoutine());
}

sky::Routine zk_TilHead::DipRoutine() {
    const sky::Quaternion from = transform().localRotation();
    const sky::Quaternion to = from * sky::Quat::Euler(DownAmount, 0.0f, 0.0f);
    float t = 0.0f;
    while (t < 1.0f) {
        // At m_time 0.2 a 0.02 s frame adds 0.1, so the nod takes about ten frames; the lower
        // bound avoids dividing by zero.
        t += sky::Time::deltaTime() / std::max(m_time, 0.001f);
        transform().SetLocalRotation(sky::Quat::Slerp(from, to, t));
        co_await sky::NextFrame();
    }
}
