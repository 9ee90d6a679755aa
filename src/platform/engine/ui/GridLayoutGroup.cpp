/*
 * Arranges a group's children in a grid of equal cells. SetLayout settles columns and rows from
 * the constraint, trims them to what the children occupy, aligns that block in the padded inner
 * area and hands each cell to PlaceChild. A child's cell follows from its index in LayoutChildren,
 * and its own size plays no part.
 */
#include "platform/engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/ui/RectTransform.h"

namespace sky {

namespace {

// How many cells of `cell` with `gap` between them fit in `space` (at least one).
int CellsThatFit(float space, float cell, float gap) {
    const float step = cell + gap;
    // Keeps the division below away from a zero or negative step.
    if (step <= 0.0f) {
        return 1;
    }
    // The added gap makes up for the last cell having none after it, and 0.001 absorbs rounding.
    // With space 320, cell 100 and gap 10, 330.001 / 110 gives 3.
    return std::max(1, static_cast<int>(std::floor((space + gap + 0.001f) / step)));
}

int CeilDiv(int a, int b) {
    return (a + b - 1) / b;
}

}  // namespace

// Stays at least 1 because SetLayout divides by this count.
void GridLayoutGroup::SetConstraintCount(int count) {
    m_constraintCount = std::max(1, count);
}

void GridLayoutGroup::SetLayout() {
    const std::vector<RectTransform*> children = LayoutChildren();
    const int n = static_cast<int>(children.size());
    if (n == 0) {
        return;
    }
    const RectOffset& pad = padding();
    const Vector2 inner = GroupSize() - Vector2(pad.horizontal(), pad.vertical());

    int columns = 1;
    int rows = 1;
    switch (m_constraint) {
        case Constraint::FixedColumnCount:
            columns = m_constraintCount;
            rows = CeilDiv(n, columns);
            break;
        case Constraint::FixedRowCount:
            rows = m_constraintCount;
            columns = CeilDiv(n, rows);
            break;
        case Constraint::Flexible:
            columns = CellsThatFit(inner.x, m_cellSize.x, m_spacing.x);
            rows = CellsThatFit(inner.y, m_cellSize.y, m_spacing.y);
            break;
    }

    const bool horizontal = m_startAxis == Axis::Horizontal;
    const int perLine = horizontal ? columns : rows;
    // Alignment must measure only occupied cells. Five children in four fixed columns, filled
    // vertically, make two rows and so occupy three columns.
    const int usedColumns =
        horizontal ? std::clamp(columns, 1, n) : std::clamp(columns, 1, CeilDiv(n, perLine));
    const int usedRows = horizontal ? std::clamp(rows, 1, CeilDiv(n, perLine)) : std::clamp(rows, 1, n);

    const Vector2 required(
        static_cast<float>(usedColumns) * m_cellSize.x + static_cast<float>(usedColumns - 1) * m_spacing.x,
        static_cast<float>(usedRows) * m_cellSize.y + static_cast<float>(usedRows - 1) * m_spacing.y);
    const Vector2 start(pad.left + (inner.x - required.x) * HorizontalFraction(childAlignment()),
                        pad.top + (inner.y - required.y) * VerticalFraction(childAlignment()));
    const bool fromRight = m_startCorner == Corner::UpperRight || m_startCorner == Corner::LowerRight;
    const bool fromBottom = m_startCorner == Corner::LowerLeft || m_startCorner == Corner::LowerRight;

    for (int i = 0; i < n; ++i) {
        int column = horizontal ? i % perLine : i / perLine;
        int row = horizontal ? i / perLine : i % perLine;
        // Mirroring within the used cells keeps the block where the alignment put it: of three
        // columns, 0 becomes 2.
        if (fromRight) {
            column = usedColumns - 1 - column;
        }
        if (fromBottom) {
            row = usedRows - 1 - row;
        }
        PlaceChild(*children[static_cast<size_t>(i)],
                   start.x + (m_cellSize.x + m_spacing.x) * static_cast<float>(column),
                   start.y + (m_cellSize.y + m_spacing.y) * static_cast<float>(row), m_cellSize);
    }
}

}  // namespace sky
