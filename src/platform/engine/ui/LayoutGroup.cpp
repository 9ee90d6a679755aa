/*
 * Gives layout groups their shared parts: registration with the App's UiLayoutService while
 * enabled, the list of children to place, the group's size, and the conversion from top-left
 * coordinates to RectTransform values.
 */
#include "platform/engine/ui/LayoutGroup.h"

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/UiLayoutService.h"

namespace sky {

void LayoutGroup::OnEnable() {
    gameObject().world().app().Service<UiLayoutService>().Add(*this);
}

void LayoutGroup::OnDisable() {
    gameObject().world().app().Service<UiLayoutService>().Remove(*this);
}

std::vector<RectTransform*> LayoutGroup::LayoutChildren() {
    std::vector<RectTransform*> out;
    for (Transform* child : transform().children()) {
        if (!child->gameObject().activeSelf()) {
            continue;
        }
        if (RectTransform* rect = child->gameObject().GetComponent<RectTransform>()) {
            out.push_back(rect);
        }
    }
    return out;
}

Vector2 LayoutGroup::GroupSize() const {
    if (const RectTransform* own = gameObject().GetComponent<RectTransform>()) {
        return own->canvasRect().size();
    }
    // Without a RectTransform the group counts as having no size.
    return Vector2(0.0f);
}

void LayoutGroup::PlaceChild(RectTransform& child, float x, float y, const Vector2& size) {
    // Both anchors on one point make the size delta the child's actual size. Anchored y grows
    // upwards, hence the negation: a 100 by 40 child with a centred pivot at (10, 20) gets (60,
    // -40).
    child.SetAnchors(Vector2(0.0f, 1.0f), Vector2(0.0f, 1.0f));
    child.SetSizeDelta(size);
    const Vector2 pivot = child.pivot();
    child.SetAnchoredPosition(Vector2(x + size.x * pivot.x, -(y + size.y * (1.0f - pivot.y))));
}

}  // namespace sky
