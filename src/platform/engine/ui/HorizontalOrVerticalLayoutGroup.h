#pragma once

#include "platform/engine/ui/LayoutGroup.h"

namespace sky {

// Children in one row or column, `spacing` apart, aligned as a block by the child alignment. A child
// keeps its own size unless the group controls it: across the line a controlled child fills the
// inner size, along it controlled children share the inner size equally.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing() const { return m_spacing; }
    void SetSpacing(float spacing) { m_spacing = spacing; }
    bool childControlWidth() const { return m_controlWidth; }
    void SetChildControlWidth(bool control) { m_controlWidth = control; }
    bool childControlHeight() const { return m_controlHeight; }
    void SetChildControlHeight(bool control) { m_controlHeight = control; }
    // Last sibling first.
    bool reverseArrangement() const { return m_reverse; }
    void SetReverseArrangement(bool reverse) { m_reverse = reverse; }

protected:
    HorizontalOrVerticalLayoutGroup() = default;
    HorizontalOrVerticalLayoutGroup(const HorizontalOrVerticalLayoutGroup&) = default;

    void LayOutAlong(bool vertical);

private:
    float m_spacing = 0.0f;
    bool m_controlWidth = false;
    bool m_controlHeight = false;
    bool m_reverse = false;
};

// Children top to bottom.
class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    VerticalLayoutGroup() = default;
    void SetLayout() override { LayOutAlong(true); }
    std::string TypeName() const override { return "VerticalLayoutGroup"; }
};

// Children left to right.
class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
public:
    HorizontalLayoutGroup() = default;
    void SetLayout() override { LayOutAlong(false); }
    std::string TypeName() const override { return "HorizontalLayoutGroup"; }
};

}  // namespace sky
