#pragma once

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace sky {

// A value in a range, moved by dragging a handle. The value is always clamped to [minValue,
// maxValue] and, with whole numbers on, rounded (halves to even). Changing the range or the whole-
// numbers flag clamps the current value again, raising the handler when that changes it.
class Slider : public Selectable {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Slider() = default;

    float value() const { return m_value; }
    // Raises onValueChanged with the new value when the clamped value differs from the current one.
    void SetValue(float value) { Set(value, true); }
    void SetValueWithoutNotify(float value) { Set(value, false); }
    float minValue() const { return m_minValue; }
    void SetMinValue(float min);
    float maxValue() const { return m_maxValue; }
    void SetMaxValue(float max);
    bool wholeNumbers() const { return m_wholeNumbers; }
    void SetWholeNumbers(bool whole);
    // The value as a fraction of the range (0 for an empty range).
    float normalizedValue() const;
    void SetNormalizedValue(float fraction);

    // Which end of the rectangle holds the minimum.
    Direction direction() const { return m_direction; }
    void SetDirection(Direction direction);

    // What shows the value: a fill stretched from the minimum's end to the value and a handle placed at
    // it, both laid out through their anchors (the fill's offsets and the handle's size are the
    // caller's). Either may be left out. They follow every change of value, range or direction.
    RectTransform* fillRect() const { return m_fillRect.get(); }
    void SetFillRect(RectTransform* rect);
    RectTransform* handleRect() const { return m_handleRect.get(); }
    void SetHandleRect(RectTransform* rect);

    UiValueEvent<float>& onValueChanged() { return m_onValueChanged; }

    // The player drags the handle to `value`; only when the player can use the slider. Returns
    // whether it moved the handle (it may still land on the current value).
    bool Slide(float value);
    // The player drags the handle to a point of the screen (pixels, y up from the bottom): the value
    // is the point's place along the slider's rectangle. Needs a RectTransform.
    bool SlideToScreenPoint(const Vector2& screenPoint);

    std::string TypeName() const override { return "Slider"; }
    void WriteState(nlohmann::json& out) const override;

private:
    float Clamp(float value) const;
    void Set(float value, bool notify);
    void UpdateVisuals();

    float m_minValue = 0.0f;
    float m_maxValue = 1.0f;
    bool m_wholeNumbers = false;
    Direction m_direction = Direction::LeftToRight;
    float m_value = 0.0f;
    Ref<RectTransform> m_fillRect;
    Ref<RectTransform> m_handleRect;
    UiValueEvent<float> m_onValueChanged;
};

}  // namespace sky
