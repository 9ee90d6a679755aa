/*
 * Routes pointers to two sticks and a row of action buttons. A press is offered to the sticks
 * first, then to the buttons in table order, and the control that takes it keeps the pointer until
 * it lifts. Sticks remember their own pointer, while m_buttonPointers records which button holds
 * which. Buttons write to the InputState as they are pressed and released; the sticks write only
 * in Apply.
 */
#include "platform/touch/TouchControls.h"

namespace sky {

namespace {

// Action buttons: name, label, centre as fractions (x of the width, y of the height), radius as a
// fraction of the height.
struct ButtonPlace {
    const char* button;
    const char* label;
    float x;
    float y;
    float radius;
};

// Layout pairs entry i with m_buttons[i], so the constructor must build the buttons in this order.
constexpr ButtonPlace kButtons[] = {
    {"Fire", "Fire", 0.88f, 0.70f, 0.085f},     {"Jump", "Jump", 0.77f, 0.84f, 0.06f},
    {"Reload", "R", 0.78f, 0.60f, 0.05f},       {"Crouch", "C", 0.94f, 0.88f, 0.05f},
    {"Grenade", "G", 0.94f, 0.50f, 0.05f},      {"Scope", "Aim", 0.86f, 0.46f, 0.05f},
    {"Cover", "Cov", 0.70f, 0.72f, 0.05f},      {"Run", "Run", 0.64f, 0.45f, 0.05f},
    {"Switch", "Gun", 0.94f, 0.30f, 0.05f},     {"Knife", "Knife", 0.84f, 0.26f, 0.045f},
    {"FireMode", "Mode", 0.74f, 0.34f, 0.045f},
};

}  // namespace

TouchControls::TouchControls() {
    // Layout and SetScale find the movement stick at front() and the look stick at back(), so the
    // order matters.
    m_joysticks.emplace_back("Horizontal", "Vertical");
    m_joysticks.emplace_back("Mouse X", "Mouse Y");
    m_joysticks.back().SetScale(kLookScale);
    for (const ButtonPlace& place : kButtons) {
        m_buttons.emplace_back(place.button, place.label);
    }
    // Gives every control a place before the first real size is known: "Fire" lands at (1126.4,
    // 504) with radius 61.2.
    Layout(Vector2{1280.0f, 720.0f});
}

void TouchControls::Layout(const Vector2& screenSize) {
    const float height = screenSize.y;
    m_joysticks.front().SetPlacement(Vector2{screenSize.x * kStickX, height * kStickY},
                                     height * kStickRadius);
    m_joysticks.back().SetPlacement(Vector2{screenSize.x * kLookStickX, height * kLookStickY},
                                    height * kLookStickRadius);
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        const ButtonPlace& place = kButtons[i];
        m_buttons[i].SetPlacement(Vector2{screenSize.x * place.x, height * place.y}, height * place.radius);
    }
}

bool TouchControls::PointerDown(const int pointerId, const Vector2& point, InputState& input) {
    for (VirtualJoystick& stick : m_joysticks) {
        if (stick.Press(pointerId, point)) {
            return true;
        }
    }
    for (std::size_t i = 0; i < m_buttons.size(); ++i) {
        if (m_buttons[i].Press(pointerId, point, input)) {
            m_buttonPointers[pointerId] = i;
            return true;
        }
    }
    return false;
}

bool TouchControls::PointerMove(const int pointerId, const Vector2& point) {
    // A button ignores movement, but its pointer still counts as taken, so the drag does not leak
    // into the rest of the interface.
    bool taken = m_buttonPointers.count(pointerId) > 0;
    for (VirtualJoystick& stick : m_joysticks) {
        // The call stands left of the || so that it runs even when `taken` is already true.
        taken = stick.Move(pointerId, point) || taken;
    }
    return taken;
}

bool TouchControls::PointerUp(const int pointerId, InputState& input) {
    bool taken = false;
    for (VirtualJoystick& stick : m_joysticks) {
        taken = stick.Release(pointerId) || taken;
    }
    const auto it = m_buttonPointers.find(pointerId);
    if (it != m_buttonPointers.end()) {
        m_buttons[it->second].Release(pointerId, input);
        m_buttonPointers.erase(it);
        taken = true;
    }
    return taken;
}

void TouchControls::ReleaseAll(InputState& input) {
    // PointerUp erases the entry it is given, so the map shrinks each time and the loop ends.
    while (!m_buttonPointers.empty()) {
        PointerUp(m_buttonPointers.begin()->first, input);
    }
    for (VirtualJoystick& stick : m_joysticks) {
        stick.Cancel();
    }
}

void TouchControls::Apply(InputState& input) {
    for (VirtualJoystick& stick : m_joysticks) {
        stick.Apply(input);
    }
}

}  // namespace sky
