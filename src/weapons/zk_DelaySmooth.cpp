/*
 * Shifts the object against the mouse movement around its rest position and eases its rotation
 * back to rest, while a small impact starts a routine that tilts it. Start records the rest pose
 * that Update steers towards. Update and the routine both write the local rotation.
 */
#include "weapons/zk_DelaySmooth.h"

#include <algorithm>

#include "controls/PlayerInput.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void zk_DelaySmooth::Start() {
    def = transform().localPosition();
    DefaultRot = transform().localRotation();
}

void zk_DelaySmooth::OnEnable() {
    m_impact = zk_EventHandler::Instance().OnSmallImpact.Subscribe([this] { Dip(); });
}

void zk_DelaySmooth::OnDisable() {
    m_impact = {};
}

void zk_DelaySmooth::Update() {
    if (!PlayerInput::GameplayActive()) {
        return;
    }
    const float dt = sky::Time::deltaTime();
    // With the default amount of 0.02, an axis value of 1 gives -0.02, while 4 gives -0.08 and is
    // held at -0.05.
    const float x = std::clamp(-sky::Input::GetAxis("Mouse X") * amount, -maxAmount, maxAmount);
    const float y = std::clamp(-sky::Input::GetAxis("Mouse Y") * amount, -maxAmount, maxAmount);
    const sky::Vector3 target{def.x + x, def.y + y, def.z};
    transform().SetLocalPosition(
        glm::mix(transform().localPosition(), target, std::clamp(dt * smooth, 0.0f, 1.0f)));
    transform().SetLocalRotation(
        sky::Quat::Slerp(transform().localRotation(), DefaultRot, dt * m_ReturnSpeed));
}

void zk_DelaySmooth::Dip() {
    const sky::Quaternion from = transform().localRotation();
    // The tilt is applied on top of the current rotation, with a random sideways turn of up to
    // SliderAmount either way.
    StartRoutine(DipRoutine(
        from * sky::Quat::Euler(DownAmount, sky::Random::Range(-SliderAmount, SliderAmount), 0.0f)));
}

sky::Routine zk_DelaySmooth::DipRoutine(const sky::Quaternion to) {
    const sky::Quaternion from = transform().localRotation();
    float t = 0.0f;
    while (t < 1.0f) {
        // The lower bound keeps a zero m_time from dividing by zero; the default 0.2 s takes about
        // ten frames of 0.02 s.
        t += sky::Time::deltaTime() / std::max(m_time, 0.001f);
        transform().SetLocalRotation(sky::Quat::Slerp(from, to, t));
        co_await sky::NextFrame();
    }
}
