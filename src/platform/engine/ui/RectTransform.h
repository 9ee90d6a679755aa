#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/ui/UiTypes.h"

namespace sky {

class GameObject;

// The 2D layout of an interface object, beside its Transform. Anchors are fractions of the parent's
// rectangle (the nearest ancestor with a RectTransform, or the root canvas); the pivot is a fraction
// of this rectangle; the anchored position moves the pivot away from the anchors' reference point;
// the size delta is the size beyond the anchors' span. With both anchors at one point the size delta
// is the size itself. Rectangles are in canvas units, y up, from the root canvas's lower-left corner.
class RectTransform final : public Component {
public:
    RectTransform() = default;

    // The object's RectTransform, added when it has none.
    static RectTransform& Of(GameObject& object);

    const Vector2& anchorMin() const { return m_anchorMin; }
    void SetAnchorMin(const Vector2& anchor) { m_anchorMin = anchor; }
    const Vector2& anchorMax() const { return m_anchorMax; }
    void SetAnchorMax(const Vector2& anchor) { m_anchorMax = anchor; }
    void SetAnchors(const Vector2& min, const Vector2& max) {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    const Vector2& anchoredPosition() const { return m_anchoredPosition; }
    void SetAnchoredPosition(const Vector2& position) { m_anchoredPosition = position; }
    const Vector2& sizeDelta() const { return m_sizeDelta; }
    void SetSizeDelta(const Vector2& size) { m_sizeDelta = size; }
    const Vector2& pivot() const { return m_pivot; }
    void SetPivot(const Vector2& pivot) { m_pivot = pivot; }

    // Offsets of the lower-left and upper-right corners from their anchors.
    Vector2 offsetMin() const;
    void SetOffsetMin(const Vector2& offset);
    Vector2 offsetMax() const;
    void SetOffsetMax(const Vector2& offset);

    // The rectangle relative to the pivot.
    UiRect rect() const;
    // The rectangle in canvas units.
    UiRect canvasRect() const;
    // The rectangle in screen pixels (y up from the bottom), through the root canvas's scale.
    UiRect screenRect() const;
    // The rectangle this one is anchored in.
    UiRect parentRect() const;

    std::string TypeName() const override { return "RectTransform"; }
    void WriteState(nlohmann::json& out) const override;

private:
    Vector2 m_anchorMin{0.5f, 0.5f};
    Vector2 m_anchorMax{0.5f, 0.5f};
    Vector2 m_anchoredPosition{0.0f, 0.0f};
    Vector2 m_sizeDelta{100.0f, 100.0f};
    Vector2 m_pivot{0.5f, 0.5f};
};

}  // namespace sky
