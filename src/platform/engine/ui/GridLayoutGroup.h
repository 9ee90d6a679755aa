#pragma once

#include "platform/engine/ui/LayoutGroup.h"

namespace sky {

// Children in cells of one size, filling rows (or columns) from the start corner in sibling order.
// A flexible grid fits as many cells across as the inner width (or height) holds; a fixed count
// constraint fixes the columns or rows.
class GridLayoutGroup final : public LayoutGroup {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    GridLayoutGroup() = default;

    const Vector2& cellSize() const { return m_cellSize; }
    void SetCellSize(const Vector2& size) { m_cellSize = size; }
    const Vector2& spacing() const { return m_spacing; }
    void SetSpacing(const Vector2& spacing) { m_spacing = spacing; }
    Corner startCorner() const { return m_startCorner; }
    void SetStartCorner(Corner corner) { m_startCorner = corner; }
    Axis startAxis() const { return m_startAxis; }
    void SetStartAxis(Axis axis) { m_startAxis = axis; }
    Constraint constraint() const { return m_constraint; }
    void SetConstraint(Constraint constraint) { m_constraint = constraint; }
    int constraintCount() const { return m_constraintCount; }
    void SetConstraintCount(int count);

    void SetLayout() override;
    std::string TypeName() const override { return "GridLayoutGroup"; }

private:
    Vector2 m_cellSize{100.0f, 100.0f};
    Vector2 m_spacing{0.0f, 0.0f};
    Corner m_startCorner = Corner::UpperLeft;
    Axis m_startAxis = Axis::Horizontal;
    Constraint m_constraint = Constraint::Flexible;
    int m_constraintCount = 2;
};

}  // namespace sky
