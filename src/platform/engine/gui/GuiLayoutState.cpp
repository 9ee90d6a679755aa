/*
 * Records layout calls as a tree of nodes and gives the arranged rectangles back in later passes.
 * Next serves both: in the layout pass it appends a node under the innermost open group,
 * afterwards it steps a cursor through the same nodes. EndPass of the layout pass runs Measure
 * from the children up and then Arrange from the screen down, so rectangles are final only after
 * it. Nodes refer to each other by index because the vector may move them as it grows.
 */
#include "platform/engine/gui/GuiLayoutState.h"

#include <algorithm>

namespace sky {

namespace {

void ApplyOptions(float& fixedWidth, float& fixedHeight, std::initializer_list<GUILayoutOption> options) {
    for (const GUILayoutOption& o : options) {
        // Negative means "not fixed" in a node, so a negative option is clamped to 0 and still
        // counts as fixed. When a kind is given twice, the last one wins.
        const float value = std::max(0.0f, o.value);
        if (o.kind == GUILayoutOption::Kind::Width) {
            fixedWidth = value;
        } else {
            fixedHeight = value;
        }
    }
}

}  // namespace

void GuiLayoutState::BeginPass(bool layoutPass, const Rect& screen) {
    m_layoutPass = layoutPass;
    // Node 0 is the screen, which no call asks for, so reading back starts at 1.
    m_cursor = 1;
    m_mismatch = false;
    m_open.assign(1, 0);
    if (layoutPass) {
        m_nodes.clear();
        Node root;
        root.kind = Kind::Area;
        root.rect = screen;
        m_nodes.push_back(root);
    }
}

void GuiLayoutState::EndPass() {
    m_open.clear();
    if (!m_layoutPass || m_nodes.empty()) {
        return;
    }
    // Arrange reads the sizes Measure stores, so the order matters.
    Measure(0);
    Arrange(0, m_nodes[0].rect);
}

bool GuiLayoutState::CurrentGroupHorizontal() const {
    return !m_open.empty() && m_open.back() >= 0 &&
           m_nodes[static_cast<std::size_t>(m_open.back())].horizontal;
}

Rect GuiLayoutState::Next(Node node) {
    const bool opens = node.kind == Kind::Group || node.kind == Kind::Area;
    if (m_layoutPass) {
        const int index = static_cast<int>(m_nodes.size());
        if (!m_open.empty()) {
            m_nodes[static_cast<std::size_t>(m_open.back())].children.push_back(index);
        }
        m_nodes.push_back(std::move(node));
        if (opens) {
            m_open.push_back(index);
        }
        // A placeholder, since real rectangles need the whole tree.
        return Rect{0, 0, 1, 1};
    }
    // A pass that makes other calls than the layout pass did gets empty rectangles from there on.
    if (m_mismatch || m_cursor >= m_nodes.size() || m_nodes[m_cursor].kind != node.kind) {
        // Stays set until the next BeginPass. Only the kind is compared, so a label in place of a
        // button still matches.
        m_mismatch = true;
        if (opens) {
            // Stands for a group without a node, so that its EndGroup pops this entry and not the
            // group around it.
            m_open.push_back(-1);
        }
        return Rect{};
    }
    const int index = static_cast<int>(m_cursor++);
    if (opens) {
        m_open.push_back(index);
    }
    return m_nodes[static_cast<std::size_t>(index)].rect;
}

Rect GuiLayoutState::BeginArea(const Rect& area) {
    Node node;
    node.kind = Kind::Area;
    node.rect = area;
    return Next(std::move(node));
}

Rect GuiLayoutState::BeginGroup(bool horizontal, std::initializer_list<GUILayoutOption> options) {
    Node node;
    node.kind = Kind::Group;
    node.horizontal = horizontal;
    ApplyOptions(node.fixedWidth, node.fixedHeight, options);
    return Next(std::move(node));
}

void GuiLayoutState::EndGroup() {
    // The screen's own group stays open to the end of the pass.
    if (m_open.size() > 1) {
        m_open.pop_back();
    }
}

Rect GuiLayoutState::Control(const Vector2& size, std::initializer_list<GUILayoutOption> options) {
    Node node;
    node.kind = Kind::Control;
    node.size = size;
    ApplyOptions(node.fixedWidth, node.fixedHeight, options);
    return Next(std::move(node));
}

Rect GuiLayoutState::Space(float pixels) {
    Node node;
    node.kind = Kind::Space;
    // A space has a length only along its group's axis, so the open group decides which side is
    // fixed.
    if (CurrentGroupHorizontal()) {
        node.fixedWidth = std::max(0.0f, pixels);
    } else {
        node.fixedHeight = std::max(0.0f, pixels);
    }
    return Next(std::move(node));
}

Rect GuiLayoutState::FlexibleSpace() {
    Node node;
    node.kind = Kind::Space;
    node.stretchAlong = true;
    return Next(std::move(node));
}

Vector2 GuiLayoutState::Measure(int index) {
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    if (node.kind == Kind::Group || node.kind == Kind::Area) {
        Vector2 total{0.0f};
        for (const int child : node.children) {
            if (m_nodes[static_cast<std::size_t>(child)].kind == Kind::Area) {
                // An area adds nothing to the total, but its own children still need their sizes
                // before Arrange.
                Measure(child);
                continue;
            }
            const Vector2 size = Measure(child);
            if (node.horizontal) {
                total.x += size.x;
                total.y = std::max(total.y, size.y);
            } else {
                total.x = std::max(total.x, size.x);
                total.y += size.y;
            }
        }
        m_nodes[static_cast<std::size_t>(index)].size = total;
    }
    const Node& measured = m_nodes[static_cast<std::size_t>(index)];
    // A fixed side replaces the measured one, even when the content needs more.
    return {measured.fixedWidth >= 0.0f ? measured.fixedWidth : measured.size.x,
            measured.fixedHeight >= 0.0f ? measured.fixedHeight : measured.size.y};
}

void GuiLayoutState::Arrange(int index, const Rect& rect) {
    Node& node = m_nodes[static_cast<std::size_t>(index)];
    node.rect = rect;
    if (node.kind != Kind::Group && node.kind != Kind::Area) {
        return;
    }
    const std::vector<int> children = node.children;
    const bool horizontal = node.horizontal;

    // Room along the axis: what the flowing children need, and who shares what is left.
    float needed = 0.0f;
    int sharers = 0;
    for (const int child : children) {
        const Node& c = m_nodes[static_cast<std::size_t>(child)];
        if (c.kind == Kind::Area) {
            continue;
        }
        const float fixed = horizontal ? c.fixedWidth : c.fixedHeight;
        const float own = fixed >= 0.0f ? fixed : (horizontal ? c.size.x : c.size.y);
        needed += own;
        // In a horizontal group, controls and groups without a fixed width share the left-over
        // room equally with flexible spaces. In a vertical group only flexible spaces get any.
        const bool flexible = c.stretchAlong || (horizontal && fixed < 0.0f && c.kind != Kind::Space);
        sharers += (fixed < 0.0f && flexible) ? 1 : 0;
    }
    const float room = horizontal ? rect.width : rect.height;
    // In a row 200 wide, two unfixed controls needing 40 and 60 leave 100, so each gains 50 and
    // they become 90 and 110 wide. When the children need more than the room, the share is 0 and
    // they run past the end.
    const float share = sharers > 0 ? std::max(0.0f, room - needed) / static_cast<float>(sharers) : 0.0f;

    float along = horizontal ? rect.x : rect.y;
    for (const int child : children) {
        const Node& c = m_nodes[static_cast<std::size_t>(child)];
        if (c.kind == Kind::Area) {
            // The area keeps the rectangle it was opened with, in screen pixels, and does not
            // advance the position of its siblings.
            Arrange(child, c.rect);
            continue;
        }
        const float fixedAlong = horizontal ? c.fixedWidth : c.fixedHeight;
        const float fixedAcross = horizontal ? c.fixedHeight : c.fixedWidth;
        float length = fixedAlong >= 0.0f ? fixedAlong : (horizontal ? c.size.x : c.size.y);
        // Together with the test below, this must pick the same children as the count above, or
        // the shares would not add up to the free room.
        const bool flexible = c.stretchAlong || (horizontal && c.kind != Kind::Space);
        if (fixedAlong < 0.0f && flexible) {
            length += share;
        }
        float across = fixedAcross >= 0.0f ? fixedAcross : (horizontal ? c.size.y : rect.width);
        if (horizontal && c.kind == Kind::Group && fixedAcross < 0.0f) {
            // A nested group fills the row's height, which gives flexible spaces inside a vertical
            // one room to take; a control keeps its own height.
            across = rect.height;
        }
        const Rect placed =
            horizontal ? Rect{along, rect.y, length, across} : Rect{rect.x, along, across, length};
        Arrange(child, placed);
        along += length;
    }
}

}  // namespace sky
