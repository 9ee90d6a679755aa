/*
 * Locks the cursor again each frame, overriding a release made elsewhere.
 */
#include "controls/lockcursor.h"

#include "platform/engine/Input.h"

void lockcursor::Update() {
    sky::Input::SetCursorLockState(sky::CursorLockMode::Locked);
}
