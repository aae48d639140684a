/*
 * Lays out the active children as equal cells. Apply collects the children that have a
 * RectTransform, asks CellRect for each one's place by index, and CellRect asks GridSize for the
 * shape of the whole grid. Nothing is cached, so each pass follows the current fields and child
 * count.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Engine {

void GridLayoutGroup::GridSize(int count, float width, int& columns, int& rows) const {
    int n = std::max(count, 0);
    int fixed = std::max(constraintCount, 1);
    switch (constraint) {
    case GridConstraint::FIXED_COLUMN_COUNT:
        columns = fixed;
        break;
    case GridConstraint::FIXED_ROW_COUNT:
        // Rounds up, so 7 cells in 3 rows take 3 columns.
        columns = std::max(1, (n + fixed - 1) / fixed);
        break;
    default: {
        float inner = width - padding.x - padding.y;
        float step = cellSize.x + spacing.x;
        // The last column needs no gap after it, hence the extra spacing: width 320, cells of 100
        // and gaps of 10 give 330 / 110 = 3. The small bias keeps rounding error from losing an
        // exact fit.
        columns = step > 0 ? std::max(1, int(std::floor((inner + spacing.x + 0.001f) / step))) : 1;
        break;
    }
    }
    // Unused columns would widen the block and shift its alignment.
    if (constraint != GridConstraint::FIXED_ROW_COUNT && n > 0) columns = std::min(columns, n);
    rows = columns > 0 ? (n + columns - 1) / columns : 0;
    if (constraint == GridConstraint::FIXED_ROW_COUNT) rows = std::min(rows, fixed);
}

UiRect GridLayoutGroup::CellRect(const UiRect& rect, int index, int count) const {
    int columns, rows;
    GridSize(count, rect.width, columns, rows);
    int col = index % columns, row = index / columns;
    float blockW = columns * cellSize.x + (columns - 1) * spacing.x;
    float blockH = rows * cellSize.y + std::max(0, rows - 1) * spacing.y;
    float innerW = rect.width - padding.x - padding.y, innerH = rect.height - padding.z - padding.w;
    int a = int(childAlignment);
    float fx = (a % 3) * 0.5f, fy = (a / 3) * 0.5f; // 0 left / top, 0.5 centre, 1 right / bottom
    float left = rect.x + padding.x + (innerW - blockW) * fx;
    float top = YMax(rect) - padding.z - (innerH - blockH) * fy;
    float x = left + col * (cellSize.x + spacing.x);
    // y is the cell's bottom edge, so its own height comes off too.
    float y = top - row * (cellSize.y + spacing.y) - cellSize.y;
    return {x, y, cellSize.x, cellSize.y};
}

void GridLayoutGroup::Apply(const UiRect& rect) const {
    std::vector<RectTransform*> cells;
    for (const auto& child : GetSceneObject().GetChildren())
        if (child->GetActiveSelf())
            if (RectTransform* r = child->GetComponent<RectTransform>()) cells.push_back(r);
    int count = int(cells.size());
    for (int i = 0; i < count; ++i) {
        RectTransform* r = cells[size_t(i)];
        UiRect cell = CellRect(rect, i, count);
        // Equal anchors make sizeDelta the actual size.
        r->anchorMin = r->anchorMax = {0, 1};
        r->sizeDelta = cellSize;
        // The pivot lands inside the cell; anchoredPosition counts from the top-left corner.
        r->anchoredPosition = {cell.x + cellSize.x * r->pivot.x - rect.x,
                               cell.y + cellSize.y * r->pivot.y - YMax(rect)};
    }
}

} // namespace Engine
