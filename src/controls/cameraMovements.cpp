/*
 * Flies and turns its own object from the input axes, scaled by frame time so that movement does
 * not depend on the frame rate. The position is gathered from several inputs and written once,
 * before the turn, so a frame's flight follows the view it began with.
 */
#include "controls/cameraMovements.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"

void cameraMovements::Update() {
    const float dt = sky::Time::deltaTime();
    sky::Transform& t = transform();
    sky::Vector3 position = t.position();
    position += t.forward() * (sky::Input::GetAxis("Vertical") * speedKey * dt);
    position += t.right() * (sky::Input::GetAxis("Horizontal") * speedKey * dt);
    // Held together, rising and sinking cancel out.
    const float climb = speedKey / 5.0f * dt;
    if (sky::Input::GetKey(sky::KeyCode::Space)) {
        // At the default speed this is 10 units a second, along the world's up.
        position.y += climb;
    }
    if (sky::Input::GetKey(sky::KeyCode::LeftShift)) {
        position.y -= climb;
    }
    t.SetPosition(position);

    sky::Vector3 angles = t.eulerAngles();
    angles.y += sky::Input::GetAxis("Mouse X") * speedMouse * dt;
    angles.x -= sky::Input::GetAxis("Mouse Y") * speedMouse * dt;
    t.SetEulerAngles(angles);

    if (sky::Camera* camera = gameObject().GetComponent<sky::Camera>()) {
        // The wheel is a step, not a rate, hence no frame time: 0.1 narrows the view by 2 degrees.
        camera->SetFieldOfView(camera->fieldOfView() + sky::Input::GetAxis("Mouse ScrollWheel") * -20.0f);
    }
}
