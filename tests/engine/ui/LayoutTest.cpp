/*
 * Checks where layout groups, the canvas scaler and rect transforms put interface objects, by
 * comparing the resulting rectangles with hand-worked numbers. Objects are placed at known sizes,
 * a group or scaler is configured, and the layout is brought up to date with ForceUpdateCanvases
 * or a frame before a rectangle is read. In these rectangles y grows upwards and the first two
 * numbers are the lower-left corner, so a column that fills from the top has falling y values. The
 * fixture's canvas has scale 1 until a scaler changes it.
 */
#include <string>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/GridLayoutGroup.h"
#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"

using sky::GameObject;
using sky::RectTransform;
using sky::UiRect;
using sky::Vector2;

namespace {

// Supplies a panel whose edges lie at x 100 to 400 and y 100 to 500, the numbers the group tests
// count from.
class LayoutTest : public UiTest {
protected:
    // A 300x400 panel at (100, 100) with `count` children of 50x20 named "0", "1", ...
    GameObject& Panel(int count) {
        GameObject& panel = Place(canvas, "Panel", {100, 100}, {300, 400});
        for (int i = 0; i < count; ++i) {
            // The children start on the same spot, so any spread seen later comes from the group.
            Place(panel, std::to_string(i), {0, 0}, {50, 20});
        }
        return panel;
    }
    static UiRect RectOf(GameObject& panel, const std::string& child) {
        // The child must exist under that name, because the result of the lookup is dereferenced
        // at once.
        return panel.transform().Find(child)->gameObject().GetComponent<RectTransform>()->canvasRect();
    }
};

using CanvasScalerTest = UiTest;
using RectTransformTest = UiTest;

}  // namespace

TEST_F(LayoutTest, VerticalGroupStacksChildrenBySiblingIndex) {
    GameObject& panel = Panel(3);
    auto& group = panel.AddComponent<sky::VerticalLayoutGroup>();
    group.SetSpacing(5);
    // The padding reads left, right, top, bottom: x becomes 100 + 10 = 110 and the first child's y
    // becomes 500 - 20 - 20 = 460.
    group.SetPadding({10, 0, 20, 0});
    sky::Canvas::ForceUpdateCanvases();
    // The panel's top is at y = 500; the first child starts 20 below it.
    EXPECT_EQ(RectOf(panel, "0"), (UiRect{110, 460, 50, 20}));
    // One step down is the child's height plus the spacing: 460 - 20 - 5 = 435, then 410.
    EXPECT_EQ(RectOf(panel, "1"), (UiRect{110, 435, 50, 20}));
    EXPECT_EQ(RectOf(panel, "2"), (UiRect{110, 410, 50, 20}));

    // Moving a child to the front and hiding another re-flows the column at the end of the frame.
    panel.transform().Find("2")->SetAsFirstSibling();
    // A hidden child gives up its place without leaving a gap, so "2" takes y 460 and "1" follows
    // at 435.
    panel.transform().Find("0")->gameObject().SetActive(false);
    // No forced update here: the frame itself has to notice both changes.
    Frames(1);
    EXPECT_EQ(RectOf(panel, "2"), (UiRect{110, 460, 50, 20}));
    EXPECT_EQ(RectOf(panel, "1"), (UiRect{110, 435, 50, 20}));
}

TEST_F(LayoutTest, HorizontalGroupAlignsAndSizesItsRow) {
    GameObject& panel = Panel(2);
    auto& group = panel.AddComponent<sky::HorizontalLayoutGroup>();
    group.SetSpacing(10);
    group.SetChildAlignment(sky::TextAnchor::MiddleCenter);
    // The row is 50 + 10 + 50 = 110 wide, so it starts at 100 + (300 - 110) / 2 = 195; vertically
    // 100 + (400 - 20) / 2 = 290.
    sky::Canvas::ForceUpdateCanvases();
    // A row 110 wide centred in 300, each child centred in the 400 height.
    EXPECT_EQ(RectOf(panel, "0"), (UiRect{195, 290, 50, 20}));
    EXPECT_EQ(RectOf(panel, "1"), (UiRect{255, 290, 50, 20}));

    // With both sizes controlled, the 300 less 10 of spacing is split into two widths of 145 and
    // the height becomes the panel's 400. Reversing puts "1" first at x 100 and "0" at 100 + 145 +
    // 10 = 255.
    group.SetChildControlWidth(true);
    group.SetChildControlHeight(true);
    group.SetReverseArrangement(true);
    sky::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(RectOf(panel, "1"), (UiRect{100, 100, 145, 400}));
    EXPECT_EQ(RectOf(panel, "0"), (UiRect{255, 100, 145, 400}));
}

