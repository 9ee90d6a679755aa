#pragma once

#include <initializer_list>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/gui/Rect.h"

namespace sky {

// A size forced on an automatically laid out control or group.
struct GUILayoutOption {
    enum class Kind { Width, Height };
    Kind kind;
    float value;
};

// Automatic placement for the interface's layout calls. The layout pass records every group and
// control in call order with the size it needs; at the end of that pass the groups are arranged,
// and the frame's other passes, making the same calls in the same order, read the rectangles back.
//
// Groups stack their children without gaps: a vertical group gives each child its full width and
// the child's own height; a horizontal group gives each child its own width plus an equal share of
// the width left over, and its own height. Fixed widths and heights (options) are never stretched.
// Flexible spaces take the room left over along their group. An area is a group at a rectangle of its
// own that takes no room in the group around it.
class GuiLayoutState {
public:
    void BeginPass(bool layoutPass, const Rect& screen);
    // Closes groups left open and, after the layout pass, arranges everything recorded.
    void EndPass();

    Rect BeginArea(const Rect& area);
    Rect BeginGroup(bool horizontal, std::initializer_list<GUILayoutOption> options);
    void EndGroup();
    Rect Control(const Vector2& size, std::initializer_list<GUILayoutOption> options);
    Rect Space(float pixels);
    Rect FlexibleSpace();

private:
    enum class Kind { Group, Area, Control, Space };
    struct Node {
        Kind kind = Kind::Control;
        bool horizontal = false;
        bool stretchAlong = false;  // takes left-over room along its group's axis (flexible space)
        float fixedWidth = -1.0f;
        float fixedHeight = -1.0f;
        Vector2 size{0.0f};  // what it needs; for groups, measured from the children
        Rect rect;
        std::vector<int> children;
    };

    // In the layout pass, adds a node under the open group; later, takes the next recorded node.
    Rect Next(Node node);
    Vector2 Measure(int index);
    void Arrange(int index, const Rect& rect);
    bool CurrentGroupHorizontal() const;

    bool m_layoutPass = false;
    std::vector<Node> m_nodes;
    std::vector<int> m_open;
    std::size_t m_cursor = 0;
    bool m_mismatch = false;
};

}  // namespace sky
