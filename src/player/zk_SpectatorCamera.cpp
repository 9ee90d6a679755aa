/*
 * Flies a free camera: Update moves it along the view's axes while keys are held, and LateUpdate
 * turns it with the mouse. Yaw and pitch are kept as running angles, seeded from the starting
 * rotation in Awake, and the rotation is rebuilt from them instead of being read back.
 */
#include "player/zk_SpectatorCamera.h"

#include <algorithm>

#include "controls/PlayerInput.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"

sky::Transform& zk_SpectatorCamera::Transform() {
    if (m_transform.get() == nullptr) {
        m_transform = transform();
    }
    return *m_transform.get();
}

sky::Camera* zk_SpectatorCamera::UseCamera() {
    if (m_camera.get() == nullptr) {
        m_camera = gameObject().GetComponent<sky::Camera>();
    }
    return m_camera.get();
}

void zk_SpectatorCamera::Awake() {
    m_MouseLook.Init(Transform(), Transform(), nullptr);
    const sky::Vector3 angles = Transform().eulerAngles();
    m_yaw = angles.y;
    // Euler angles may read 350 for a slight tilt; turning that into -10 keeps the later pitch
    // clamp from jumping to its maximum.
    m_pitch = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
}

void zk_SpectatorCamera::Update() {
    speed =
        sky::Input::GetKey(sky::KeyCode::LeftShift) || sky::Input::GetKey(sky::KeyCode::RightShift) ? 40 : 20;
    const sky::Camera* camera = UseCamera();
    const sky::Transform& view = camera != nullptr ? camera->transform() : Transform();
    const float step = static_cast<float>(speed) * sky::Time::deltaTime();
    sky::Transform& t = Transform();
    // Directions are copied before any movement, so all held keys use the same view axes. Opposite
    // keys cancel, and W with D adds both steps.
    const struct {
        sky::KeyCode key;
        sky::Vector3 direction;
    } moves[] = {
        {sky::KeyCode::A, -view.right()}, {sky::KeyCode::S, -view.forward()},
        {sky::KeyCode::D, view.right()},  {sky::KeyCode::W, view.forward()},
        {sky::KeyCode::E, view.up()},     {sky::KeyCode::Q, -view.up()},
    };
    for (const auto& move : moves) {
        if (sky::Input::GetKey(move.key)) {
            t.SetPosition(t.position() + move.direction * step);
        }
    }
}

void zk_SpectatorCamera::LateUpdate() {
    if (!PlayerInput::GameplayActive()) {
        return;
    }
    // Runs before XSensitivity and YSensitivity are read below.
    m_MouseLook.CalculateSensitivity();
    float yaw = sky::Input::GetAxis("Mouse X") * m_MouseLook.XSensitivity;
    float pitch = -sky::Input::GetAxis("Mouse Y") * m_MouseLook.YSensitivity;
    if (m_MouseLook.InvertHorizontal) {
        yaw = -yaw;
    }
    if (m_MouseLook.InvertVertical) {
        pitch = -pitch;
    }
    m_yaw += yaw;
    // The sum is clamped, not the mouse step, so pushing past a limit stores no excess to undo.
    m_pitch = std::clamp(m_pitch + pitch, m_MouseLook.MinimumX, m_MouseLook.MaximumX);
    Transform().SetRotation(sky::Quat::Euler(m_pitch, m_yaw, 0.0f));
}
