#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

namespace sky {

class InputState;

// A round on-screen button that holds a named input button while a pointer presses it. Positions are
// window pixels with y counted from the top. A pointer that slides off keeps the button held until
// it lifts, as a thumb on glass drifts.
class TouchButton {
public:
    explicit TouchButton(std::string button, std::string label = {});

    const std::string& button() const { return m_button; }
    const std::string& label() const { return m_label; }

    void SetPlacement(const Vector2& center, float radius);
    const Vector2& center() const { return m_center; }
    float radius() const { return m_radius; }

    bool Contains(const Vector2& point) const;
    // Each returns whether the button took the pointer.
    bool Press(int pointerId, const Vector2& point, InputState& input);
    bool Release(int pointerId, InputState& input);
    bool held() const { return m_pointerId >= 0; }

private:
    std::string m_button;
    std::string m_label;
    Vector2 m_center{0.0f};
    float m_radius = 40.0f;
    int m_pointerId = -1;
};

}  // namespace sky