TEST_F(LayoutTest, GridFillsRowsFromItsStartCorner) {
    GameObject& panel = Panel(5);
    auto& grid = panel.AddComponent<sky::GridLayoutGroup>();
    // The cell size replaces the children's own 50x20. A column step is 100 + 10 = 110 and a row
    // step 50 + 5 = 55, which gives row positions 450, 395 and 340.
    grid.SetCellSize({100, 50});
    grid.SetSpacing({10, 5});
    sky::Canvas::ForceUpdateCanvases();
    // 300 wide holds two cells of 100 with 10 between (a third would need 320).
    EXPECT_EQ(RectOf(panel, "0"), (UiRect{100, 450, 100, 50}));
    EXPECT_EQ(RectOf(panel, "1"), (UiRect{210, 450, 100, 50}));
    EXPECT_EQ(RectOf(panel, "2"), (UiRect{100, 395, 100, 50}));
    EXPECT_EQ(RectOf(panel, "4"), (UiRect{100, 340, 100, 50}));

    grid.SetConstraint(sky::GridLayoutGroup::Constraint::FixedColumnCount);
    // A fixed count wins over what fits: three columns take 320, 20 more than the panel. They
    // still start at its left edge, so the rightmost column begins at 100 + 2 * 110 = 320 and ends
    // at 420, beyond the panel's edge at 400.
    grid.SetConstraintCount(3);
    grid.SetStartCorner(sky::GridLayoutGroup::Corner::UpperRight);
    sky::Canvas::ForceUpdateCanvases();
    // From the upper right corner the order runs leftwards, so "0" is at 320, "2" at 100, and "3"
    // opens the next row at 320 again.
    EXPECT_EQ(RectOf(panel, "0"), (UiRect{320, 450, 100, 50}));
    EXPECT_EQ(RectOf(panel, "2"), (UiRect{100, 450, 100, 50}));
    EXPECT_EQ(RectOf(panel, "3"), (UiRect{320, 395, 100, 50}));
}

TEST_F(LayoutTest, NestedGroupsSeeTheSizeTheirParentGave) {
    GameObject& outer = Place(canvas, "Outer", {0, 0}, {200, 200});
    auto& column = outer.AddComponent<sky::VerticalLayoutGroup>();
    column.SetChildControlWidth(true);
    column.SetChildControlHeight(true);
    GameObject& row = Place(outer, "Row", {0, 0}, {10, 10});
    Place(row, "Cell", {0, 0}, {10, 10});
    auto& inner = row.AddComponent<sky::HorizontalLayoutGroup>();
    inner.SetChildControlWidth(true);
    inner.SetChildControlHeight(true);
    // One update has to settle both levels. The outer group must size the row to 200x200 before
    // the inner group divides it; in the opposite order the cell would be worked out from the
    // row's old 10x10.
    sky::Canvas::ForceUpdateCanvases();
    EXPECT_EQ(row.transform().Find("Cell")->gameObject().GetComponent<RectTransform>()->canvasRect(),
              (UiRect{0, 0, 200, 200}));
}

