/*
 * Answers each question by joining a physical binding with a named button, and keeps no state
 * between calls. The Down queries tell of the press itself and the Held ones of the time it lasts.
 * Only GameplayActive looks at the cursor lock, so a caller must check it before acting on the
 * other answers.
 */
#include "controls/PlayerInput.h"

#include "platform/engine/Input.h"

using sky::Input;
using sky::KeyCode;

bool PlayerInput::GameplayActive() {
    return Input::cursorLockState() == sky::CursorLockMode::Locked;
}

bool PlayerInput::FireDown() {
    return Input::GetMouseButtonDown(0) || Input::GetButtonDown(kFireButton);
}

bool PlayerInput::FireHeld() {
    return Input::GetMouseButton(0) || Input::GetButton(kFireButton);
}

bool PlayerInput::AimHeld() {
    return Input::GetButton("Fire2") || Input::GetButton(kAimButton);
}

bool PlayerInput::ReloadDown() {
    return Input::GetKeyDown(KeyCode::R) || Input::GetButtonDown(kReloadButton);
}

bool PlayerInput::JumpDown() {
    return Input::GetKeyDown(KeyCode::Space) || Input::GetButtonDown(kJumpButton);
}

bool PlayerInput::CrouchDown() {
    return Input::GetKeyDown(KeyCode::C) || Input::GetButtonDown(kCrouchButton);
}

bool PlayerInput::RunHeld() {
    return Input::GetKey(KeyCode::LeftShift) || Input::GetButton(kRunButton);
}

bool PlayerInput::KnifeDown() {
    return Input::GetKeyDown(KeyCode::V) || Input::GetButtonDown(kKnifeButton);
}

bool PlayerInput::FireModeDown() {
    return Input::GetKeyDown(KeyCode::B) || Input::GetButtonDown(kFireModeButton);
}

int PlayerInput::SlotKeyDown() {
    // Tested first, so the grenade button wins over a digit key pressed in the same frame.
    if (Input::GetButtonDown(kGrenadeButton)) {
        return 2;
    }
    constexpr KeyCode kSlots[] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3, KeyCode::Alpha4};
    // The lowest digit wins: 2 and 4 pressed together give slot 1.
    for (int slot = 0; slot < 4; ++slot) {
        if (Input::GetKeyDown(kSlots[slot])) {
            return slot;
        }
    }
    return -1;
}

int PlayerInput::SwitchStep() {
    const float scroll = Input::GetAxis("Mouse ScrollWheel");
    // The switch button outranks a backward scroll in the same frame.
    if (scroll > 0.0f || Input::GetButtonDown(kSwitchButton)) {
        return 1;
    }
    return scroll < 0.0f ? -1 : 0;
}
