/*
 * Works out where an interface rectangle lies from its anchors, pivot, anchored position and size
 * delta. canvasRect asks parentRect, which asks the nearest ancestor's canvasRect, and so on up to
 * a root canvas or the screen. Nothing is cached, so each call reflects the current values of the
 * whole chain.
 */
#include "platform/engine/ui/RectTransform.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"

namespace sky {

RectTransform& RectTransform::Of(GameObject& object) {
    if (RectTransform* existing = object.GetComponent<RectTransform>()) {
        return *existing;
    }
    return object.AddComponent<RectTransform>();
}

Vector2 RectTransform::offsetMin() const {
    return m_anchoredPosition - m_sizeDelta * m_pivot;
}

// Moves the low corner and leaves offsetMax where it was. In one dimension, with size 100, pivot
// 0.5 and position 0, changing the offset from -50 to -30 gives size 80 and position 10, and the
// high edge stays at 50.
void RectTransform::SetOffsetMin(const Vector2& offset) {
    const Vector2 delta = offset - offsetMin();
    m_sizeDelta -= delta;
    m_anchoredPosition += delta * (Vector2(1.0f) - m_pivot);
}

Vector2 RectTransform::offsetMax() const {
    return m_anchoredPosition + m_sizeDelta * (Vector2(1.0f) - m_pivot);
}

// The counterpart of SetOffsetMin: the pivot's share of the growth goes into the position, which
// holds offsetMin still.
void RectTransform::SetOffsetMax(const Vector2& offset) {
    const Vector2 delta = offset - offsetMax();
    m_sizeDelta += delta;
    m_anchoredPosition += delta * m_pivot;
}

// The same size as canvasRect, but measured from the pivot as origin.
UiRect RectTransform::rect() const {
    const UiRect inCanvas = canvasRect();
    return UiRect{-m_pivot.x * inCanvas.width, -m_pivot.y * inCanvas.height, inCanvas.width, inCanvas.height};
}

UiRect RectTransform::parentRect() const {
    // Ancestors without a RectTransform are passed over.
    for (const Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (const RectTransform* parent = t->gameObject().GetComponent<RectTransform>()) {
            return parent->canvasRect();
        }
    }
    // Outside every canvas: the screen at scale 1.
    const ScreenState& screen = app().Service<ScreenState>();
    return UiRect{0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())};
}

UiRect RectTransform::canvasRect() const {
    if (const Canvas* canvas = gameObject().GetComponent<Canvas>();
        canvas != nullptr && canvas->isRootCanvas()) {
        if (canvas->renderMode() != RenderMode::WorldSpace) {
            return canvas->rootRect();
        }
        // A world-space root takes its size from its own size delta and puts its pivot at the
        // origin.
        return UiRect{-m_pivot.x * m_sizeDelta.x, -m_pivot.y * m_sizeDelta.y, m_sizeDelta.x, m_sizeDelta.y};
    }
    const UiRect parent = parentRect();
    const Vector2 anchorLow = parent.min() + parent.size() * m_anchorMin;
    const Vector2 anchorHigh = parent.min() + parent.size() * m_anchorMax;
    // The size delta adds to the anchor span. In a parent 200 wide starting at 0, anchors 0 and 1,
    // delta -20, pivot 0.5 and position 0 give a width of 180 starting at 10.
    const Vector2 size = anchorHigh - anchorLow + m_sizeDelta;
    const Vector2 pivotAt = anchorLow + (anchorHigh - anchorLow) * m_pivot + m_anchoredPosition;
    const Vector2 low = pivotAt - size * m_pivot;
    return UiRect{low.x, low.y, size.x, size.y};
}

UiRect RectTransform::screenRect() const {
    const UiRect r = canvasRect();
    const Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
    const float scale = canvas != nullptr ? canvas->rootCanvas().scaleFactor() : 1.0f;
    return UiRect{r.x * scale, r.y * scale, r.width * scale, r.height * scale};
}

void RectTransform::WriteState(nlohmann::json& out) const {
    const UiRect r = canvasRect();
    out["anchoredPosition"] = {m_anchoredPosition.x, m_anchoredPosition.y};
    out["sizeDelta"] = {m_sizeDelta.x, m_sizeDelta.y};
    out["rect"] = {r.x, r.y, r.width, r.height};
}

}  // namespace sky
