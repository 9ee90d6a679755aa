#pragma once

#include <string>

#include "controls/MouseLook.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

// A free camera for watching a match: W A S D move it in the view's plane, E and Q up and down, Shift
// doubles the speed, and the look axes turn it (yaw and pitch on the one transform, with the look's
// sensitivities and inverted axes).
class zk_SpectatorCamera final : public sky::Behaviour {
public:
    int speed = 20;
    MouseLook m_MouseLook;

    sky::Transform& Transform();
    sky::Camera* UseCamera();

    void Awake() override;
    void Update() override;
    void LateUpdate() override;

    std::string TypeName() const override { return "zk_SpectatorCamera"; }

private:
    sky::Ref<sky::Transform> m_transform;
    sky::Ref<sky::Camera> m_camera;
    float m_yaw = 0.0f;
    float m_pitch = 0.0f;
};
