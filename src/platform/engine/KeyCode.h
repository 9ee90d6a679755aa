#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace sky {

// The keys and mouse buttons the game reads. The names of the enumerators are also their text in
// scripts, bindings and the settings file ("Space", "Alpha1", "LeftShift", "Mouse0").
enum class KeyCode : std::uint8_t {
    None,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Space,
    Return,
    Escape,
    Tab,
    Backspace,
    Delete,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    LeftAlt,
    RightAlt,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    KeypadEnter,
    Home,
    End,
    PageUp,
    PageDown,
    Mouse0,
    Mouse1,
    Mouse2,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
};

// One past the last enumerator: keep F12 last when adding keys.
inline constexpr std::size_t kKeyCodeCount = static_cast<std::size_t>(KeyCode::F12) + 1;

// The key of a name, matched without regard to case; KeyCode::None for a name that is no key.
KeyCode KeyCodeFromName(std::string_view name);
// The name of a key, "None" for KeyCode::None and for values outside the enumeration.
std::string_view KeyCodeName(KeyCode key);
// Mouse0 to Mouse2 for buttons 0 to 2, KeyCode::None for any other button number.
KeyCode MouseButtonKey(int button);

}  // namespace sky
