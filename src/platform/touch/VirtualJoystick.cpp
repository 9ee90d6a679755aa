/*
 * Turns a pointer's drag into a value within the unit circle and writes it to two named axes.
 * Press and Move send the point through ValueAt to SetValue, which also keeps the furthest value
 * since the last Apply. Release and Cancel zero the value but leave that peak for Apply to show
 * once.
 */
#include "platform/touch/VirtualJoystick.h"

#include <glm/geometric.hpp>

#include "platform/engine/InputState.h"

namespace sky {

namespace {

// Presses this much beyond the base's radius still grab the stick.
constexpr float kGrabMargin = 1.25f;

}  // namespace

VirtualJoystick::VirtualJoystick(std::string horizontalAxis, std::string verticalAxis)
    : m_horizontalAxis(std::move(horizontalAxis)), m_verticalAxis(std::move(verticalAxis)) {}

void VirtualJoystick::SetPlacement(const Vector2& center, const float radius) {
    m_center = center;
    // ValueAt divides by the radius, so it must stay above zero.
    m_radius = radius > 1.0f ? radius : 1.0f;
}

bool VirtualJoystick::Contains(const Vector2& point) const {
    return glm::length(point - m_center) <= m_radius * kGrabMargin;
}

bool VirtualJoystick::Press(const int pointerId, const Vector2& point) {
    if (held() || !Contains(point)) {
        return false;
    }
    m_pointerId = pointerId;
    SetValue(ValueAt(point));
    return true;
}

bool VirtualJoystick::Move(const int pointerId, const Vector2& point) {
    if (!held() || pointerId != m_pointerId) {
        return false;
    }
    SetValue(ValueAt(point));
    return true;
}

bool VirtualJoystick::Release(const int pointerId) {
    if (!held() || pointerId != m_pointerId) {
        return false;
    }
    m_pointerId = -1;
    SetValue(Vector2{0.0f});
    return true;
}

void VirtualJoystick::Cancel() {
    m_pointerId = -1;
    SetValue(Vector2{0.0f});
}

Vector2 VirtualJoystick::knobPosition() const {
    // Screen y grows downwards; the value's y grows upwards.
    return m_center + Vector2{m_value.x, -m_value.y} * m_radius;
}

void VirtualJoystick::Apply(InputState& input) {
    // A stick pulled to 0.9 and back to 0.4 within one frame writes 0.9 now and 0.4 in the next
    // frame.
    const Vector2 shown = glm::length(m_peak) > glm::length(m_value) ? m_peak : m_value;
    input.SetAxis(m_horizontalAxis, shown.x * m_scale);
    input.SetAxis(m_verticalAxis, shown.y * m_scale);
    // Only what happens from now on counts for the next frame's peak.
    m_peak = Vector2{0.0f};
}

Vector2 VirtualJoystick::ValueAt(const Vector2& point) const {
    // With centre (100, 100) and radius 80, the point (100, 60) gives (0, -0.5), which the flip
    // turns into (0, 0.5).
    Vector2 offset = (point - m_center) / m_radius;
    offset.y = -offset.y;
    const float length = glm::length(offset);
    if (length < m_deadZone) {
        return Vector2{0.0f};
    }
    // Past the rim the direction is kept and only the length is cut to 1.
    return length > 1.0f ? offset / length : offset;
}

void VirtualJoystick::SetValue(const Vector2& value) {
    m_value = value;
    if (glm::length(value) > glm::length(m_peak)) {
        m_peak = value;
    }
}

}  // namespace sky
