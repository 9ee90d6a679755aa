/*
 * Checks the filled inventory panel at two phone sizes: everything stays on screen, controls are
 * large enough and apart, and the on-screen touch controls cover nothing. Each test resizes the
 * screen, writes a sample inventory to the store, runs frames so the panel picks it up, and forces
 * a layout pass before measuring. The helpers walk the object tree and collect readable messages,
 * so a single failure lists all the offenders.
 */
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "content/scenes/InventoryPanelScene.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiRaycast.h"
#include "platform/touch/TouchControls.h"
#include "tests/inventory-ui/PanelFixture.h"

namespace {

class PanelLayoutTest : public PanelTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // Walks up from the object and puts each parent's name in front, giving a path from the root
    // such as "A/B/C" for a message.
    static std::string Path(const sky::GameObject& object) {
        std::string path = object.name();
        for (const sky::Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
            path = t->gameObject().name() + "/" + path;
        }
        return path;
    }

    // Every active object under `object` that leaves the screen, and every control a finger cannot hit.
    static void Misplaced(sky::GameObject& object, const sky::UiRect& screen, std::vector<std::string>& out) {
        if (!object.activeInHierarchy()) {
            return;
        }
        if (const sky::RectTransform* rect = object.GetComponent<sky::RectTransform>()) {
            // Half a pixel of tolerance keeps rounding in the layout from counting as leaving the
            // screen.
            constexpr float kSlack = 0.5f;
            const sky::UiRect r = rect->screenRect();
            // The screen's width and height serve directly as its right and top edges, which holds
            // because the caller passes a rectangle starting at (0, 0).
            if (r.x < screen.x - kSlack || r.y < screen.y - kSlack || r.x + r.width > screen.width + kSlack ||
                r.y + r.height > screen.height + kSlack) {
                out.push_back(
                    fmt::format("{} at ({}, {}) size ({}, {})", Path(object), r.x, r.y, r.width, r.height));
            }
            if (object.GetComponent<sky::Selectable>() != nullptr) {
                // The touch size is measured in canvas units rather than screen pixels, so the
                // limit of 40 does not loosen on a screen with more pixels.
                const sky::UiRect c = rect->canvasRect();
                if (c.width < 40.0f || c.height < 40.0f) {
                    out.push_back(
                        fmt::format("{} is too small to touch ({} x {})", Path(object), c.width, c.height));
                }
            }
        }
        for (sky::Transform* child : object.transform().children()) {
            Misplaced(child->gameObject(), screen, out);
        }
    }
};

TEST_P(PanelLayoutTest, AFullPanelFitsTheScreenAndNoTwoControlsOverlap) {
    const auto [width, height] = GetParam();
    // The fixture has already built the panel and run its first frame by now, so this is a resize;
    // the frames and the forced update below let the layout follow.
    app.Service<sky::ScreenState>().SetSize(width, height);
    content::WriteSampleInventory();
    Set("slot2", 1);
    Set("slot1", 1);
    Set("granada", 3);
    Frames(3);
    sky::Canvas::ForceUpdateCanvases();

    std::vector<std::string> misplaced;
    Misplaced(*canvas, {0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, misplaced);
    EXPECT_EQ(misplaced, std::vector<std::string>{});

    std::vector<sky::Selectable*> controls;
    for (sky::Selectable* widget : canvas->GetComponentsInChildren<sky::Selectable>()) {
        // The search can return controls that are not active themselves; those are dropped so that
        // the count and the overlap check cover usable ones.
        if (widget->IsActive()) {
            controls.push_back(widget);
        }
    }
    // Four weapons, four discard buttons and the heal button.
    EXPECT_EQ(controls.size(), 9u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const sky::UiRect a = controls[i]->gameObject().GetComponent<sky::RectTransform>()->screenRect();
        // Starting at i + 1 compares each pair once and never a control with itself: 9 controls
        // give 36 pairs.
        for (std::size_t j = i + 1; j < controls.size(); ++j) {
            const sky::UiRect b = controls[j]->gameObject().GetComponent<sky::RectTransform>()->screenRect();
            const bool overlap =
                a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
            EXPECT_FALSE(overlap) << Path(controls[i]->gameObject()) << " overlaps "
                                  << Path(controls[j]->gameObject()) << " at " << width << "x" << height;
        }
        // What the player taps is the control itself, not something drawn over it.
        const sky::Vector2 centre = a.center();
        // The raycast must return this very control at its centre; another one there would receive
        // the tap in its place.
        EXPECT_EQ(sky::UiRaycast(centre), controls[i]) << Path(controls[i]->gameObject());
    }
}

// Every drawn object of the panel that a touch control's circle covers (window pixels, y from the top).
void UnderTouch(sky::GameObject& object, const sky::TouchControls& touch, const float screenHeight,
                std::vector<std::string>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const sky::RectTransform* rect = object.GetComponent<sky::RectTransform>();
    // Only objects with a Graphic are tested, so a large empty container under a stick is no
    // finding, though its children are still visited.
    if (rect != nullptr && object.GetComponent<sky::Graphic>() != nullptr) {
        const sky::UiRect r = rect->screenRect();
        // The rectangle's y is measured from the bottom and the touch controls' from the top. On a
        // 720 pixel screen, a rectangle at y 20 with height 100 has its top at 720 - 20 - 100 =
        // 600.
        const float top = screenHeight - r.y - r.height;
        // Clamping the centre to the rectangle gives the rectangle's nearest point, and the circle
        // covers it when that point is closer than the radius. For a rectangle from x 100 to 200
        // and a centre at x 80 on the same height, the distance is 20: radius 30 covers it, radius
        // 20 just touches and does not. Squared values avoid a square root.
        auto covered = [&](const sky::Vector2& centre, const float radius) {
            const float x = std::clamp(centre.x, r.x, r.x + r.width);
            const float y = std::clamp(centre.y, top, top + r.height);
            return (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) < radius * radius;
        };
        for (const sky::VirtualJoystick& stick : touch.joysticks()) {
            if (covered(stick.center(), stick.radius())) {
                out.push_back(object.name() + " under a stick");
            }
        }
        for (const sky::TouchButton& button : touch.buttons()) {
            if (covered(button.center(), button.radius())) {
                out.push_back(object.name() + " under " + button.button());
            }
        }
    }
    for (sky::Transform* child : object.transform().children()) {
        UnderTouch(child->gameObject(), touch, screenHeight, out);
    }
}

TEST_P(PanelLayoutTest, TheTouchControlsCoverNothingOfTheFullPanel) {
    const auto [width, height] = GetParam();
    app.Service<sky::ScreenState>().SetSize(width, height);
    content::WriteSampleInventory();
    Set("granada", 3);
    Frames(3);
    sky::Canvas::ForceUpdateCanvases();
    // The touch controls are created here on their own and laid out for the same size as the
    // screen, so both sets of positions share one pixel space.
    sky::TouchControls touch;
    touch.Layout({static_cast<float>(width), static_cast<float>(height)});
    std::vector<std::string> covered;
    UnderTouch(*canvas, touch, static_cast<float>(height), covered);
    EXPECT_EQ(covered, std::vector<std::string>{});
}

// A phone in landscape at 16:9 and at 20:9.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, PanelLayoutTest,
                         ::testing::Values(std::pair<int, int>{1280, 720}, std::pair<int, int>{2400, 1080}));

}  // namespace
