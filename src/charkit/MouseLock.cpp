/*
 * Keeps a wanted cursor state and applies it again every frame, for the owned character only.
 * Input changes just the flag; Lock passes it on to the cursor.
 */
#include "charkit/MouseLock.h"

#include "charkit/CharacterMotor.h"
#include "platform/engine/Input.h"

namespace sky {

bool MouseLock::IsLocal() const {
    const CharacterMotor* character = Character.get();
    return character != nullptr && character->isOwner();
}

void MouseLock::Lock(const bool locked) {
    Input::SetCursorLockState(locked ? CursorLockMode::Locked : CursorLockMode::None);
    Input::SetCursorVisible(!locked);
}

void MouseLock::Start() {
    // Both flags must be true to begin locked; otherwise the cursor stays free until a click.
    _isLocked = _isLocked && LockAtStart;
    if (_isLocked && IsLocal()) {
        Lock(true);
    }
}

void MouseLock::LateUpdate() {
    if (!IsLocal()) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        _isLocked = false;
    }
    if (Input::GetMouseButtonDown(0)) {
        _isLocked = true;
    }
    Lock(_isLocked);
}

}  // namespace sky
