/*
 * Translates SDL key codes into the engine's key codes and fills in default keys for buttons that
 * have none. Letters, digits and function keys are mapped by their offset within a range, and the
 * rest through a switch.
 */
#include "platform/render/SdlKeys.h"

#include <SDL.h>

#include "platform/engine/InputState.h"

namespace sky {

KeyCode KeyCodeFromSdl(const int key) {
    // Needs KeyCode to number A to Z consecutively, as SDL does: SDLK_c is SDLK_a + 2, so it
    // becomes KeyCode::A + 2. The digit and function key ranges below rest on the same rule, so
    // reordering the enum would silently remap keys.
    if (key >= SDLK_a && key <= SDLK_z) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    }
    // Stops at F12 because SDL's codes for F13 and up do not follow on from it; those keys end as
    // None.
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_KP_ENTER:
            return KeyCode::KeypadEnter;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        default:
            return KeyCode::None;
    }
}

void BindGameButtons(InputState& input) {
    struct Default {
        const char* button;
        KeyCode key;
    };
    static constexpr Default kDefaults[] = {
        {"Fire", KeyCode::Mouse0}, {"Melee", KeyCode::V},       {"Zoom", KeyCode::Z},
        {"Block", KeyCode::Q},     {"Scope", KeyCode::Mouse1},  {"Reload", KeyCode::R},
        {"Grenade", KeyCode::G},   {"Run", KeyCode::LeftShift}, {"Crouch", KeyCode::C},
    };
    for (const Default& entry : kDefaults) {
        // One existing binding is enough to skip a button's default, so this has to run after the
        // other bindings are in place.
        if (input.Bindings(entry.button).empty()) {
            input.Bind(entry.button, entry.key);
        }
    }
}

}  // namespace sky
