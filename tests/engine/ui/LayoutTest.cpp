// Where elements land: anchors and pivots, nesting and scale, canvas scaling, grids.
#include "UiTestSupport.h"

#include "engine/ui/GridLayoutGroup.h"

using namespace Engine;
using namespace UiTest;

using UiLayout = UiFixture;

// The expected values assume a canvas of 1080 x 1920 with y growing upwards. The same elements
// stay in place through the loop, as siblings do not affect each other's rects.
TEST_F(UiLayout, AnchorsAndPivotsPlaceTheRect) {
    struct Case {
        const char* name;
        // In order: lower anchor, upper anchor, pivot, size, position. With equal anchors the
        // corner is anchor * canvas + position - pivot * size: the top edge case gives x = 540 -
        // 320 = 220 and y = 1920 - 210 - 44 = 1666. With anchors apart, the size is added to the
        // span between them, so -100 across the full width gives 980.
        Placement p;
        UiRect expected;
    } cases[] = {
        {"centre", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {}}, {440, 910, 200, 100}},
        {"centre moved",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {10, -20}},
         {450, 890, 200, 100}},
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {300, 150}, {20, 30}}, {20, 30, 300, 150}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {300, 150}, {-20, -30}}, {760, 1740, 300, 150}},
        {"top edge, pivot on top",
         {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {640, 44}, {0, -210}},
         {220, 1666, 640, 44}},
        {"stretch", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {}}, {0, 0, 1080, 1920}},
        {"stretch with margins", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-100, -200}, {}}, {50, 100, 980, 1720}},
        {"stretch across, fixed height",
         {{0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-80, 260}, {0, 120}},
         {40, 950, 1000, 260}},
        {"stretch down the left", {{0, 0}, {0, 1}, {0, 0.5f}, {120, 0}, {30, 0}}, {30, 0, 120, 1920}},
    };
    for (const Case& c : cases) {
        SceneObject* e = Element(c.name, c.p);
        ExpectRect(RectOf(e), c.expected.x, c.expected.y, c.expected.width, c.expected.height, c.name);
    }
}

// A child's anchors refer to its parent's rect, not to the canvas. The panel's top-right corner is
// at (500, 300), so the child, 10 in from it and 50 wide, starts at (440, 240).
TEST_F(UiLayout, NestedElementsFollowTheirParentsAndScale) {
    SceneObject* panel = Element("panel", {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
    SceneObject* child = Element("child", {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10}}, panel);
    SceneObject* filler = Element("filler", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {}}, panel);
    ExpectRect(RectOf(child), 440, 240, 50, 50, "corner of the panel");
    ExpectRect(RectOf(filler), 110, 110, 380, 180, "inside the panel");
    // A scaled parent scales its children about its own pivot (its bottom-left here).
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The distance to the corner shrinks along with the size: the panel now ends at (300, 200),
    // and 5 + 25 less gives (270, 170).
    ExpectRect(RectOf(child), 270, 170, 25, 25, "scaled with the panel");
    ExpectRect(RectOf(panel), 100, 100, 200, 100, "the panel itself");
    // An object without a rect in between changes nothing.
    SceneObject* group = runtime->CreateObject("group", &panel->GetTransform());
    SceneObject* deep = Element("deep", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}, group);
    ExpectRect(RectOf(deep), 100, 100, 200, 100, "through a plain object");
}

