/*
 * Lays children out in a single row or column with one routine for both directions. LayOutAlong
 * indexes vectors by axis, 0 for x and 1 for y, first measuring each child and the total length,
 * then placing them one after another through PlaceChild.
 */
#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "platform/engine/ui/RectTransform.h"

namespace sky {

void HorizontalOrVerticalLayoutGroup::LayOutAlong(bool vertical) {
    std::vector<RectTransform*> children = LayoutChildren();
    if (children.empty()) {
        return;
    }
    if (m_reverse) {
        std::reverse(children.begin(), children.end());
    }
    const int along = vertical ? 1 : 0;
    const int across = 1 - along;
    const RectOffset& pad = padding();
    const Vector2 inner = GroupSize() - Vector2(pad.horizontal(), pad.vertical());
    const bool controlAlong = vertical ? m_controlHeight : m_controlWidth;
    const bool controlAcross = vertical ? m_controlWidth : m_controlHeight;
    const auto count = static_cast<float>(children.size());
    // The gaps come off before the split: 320 wide with three children 10 apart gives 100 each.
    // Gaps wider than the inner size give 0, not a negative size.
    const float shared = std::max(0.0f, (inner[along] - m_spacing * (count - 1.0f)) / count);

    std::vector<Vector2> sizes;
    sizes.reserve(children.size());
    float total = m_spacing * (count - 1.0f);
    for (const RectTransform* child : children) {
        Vector2 size = child->sizeDelta();
        if (controlAlong) {
            size[along] = shared;
        }
        if (controlAcross) {
            size[across] = inner[across];
        }
        total += size[along];
        sizes.push_back(size);
    }

    // Fractions of the free space before the content: 0 at the top or left, 1 at the bottom or right.
    const Vector2 fraction(HorizontalFraction(childAlignment()), VerticalFraction(childAlignment()));
    const Vector2 lead(pad.left, pad.top);
    // The total must be known before the first child is placed. With 300 inside, 200 of content,
    // centred, and padding 10, the cursor starts at 60.
    float cursor = lead[along] + (inner[along] - total) * fraction[along];
    for (size_t i = 0; i < children.size(); ++i) {
        const Vector2& size = sizes[i];
        Vector2 at;
        at[along] = cursor;
        at[across] = lead[across] + (inner[across] - size[across]) * fraction[across];
        PlaceChild(*children[i], at.x, at.y, size);
        cursor += size[along] + m_spacing;
    }
}

}  // namespace sky
