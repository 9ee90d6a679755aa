/*
 * Flies an object from keyboard and mouse input while no other on-screen camera exists. Start
 * takes the pitch and yaw from the object's rotation; each Update first asks TakeTurn whether this
 * camera is the view, then turns, then moves along the new axes.
 */
#include "content/island/IslandFlyCamera.h"

#include <algorithm>

#include "platform/engine/Input.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

namespace content {

void IslandFlyCamera::Start() {
    const sky::Vector3 angles = sky::Quat::EulerAngles(transform().rotation());
    // Shifts the pitch to a signed range so the clamp in Update works: 350 becomes -10, not 89.
    m_pitch = angles.x > 180.0f ? angles.x - 360.0f : angles.x;
    m_yaw = angles.y;
}

bool IslandFlyCamera::TakeTurn() {
    sky::Camera* own = gameObject().GetComponent<sky::Camera>();
    // Without a camera of its own there is nothing to switch, and the object still flies.
    if (own == nullptr) {
        return true;
    }
    bool others = false;
    for (const sky::Camera* camera : sky::Camera::allCameras()) {
        // Cameras that draw into a texture don't count, as they don't cover the screen.
        others = others || (camera != own && !camera->targetTexture());
    }
    own->SetEnabled(!others);
    return !others;
}

void IslandFlyCamera::Update() {
    if (!TakeTurn()) {
        return;
    }
    using sky::Input;
    using sky::KeyCode;
    const bool looking = Input::GetMouseButton(0) || Input::GetMouseButton(1) ||
                         Input::cursorLockState() == sky::CursorLockMode::Locked;
    if (looking) {
        m_yaw += Input::GetAxisRaw("Mouse X") * turnRate;
        m_pitch = std::clamp(m_pitch - Input::GetAxisRaw("Mouse Y") * turnRate, -89.0f, 89.0f);
        transform().SetRotation(sky::Quat::Euler(m_pitch, m_yaw, 0.0f));
    }
    sky::Vector3 move{0.0f};
    const auto held = [](const KeyCode a, const KeyCode b) { return Input::GetKey(a) || Input::GetKey(b); };
    if (held(KeyCode::W, KeyCode::UpArrow)) {
        move += transform().forward();
    }
    if (held(KeyCode::S, KeyCode::DownArrow)) {
        move -= transform().forward();
    }
    if (held(KeyCode::D, KeyCode::RightArrow)) {
        move += transform().right();
    }
    if (held(KeyCode::A, KeyCode::LeftArrow)) {
        move -= transform().right();
    }
    if (Input::GetKey(KeyCode::E)) {
        move += sky::Vec3::up;
    }
    if (Input::GetKey(KeyCode::Q)) {
        move -= sky::Vec3::up;
    }
    // Opposite keys cancel to a zero vector, which normalize would turn into NaN.
    if (glm::length(move) < 1e-4f) {
        return;
    }
    const bool fast = Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift);
    // Normalizing keeps diagonal flight at the same speed, and unscaled time keeps it independent
    // of the game's time scale.
    transform().SetPosition(transform().position() + glm::normalize(move) * ((fast ? fastSpeed : speed) *
                                                                             sky::Time::unscaledDeltaTime()));
}

}  // namespace content
