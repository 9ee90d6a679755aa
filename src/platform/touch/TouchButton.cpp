/*
 * Lets one pointer at a time hold a round button and mirrors that hold into a named button of the
 * InputState.
 */
#include "platform/touch/TouchButton.h"

#include <glm/geometric.hpp>

#include "platform/engine/InputState.h"

namespace sky {

// m_button is declared before m_label, so it is already filled when an empty label falls back to
// it.
TouchButton::TouchButton(std::string button, std::string label)
    : m_button(std::move(button)), m_label(label.empty() ? m_button : std::move(label)) {}

void TouchButton::SetPlacement(const Vector2& center, const float radius) {
    m_center = center;
    m_radius = radius > 1.0f ? radius : 1.0f;
}

bool TouchButton::Contains(const Vector2& point) const {
    return glm::length(point - m_center) <= m_radius;
}

bool TouchButton::Press(const int pointerId, const Vector2& point, InputState& input) {
    // A second finger is refused, so only the first one's lift ends the hold.
    if (held() || !Contains(point)) {
        return false;
    }
    m_pointerId = pointerId;
    input.SetButton(m_button, true);
    return true;
}

bool TouchButton::Release(const int pointerId, InputState& input) {
    if (!held() || pointerId != m_pointerId) {
        return false;
    }
    m_pointerId = -1;
    input.SetButton(m_button, false);
    return true;
}

}  // namespace sky
