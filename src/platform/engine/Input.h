#pragma once

#include <string_view>

#include "platform/engine/InputState.h"

namespace sky {

// The game's static input calls. Each forwards to the input state of the current App (see InputState
// for the frame contract and the named buttons and axes).
class Input {
public:
    Input() = delete;

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static bool GetButton(std::string_view name);
    static bool GetButtonDown(std::string_view name);
    static bool GetButtonUp(std::string_view name);
    // No smoothing: GetAxis equals GetAxisRaw.
    static float GetAxis(std::string_view name);
    static float GetAxisRaw(std::string_view name);
    static Vector3 mousePosition();
    static Vector2 mouseScrollDelta();
    static bool anyKey();
    static bool anyKeyDown();

    static CursorLockMode cursorLockState();
    static void SetCursorLockState(CursorLockMode mode);
    static bool cursorVisible();
    static void SetCursorVisible(bool visible);
};

}  // namespace sky