TEST_F(CanvasScalerTest, MatchHeightScalesWithTheScreenHeight) {
    auto& scaler = canvas.AddComponent<sky::CanvasScaler>();
    scaler.SetUiScaleMode(sky::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({800, 600});
    struct Case {
        Vector2 screen;
        float match;
        float scale;
    };
    // The width ratio is screen width / 800 and the height ratio screen height / 600; match 0
    // takes the first, 1 the second, and values between blend their logarithms. For 1280x720 that
    // is 1.6 or 1.2. When the ratios agree, as at 800x600, match makes no difference.
    const Case cases[] = {
        {{1280, 720}, 1.0f, 1.2f},
        {{2400, 1080}, 1.0f, 1.8f},
        {{1280, 720}, 0.0f, 1.6f},
        // Half-way between 2x (width) and 0.5x (height) in log space is 1x.
        {{1600, 300}, 0.5f, 1.0f},
        {{800, 600}, 0.3f, 1.0f},
    };
    for (const Case& c : cases) {
        scaler.SetMatchWidthOrHeight(c.match);
        EXPECT_NEAR(scaler.ScaleFor(c.screen), c.scale, 1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }

    // The canvas covers the screen in canvas units: a 1080-pixel-high screen is 600 units high.
    scaler.SetMatchWidthOrHeight(1.0f);
    // The new size must show in the scale factor and root rectangle without a frame or a forced
    // update in between.
    app.Service<sky::ScreenState>().SetSize(2400, 1080);
    auto& canvasComponent = *canvas.GetComponent<sky::Canvas>();
    EXPECT_FLOAT_EQ(canvasComponent.scaleFactor(), 1.8f);
    EXPECT_FLOAT_EQ(canvasComponent.rootRect().height, 600.0f);
    EXPECT_FLOAT_EQ(canvasComponent.rootRect().width, 2400.0f / 1.8f);
    GameObject& button = Place(canvas, "Button", {100, 50}, {200, 100});
    // Screen rectangles are canvas units times the scale: 100 * 1.8 = 180, 50 * 1.8 = 90, and a
    // size of 360x180.
    EXPECT_EQ(button.GetComponent<RectTransform>()->screenRect(), (UiRect{180, 90, 360, 180}));

    // A disabled scaler no longer counts, and the canvas falls back to scale 1.
    scaler.SetEnabled(false);
    EXPECT_FLOAT_EQ(canvasComponent.scaleFactor(), 1.0f);
}

TEST_F(RectTransformTest, AnchorsPivotAndOffsetsPlaceTheRect) {
    GameObject& panel = Place(canvas, "Panel", {100, 100}, {400, 200});
    struct Case {
        const char* what;
        Vector2 anchorMin, anchorMax, pivot, position, size;
        UiRect expected;
    };
    // The panel spans x 100 to 500 and y 100 to 300. Size is the distance between the anchors plus
    // the size delta, and the pivot point sits at the anchor plus the position. For the margins
    // case the width is 400 - 20 = 380 centred on 300, so x is 300 - 190 = 110.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {250, 175, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {100, 50}, {390, 240, 100, 50}},
        {"stretched with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, {110, 120, 380, 160}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 5}, {0, 30}, {100, 105, 400, 30}},
    };
    for (const Case& c : cases) {
        // A new child for each case keeps one case's anchors and pivot out of the next.
        GameObject& child = Place(panel, c.what, {0, 0}, {0, 0});
        auto& rect = *child.GetComponent<RectTransform>();
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.position);
        rect.SetSizeDelta(c.size);
        EXPECT_EQ(rect.canvasRect(), c.expected) << c.what;
    }

    GameObject& stretched = Place(panel, "offsets", {0, 0}, {0, 0});
    auto& rect = *stretched.GetComponent<RectTransform>();
    rect.SetAnchors({0, 0}, {1, 1});
    // Offsets are measured from the anchors to the matching corners: the lower-left is 100 + 10,
    // 100 + 20 and the upper-right 500 - 30, 300 - 40, leaving 360x140.
    rect.SetOffsetMin({10, 20});
    rect.SetOffsetMax({-30, -40});
    EXPECT_EQ(rect.canvasRect(), (UiRect{110, 120, 360, 140}));
    // Setting the maximum offset must leave the minimum one as it was, although both are expressed
    // through the same rectangle.
    EXPECT_EQ(rect.offsetMin(), Vector2(10, 20));
    EXPECT_EQ(rect.offsetMax(), Vector2(-30, -40));
}
