// Where elements land: anchors and pivots, nesting and scale, canvas scaling, grids.
#include "UiTestSupport.h"

#include "engine/ui/GridLayoutGroup.h"

using namespace Engine;
using namespace UiTest;

using UiLayout = UiFixture;

TEST_F(UiLayout, AnchorsAndPivotsPlaceTheRect) {
    struct Case {
        const char* name;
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

TEST_F(UiLayout, NestedElementsFollowTheirParentsAndScale) {
    SceneObject* panel = Element("panel", {{0, 0}, {0, 0}, {0, 0}, {400, 200}, {100, 100}});
    SceneObject* child = Element("child", {{1, 1}, {1, 1}, {1, 1}, {50, 50}, {-10, -10}}, panel);
    SceneObject* filler = Element("filler", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -20}, {}}, panel);
    ExpectRect(RectOf(child), 440, 240, 50, 50, "corner of the panel");
    ExpectRect(RectOf(filler), 110, 110, 380, 180, "inside the panel");
    // A scaled parent scales its children about its own pivot (its bottom-left here).
    panel->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    ExpectRect(RectOf(child), 270, 170, 25, 25, "scaled with the panel");
    ExpectRect(RectOf(panel), 100, 100, 200, 100, "the panel itself");
    // An object without a rect in between changes nothing.
    SceneObject* group = runtime->CreateObject("group", &panel->GetTransform());
    SceneObject* deep = Element("deep", {{0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {}}, group);
    ExpectRect(RectOf(deep), 100, 100, 200, 100, "through a plain object");
}

TEST_F(UiLayout, TheCanvasScalesFromTheReferenceResolution) {
    struct Case {
        Vector2 screen;
        float match;
        float scale;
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
        EXPECT_NEAR(size.x * c.scale, c.screen.x, 0.01f);
        EXPECT_NEAR(size.y * c.scale, c.screen.y, 0.01f);
    }
    // A bottom-right element keeps its place against the screen's corner in pixels.
    canvas->expand = false;
    runtime->SetScreenSize({540, 960});
    canvas->matchWidthOrHeight = 0;
    SceneObject* e = Element("corner", {{1, 0}, {1, 0}, {1, 0}, {100, 100}, {}});
    UiRect screen = e->GetComponent<RectTransform>()->GetScreenRect();
    ExpectRect(screen, 490, 0, 50, 50, "screen rect");
}

TEST_F(UiLayout, GridCellsGoRowByRowFromTheTopLeft) {
    struct Case {
        const char* name;
        GridConstraint constraint;
        int count;
        UiAlignment alignment;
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
        grid->padding = {10, 10, 10, 10};
        grid->constraint = c.constraint;
        grid->constraintCount = c.count;
        grid->childAlignment = c.alignment;
        SceneObject* last = nullptr;
        for (int i = 0; i < c.children; ++i)
            last = Element("cell", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {7, 7}, {}}, g);
        ui->UpdateLayout();
        ExpectRect(RectOf(last), c.last.x, c.last.y, 100, 100, c.name);
        g->SetActive(false); // out of the next case's way
    }
}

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
    ExpectRect(RectOf(b), 100, 140, 100, 100, "second cell, not third");
}
