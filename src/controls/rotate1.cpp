#include "controls/rotate1.h"

#include "platform/engine/Input.h"
#include "platform/engine/Transform.h"

void rotate1::OnMouseDrag() {
    // A drag to the right turns the model's front to the left, a little per pixel.
    const float degrees = sky::Input::GetAxis("Mouse X") * rotSpeed * -0.017453292f;
    sky::Transform& t = transform();
    t.RotateAround(t.position(), {0.0f, 1.0f, 0.0f}, degrees);
}
