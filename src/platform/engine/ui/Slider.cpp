/*
 * Keeps a number inside a range and mirrors it in the anchors of a fill and a handle. Every change
 * of the value ends in Set, which clamps it, stores it, lays out the visuals and only then raises
 * the event. Player input takes a longer path: a screen point becomes a fraction, the fraction a
 * value, and Slide lets it through only when the widget can be used.
 */
#include "platform/engine/ui/Slider.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/ui/RectTransform.h"

namespace sky {

void Slider::SetMinValue(float min) {
    if (min != m_minValue) {
        m_minValue = min;
        Set(m_value, true);
        UpdateVisuals();
    }
}

void Slider::SetMaxValue(float max) {
    if (max != m_maxValue) {
        m_maxValue = max;
        Set(m_value, true);
        // Set returns early when the old value still fits, yet its fraction of the range has
        // changed, so the layout is refreshed here as well. With the minimum at 0 and the value at
        // 1, raising the maximum from 1 to 2 moves the handle from 1.0 to 0.5.
        UpdateVisuals();
    }
}

void Slider::SetDirection(Direction direction) {
    m_direction = direction;
    UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
    m_fillRect = rect;
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    m_handleRect = rect;
    UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const bool horizontal = m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft;
    const bool reversed = m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom;
    const float at = reversed ? 1.0f - normalizedValue() : normalizedValue();
    const int axis = horizontal ? 0 : 1;
    // Only the edge facing away from the minimum's end moves. At a fraction of 0.25 running right
    // to left, `at` is 0.75 and the fill spans 0.75 to 1.
    if (RectTransform* fill = m_fillRect.get()) {
        Vector2 min(0.0f);
        Vector2 max(1.0f);
        (reversed ? min : max)[axis] = at;
        fill->SetAnchors(min, max);
    }
    if (RectTransform* handle = m_handleRect.get()) {
        Vector2 min(0.0f);
        Vector2 max(1.0f);
        min[axis] = at;
        max[axis] = at;
        handle->SetAnchors(min, max);
    }
}

void Slider::SetWholeNumbers(bool whole) {
    if (whole != m_wholeNumbers) {
        m_wholeNumbers = whole;
        Set(m_value, true);
    }
}

float Slider::normalizedValue() const {
    if (Mathf::Approximately(m_minValue, m_maxValue)) {
        return 0.0f;
    }
    return Mathf::InverseLerp(m_minValue, m_maxValue, m_value);
}

void Slider::SetNormalizedValue(float fraction) {
    SetValue(Mathf::Lerp(m_minValue, m_maxValue, fraction));
}

bool Slider::Slide(float value) {
    if (!BeginUse()) {
        return false;
    }
    SetValue(value);
    return true;
}

bool Slider::SlideToScreenPoint(const Vector2& screenPoint) {
    const RectTransform* rect = gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return false;
    }
    const UiRect area = rect->screenRect();
    const bool horizontal = m_direction == Direction::LeftToRight || m_direction == Direction::RightToLeft;
    const float length = horizontal ? area.width : area.height;
    // A rectangle without length would make the division below meaningless, so the drag is refused
    // before anything is selected.
    if (length <= 0.0f) {
        return false;
    }
    // Points beyond either end count as that end. With area.x 100 and width 200, a point at x 150
    // gives 0.25; right to left turns that into 0.75, which is 7.5 in a range of 0 to 10.
    float fraction =
        Mathf::Clamp01(horizontal ? (screenPoint.x - area.x) / length : (screenPoint.y - area.y) / length);
    if (m_direction == Direction::RightToLeft || m_direction == Direction::TopToBottom) {
        fraction = 1.0f - fraction;
    }
    return Slide(Mathf::Lerp(m_minValue, m_maxValue, fraction));
}

float Slider::Clamp(float value) const {
    // A NaN from a bad computation would stick to the slider for good; it keeps its range's low end.
    if (std::isnan(value)) {
        value = m_minValue;
    }
    float clamped = Mathf::Clamp(value, m_minValue, m_maxValue);
    if (m_wholeNumbers) {
        clamped = Mathf::Round(clamped);
    }
    return clamped;
}

void Slider::Set(float value, bool notify) {
    const float clamped = Clamp(value);
    // Besides sparing needless events, this ends the recursion when a handler sets the slider to
    // the value it already has.
    if (clamped == m_value) {
        return;
    }
    m_value = clamped;
    UpdateVisuals();
    if (notify) {
        m_onValueChanged.Invoke(*this, m_value);
    }
}

void Slider::WriteState(nlohmann::json& out) const {
    Selectable::WriteState(out);
    out["value"] = m_value;
    out["minValue"] = m_minValue;
    out["maxValue"] = m_maxValue;
}

}  // namespace sky
