/*
 * Converts between key codes, their text and mouse button numbers. One name table, ordered like
 * the enumeration, serves both directions: turning a code into text indexes it, and turning text
 * into a code scans it and casts the matching position back. Input with no match yields None
 * rather than an error.
 */
#include "platform/engine/KeyCode.h"

#include <array>

namespace sky {

namespace {

// Indexed by the enumerator's value.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
    "None",
    "A",
    "B",
    "C",
    "D",
    "E",
    "F",
    "G",
    "H",
    "I",
    "J",
    "K",
    "L",
    "M",
    "N",
    "O",
    "P",
    "Q",
    "R",
    "S",
    "T",
    "U",
    "V",
    "W",
    "X",
    "Y",
    "Z",
    "Alpha0",
    "Alpha1",
    "Alpha2",
    "Alpha3",
    "Alpha4",
    "Alpha5",
    "Alpha6",
    "Alpha7",
    "Alpha8",
    "Alpha9",
    "Space",
    "Return",
    "Escape",
    "Tab",
    "Backspace",
    "Delete",
    "LeftShift",
    "RightShift",
    "LeftControl",
    "RightControl",
    "LeftAlt",
    "RightAlt",
    "UpArrow",
    "DownArrow",
    "LeftArrow",
    "RightArrow",
    "KeypadEnter",
    "Home",
    "End",
    "PageUp",
    "PageDown",
    "Mouse0",
    "Mouse1",
    "Mouse2",
    "F1",
    "F2",
    "F3",
    "F4",
    "F5",
    "F6",
    "F7",
    "F8",
    "F9",
    "F10",
    "F11",
    "F12",
};

// ASCII only, and independent of the process locale.
char AsciiLower(const char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualIgnoringCase(const std::string_view a, const std::string_view b) {
    // Unequal lengths settle it at once and keep the loop's index inside both views.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) {
            return false;
        }
    }
    return true;
}

}  // namespace

KeyCode KeyCodeFromName(const std::string_view name) {
    // Starts at 1 because slot 0 is "None", which is also the fallback. "alpha1" matches slot 28
    // and returns Alpha1.
    for (std::size_t i = 1; i < kNames.size(); ++i) {
        if (EqualIgnoringCase(kNames[i], name)) {
            return static_cast<KeyCode>(i);
        }
    }
    return KeyCode::None;
}

std::string_view KeyCodeName(const KeyCode key) {
    const auto index = static_cast<std::size_t>(key);
    // A code cast from an arbitrary number can lie past the table.
    if (index >= kNames.size()) {
        return kNames[0];
    }
    return kNames[index];
}

KeyCode MouseButtonKey(const int button) {
    if (button < 0 || button > 2) {
        return KeyCode::None;
    }
    // Relies on the three mouse enumerators being adjacent: button 2 gives Mouse0 + 2, which is
    // Mouse2.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

}  // namespace sky
