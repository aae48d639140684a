// Places the active children of its element in a grid of equal cells, row by row from the top-left,
// with a fixed column or row count or as many columns as fit. Runs as part of every layout pass.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Registry.h"
#include "engine/ui/UiGeometry.h"

#include <cstdint>

namespace Engine {

enum class GridConstraint : int32_t { FLEXIBLE = 0, FIXED_COLUMN_COUNT = 1, FIXED_ROW_COUNT = 2 };
// Where the block of cells sits in the padded rect.
enum class UiAlignment : int32_t {
    UPPER_LEFT = 0,
    UPPER_CENTER = 1,
    UPPER_RIGHT = 2,
    MIDDLE_LEFT = 3,
    MIDDLE_CENTER = 4,
    MIDDLE_RIGHT = 5,
    LOWER_LEFT = 6,
    LOWER_CENTER = 7,
    LOWER_RIGHT = 8,
};

class GridLayoutGroup : public Component {
public:
    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Vector4 padding; // left, right, top, bottom
    GridConstraint constraint = GridConstraint::FLEXIBLE;
    int32_t constraintCount = 2;
    UiAlignment childAlignment = UiAlignment::UPPER_LEFT;

    // Columns and rows for `count` cells in a rect of `width`.
    void GridSize(int count, float width, int& columns, int& rows) const;
    // The rect of cell `index` of `count`, in the frame of `rect` (the group's own rect).
    UiRect CellRect(const UiRect& rect, int index, int count) const;
    // Moves the active children with a RectTransform into their cells (pinned top-left, sized to the cell).
    void Apply(const UiRect& rect) const;

    static void Bind(ClassBuilder<GridLayoutGroup>& b) {
        b.Field("cellSize", &GridLayoutGroup::cellSize).Field("spacing", &GridLayoutGroup::spacing);
        b.Field("padding", &GridLayoutGroup::padding).Field("constraint", &GridLayoutGroup::constraint);
        b.Field("constraintCount", &GridLayoutGroup::constraintCount);
        b.Field("childAlignment", &GridLayoutGroup::childAlignment);
    }
};

} // namespace Engine
