#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/ui/UiTypes.h"

namespace sky {

class RectTransform;

// Places the active children of its object (those with a RectTransform) in sibling order. A placed
// child is anchored at the group's upper-left corner; its position and size are the group's to set.
class LayoutGroup : public Behaviour {
public:
    const RectOffset& padding() const { return m_padding; }
    void SetPadding(const RectOffset& padding) { m_padding = padding; }
    TextAnchor childAlignment() const { return m_childAlignment; }
    void SetChildAlignment(TextAnchor alignment) { m_childAlignment = alignment; }

    // Places the children now; the interface also does it once a frame (Canvas::ForceUpdateCanvases).
    virtual void SetLayout() = 0;

    void OnEnable() override;
    void OnDisable() override;

protected:
    LayoutGroup() = default;
    LayoutGroup(const LayoutGroup&) = default;

    // The children to place, in sibling order.
    std::vector<RectTransform*> LayoutChildren();
    // The group's own size in canvas units.
    Vector2 GroupSize() const;
    // Puts `child` at (x, y) from the group's upper-left corner, y counted downwards, with `size`.
    static void PlaceChild(RectTransform& child, float x, float y, const Vector2& size);

private:
    RectOffset m_padding;
    TextAnchor m_childAlignment = TextAnchor::UpperLeft;
};

}  // namespace sky