// The reference is 1080 x 1920. A match of 0 takes the ratio of the widths, 1 that of the heights.
TEST_F(UiLayout, TheCanvasScalesFromTheReferenceResolution) {
    struct Case {
        Vector2 screen;
        // Values in between blend the ratios by multiplication: 2160 x 960 has ratios 2 and 0.5,
        // and a match of 0.5 gives 1, where a plain average would give 1.25.
        float match;
        float scale;
        // Takes the smaller of the two ratios and disregards the match: 720 x 1600 has 0.667 and
        // 0.833, and gets 0.667 even with a match of 1.
        bool expand = false;
    } cases[] = {
        {{1080, 1920}, 0, 1},
        {{540, 960}, 0, 0.5f},
        {{720, 1280}, 1, 720.0f / 1080},
        {{1080, 960}, 0, 1},
        {{1080, 960}, 1, 0.5f},
        {{2160, 960}, 0.5f, 1},
        // Expanding keeps the whole portrait layout on screen: a landscape window scales by its height.
        {{1280, 720}, 0, 720.0f / 1920, true},
        {{720, 1600}, 1, 720.0f / 1080, true},
        {{540, 960}, 0, 0.5f, true},
    };
    for (const Case& c : cases) {
        runtime->SetScreenSize(c.screen);
        canvas->matchWidthOrHeight = c.match;
        canvas->expand = c.expand;
        EXPECT_NEAR(canvas->GetScaleFactor(), c.scale, 1e-4f)
            << c.screen.x << "x" << c.screen.y << " " << c.match;
        Vector2 size = canvas->GetCanvasSize();
        // Canvas size and scale must multiply back to the screen, or elements anchored to the far
        // edges would miss them. At 540 x 960 with scale 0.5 the canvas is again 1080 x 1920.
        EXPECT_NEAR(size.x * c.scale, c.screen.x, 0.01f);
        EXPECT_NEAR(size.y * c.scale, c.screen.y, 0.01f);
    }
    // A bottom-right element keeps its place against the screen's corner in pixels.
    canvas->expand = false;
    runtime->SetScreenSize({540, 960});
    canvas->matchWidthOrHeight = 0;
    SceneObject* e = Element("corner", {{1, 0}, {1, 0}, {1, 0}, {100, 100}, {}});
    UiRect screen = e->GetComponent<RectTransform>()->GetScreenRect();
    // 100 units at a scale of 0.5 are 50 pixels, and the right edge at 540 puts the corner at 490.
    ExpectRect(screen, 490, 0, 50, 50, "screen rect");
}

// The last child shows the most: its place depends on the number of columns, the row breaks, the
// spacing, the padding and the alignment together.
TEST_F(UiLayout, GridCellsGoRowByRowFromTheTopLeft) {
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        UiAlignment alignment;
        // Five children leave the last row or column partly filled. With two columns the fifth
        // starts the third row; with two rows they spread over three columns, so the fifth is the
        // second in the lower row, at x = 10 + 120.
        int children;
        // Bottom-left corner of the last child, in the grid's frame (grid at 0,0 size 500x400).
        Vector2 last;
    } cases[] = {
        {"two columns",
         GridConstraint::FIXED_COLUMN_COUNT,
         2,
         UiAlignment::UPPER_LEFT,
         5,
         {10, 400 - 10 - 3 * 100 - 2 * 20}},
        {"as many as fit: four",
         GridConstraint::FLEXIBLE,
         0,
         UiAlignment::UPPER_LEFT,
         5,
         {10, 400 - 10 - 2 * 100 - 20}},
        {"two rows",
         GridConstraint::FIXED_ROW_COUNT,
         2,
         UiAlignment::UPPER_LEFT,
         5,
         {10 + 1 * 120, 400 - 10 - 2 * 100 - 20}},
        {"centred block",
         GridConstraint::FIXED_COLUMN_COUNT,
         2,
         UiAlignment::MIDDLE_CENTER,
         2,
         {10 + (480 - 220) / 2.0f + 120, 10 + (380 - 100) / 2.0f}},
    };
    for (const Case& c : cases) {
        SceneObject* g = Element(c.name, {{0, 0}, {0, 0}, {0, 0}, {500, 400}, {}});
        auto* grid = g->AddComponent<GridLayoutGroup>();
        grid->cellSize = {100, 100};
        grid->spacing = {20, 20};
        // Leaves 480 x 380 for the cells. Four cells with their gaps need 460 and five would need
        // 580, which is why the flexible grid breaks after the fourth. The centred block of 220 x
        // 100 has 130 to its left and 140 below it within this area.
        grid->padding = {10, 10, 10, 10};
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = c.alignment;
        SceneObject* last = nullptr;
        // The children get centred anchors and a size of 7, which the grid has to override; the
        // 100 x 100 expected below proves that it did.
        for (int i = 0; i < c.children; ++i)
            last = Element("cell", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {7, 7}, {}}, g);
        // The grid moves its children during the layout pass, so it has to run before their rects
        // are read.
        ui->UpdateLayout();
        ExpectRect(RectOf(last), c.last.x, c.last.y, 100, 100, c.name);
        g->SetActive(false); // out of the next case's way
    }
}

