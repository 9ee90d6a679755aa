#pragma once

#include <map>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/touch/TouchButton.h"
#include "platform/touch/VirtualJoystick.h"

namespace sky {

class InputState;

// The on-screen controls of a touch screen, also usable with a mouse (pointer 0): a movement stick on
// the left feeding "Horizontal" and "Vertical", a look stick on the right feeding "Mouse X" and
// "Mouse Y", and action buttons round it. Each pointer (a finger
// or the mouse) belongs to the control it first pressed, so a thumb on the stick and another on "Fire"
// work at once. Positions are window pixels with y counted from the top.
class TouchControls {
public:
    // The stick's centre and radius as fractions of the screen: x of the width, y and radius of the
    // height. Tests aim at it with these.
    static constexpr float kStickX = 0.16f;
    static constexpr float kStickY = 0.72f;
    static constexpr float kStickRadius = 0.13f;
    static constexpr float kLookStickX = 0.64f;
    static constexpr float kLookStickY = 0.70f;
    static constexpr float kLookStickRadius = 0.12f;
    // A full look deflection reads as this much "Mouse X" / "Mouse Y" a frame.
    static constexpr float kLookScale = 0.6f;

    // The default layout.
    TouchControls();

    // Places every control for a screen of this size in pixels.
    void Layout(const Vector2& screenSize);

    // Each returns whether a control took the pointer; one that did not belongs to the rest of the
    // interface.
    bool PointerDown(int pointerId, const Vector2& point, InputState& input);
    bool PointerMove(int pointerId, const Vector2& point);
    bool PointerUp(int pointerId, InputState& input);
    // Releases every pointer (the window lost focus).
    void ReleaseAll(InputState& input);

    // Writes the sticks' axes for the frame about to run.
    void Apply(InputState& input);

    const std::vector<VirtualJoystick>& joysticks() const { return m_joysticks; }
    const std::vector<TouchButton>& buttons() const { return m_buttons; }

private:
    std::vector<VirtualJoystick> m_joysticks;
    std::vector<TouchButton> m_buttons;
    // Pointers held by a button, by pointer id: the button's index.
    std::map<int, std::size_t> m_buttonPointers;
};

}  // namespace sky
