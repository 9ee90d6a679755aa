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
    if (LockAtStart && IsLocal()) {
        Lock(true);
    }
}

void MouseLock::Update() {
    if (!IsLocal()) {
        return;
    }
    if (Input::GetKeyDown(KeyCode::Escape)) {
        Lock(false);
    } else if (Input::GetMouseButtonDown(0) && Input::cursorLockState() != CursorLockMode::Locked) {
        Lock(true);
    }
}

}  // namespace sky