// Relies on the grid's defaults: cells of 100 x 100, no spacing, no padding, filled from the upper
// left.
TEST_F(UiLayout, GridSkipsInactiveChildren) {
    SceneObject* g = Element("grid", {{0, 0}, {0, 0}, {0, 0}, {240, 240}, {}});
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->constraint = GridConstraint::FIXED_COLUMN_COUNT;
    grid->constraintCount = 2;
    SceneObject* a = Element("a", {}, g);
    SceneObject* hidden = Element("hidden", {}, g);
    SceneObject* b = Element("b", {}, g);
    hidden->SetActive(false);
    ui->UpdateLayout();
    ExpectRect(RectOf(a), 0, 140, 100, 100, "first");
    // If the hidden child still held a cell, this one would be third and start the next row at (0,
    // 40).
    ExpectRect(RectOf(b), 100, 140, 100, 100, "second cell, not third");
}

// Mirroring keeps size and height and turns x into 1080 - x - width. The element with uneven
// margins is 128 to 520 left to right, so it must start at 560 here.
TEST_F(UiLayout, ARightToLeftLayoutPutsEveryElementOnTheOtherSide) {
    struct Case {
        const char* name;
        Placement p;
        // The rect without mirroring; the expected one is derived from it in the loop. For the
        // uneven margins the anchors span 432, less 40 is 392, and the left edge is 108 + 10 +
        // 0.25 * 40 = 128.
        UiRect leftToRight;
    } cases[] = {
        {"bottom-left corner", {{0, 0}, {0, 0}, {0, 0}, {300, 150}, {20, 30}}, {20, 30, 300, 150}},
        {"top-right corner", {{1, 1}, {1, 1}, {1, 1}, {300, 150}, {-20, -30}}, {760, 1740, 300, 150}},
        {"centre moved right",
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100}, {100, 0}},
         {540, 910, 200, 100}},
        {"stretch down the left", {{0, 0}, {0, 1}, {0, 0.5f}, {120, 0}, {30, 0}}, {30, 0, 120, 1920}},
        {"stretch with uneven margins",
         {{0.1f, 0}, {0.5f, 1}, {0.25f, 0.5f}, {-40, 0}, {10, 0}},
         {128, 0, 392, 1920}},
    };
    ui->SetRightToLeft(true);
    for (const Case& c : cases) {
        SceneObject* e = Element(c.name, c.p);
        const UiRect& l = c.leftToRight;
        ExpectRect(RectOf(e), 1080 - l.x - l.width, l.y, l.width, l.height, c.name);
        // Written positions come back where they were asked for, mirrored or not.
        auto* rt = e->GetComponent<RectTransform>();
        UiFrame parent = canvas->GetRootFrame();
        // A round trip: a point on the canvas is turned into an anchored position, written, and
        // the pivot is read back from the resulting rect. Code that drags or moves elements needs
        // the two directions to agree while mirrored.
        rt->anchoredPosition = rt->AnchoredPositionFor(parent, {300, 500});
        UiRect moved = RectOf(e);
        // The second argument asks for the pivot in the mirrored sense, measured from the rect's
        // right side. Without it, pivots off the centre would give a different x.
        Vector2 pivotAt = rt->PivotPoint(moved, true);
        EXPECT_NEAR(pivotAt.x, 300, 0.01f) << c.name;
        EXPECT_NEAR(pivotAt.y, 500, 0.01f) << c.name;
    }
    // The direction is not baked into elements: the same placement is back at x = 20 once the flag
    // is off.
    ui->SetRightToLeft(false);
    SceneObject* back = Element("again left to right", cases[0].p);
    ExpectRect(RectOf(back), 20, 30, 300, 150, "left to right again");
}

// Left to right, the icon takes 10 to 90 within the row and the label 110 to 390. Mirrored within
// a width of 400 these become 310 to 390 and 10 to 290, which with the row at 640 gives 950 and
// 650.
TEST_F(UiLayout, AnElementThatKeepsLeftToRightKeepsItsWholeSubtreeAsAuthored) {
    ui->SetRightToLeft(true);
    // A row on the left: icon at its left end, label after it.
    SceneObject* row = Element("row", {{0, 1}, {0, 1}, {0, 1}, {400, 100}, {40, -40}});
    SceneObject* icon = Element("icon", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {80, 80}, {10, 0}}, row);
    SceneObject* label = Element("label", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-120, 0}, {50, 0}}, row);
    ExpectRect(RectOf(row), 640, 1780, 400, 100, "the row goes right");
    ExpectRect(RectOf(icon), 950, 1790, 80, 80, "the icon at the row's right end");
    ExpectRect(RectOf(label), 650, 1780, 280, 100, "the label before it");

    // Kept: the row stays where it was authored, and so do its parts.
    row->GetComponent<RectTransform>()->keepLeftToRight = true;
    ExpectRect(RectOf(row), 40, 1780, 400, 100, "a kept row");
    ExpectRect(RectOf(icon), 50, 1790, 80, 80, "its icon");
    ExpectRect(RectOf(label), 150, 1780, 280, 100, "its label");

    // Kept inside a mirrored parent: placed as authored within the parent's mirrored rect.
    row->GetComponent<RectTransform>()->keepLeftToRight = false;
    icon->GetComponent<RectTransform>()->keepLeftToRight = true;
    // The row has moved to 640, and inside it the icon keeps its authored distance of 10 from the
    // left.
    ExpectRect(RectOf(icon), 650, 1790, 80, 80, "a kept icon in a mirrored row");

    // A scaled element scales about its mirrored pivot.
    icon->GetComponent<RectTransform>()->keepLeftToRight = false;
    row->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // The pivot was authored as the top-left corner and is mirrored to the top right, at (1040,
    // 1880). Halving towards that point gives x = 1040 - 200 and y = 1880 - 50.
    ExpectRect(RectOf(row), 840, 1830, 200, 50, "scaled about its top-right corner");
}

// The grid is 40 wider than its three columns. That tells a mirrored alignment from a mere
// reversal of the order: the spare room must end up on the left, so the third cell starts at 780
// and not at 740.
TEST_F(UiLayout, ARightToLeftGridFillsItsRowsFromTheRight) {
    ui->SetRightToLeft(true);
    SceneObject* g = Element("grid", {{0, 0}, {0, 0}, {0, 0}, {340, 240}, {}});
    auto* grid = g->AddComponent<GridLayoutGroup>();
    grid->constraint = GridConstraint::FIXED_COLUMN_COUNT;
    grid->constraintCount = 3;
    SceneObject* cells[4];
    // Loops by reference so that the new elements are stored in the array.
    for (SceneObject*& c : cells)
        c = Element("cell", {}, g);
    ui->UpdateLayout();
    // The grid sits at the canvas's right edge; the first cell is its top-right one.
    ExpectRect(RectOf(g), 740, 0, 340, 240, "grid");
    ExpectRect(RectOf(cells[0]), 980, 140, 100, 100, "first");
    ExpectRect(RectOf(cells[2]), 780, 140, 100, 100, "third");
    // Three columns are full after the third cell, so the fourth goes one row down and back to the
    // right edge, at y = 140 - 100.
    ExpectRect(RectOf(cells[3]), 980, 40, 100, 100, "fourth, next row from the right");
}
