/*
 * Checks which object a screen point lands on and which widget gets the press. A hit has two
 * parts: the topmost object under the point, and the usable widget that answers for it, which may
 * be a parent or nothing at all. The fixture overlaps two buttons so that changes of order,
 * activity, canvas group and canvas can be read from the same few points. The last test sends real
 * clicks through the same choice.
 */
#include <vector>

#include "UiFixture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiRaycast.h"

using sky::Button;
using sky::GameObject;
using sky::UiRaycast;
using sky::UiRaycastTarget;

namespace {

class HitTestTest : public UiTest {
protected:
    // Two overlapping buttons: "Back" at (0..200, 0..100), "Front" at (100..300, 0..100), later sibling.
    HitTestTest()
        : back(Widget<Button>("Back", {0, 0}, {200, 100})),
          front(Widget<Button>("Front", {100, 0}, {200, 100})) {}
    Button& back;
    Button& front;
};

}  // namespace

TEST_F(HitTestTest, TheLaterSiblingIsOnTop) {
    // Only Back covers x = 50, both cover x = 150, and neither reaches x = 350, where the result
    // is null.
    EXPECT_EQ(UiRaycast({50, 50}), &back);
    EXPECT_EQ(UiRaycast({150, 50}), &front);
    EXPECT_EQ(UiRaycast({350, 50}), nullptr);
    front.transform().SetAsFirstSibling();
    EXPECT_EQ(UiRaycast({150, 50}), &back);
}

TEST_F(HitTestTest, ALabelInsideAButtonHandsThePressToTheButton) {
    auto& label = Place(front.gameObject(), "Text", {0, 0}, {200, 100}).AddComponent<sky::Text>("Play");
    const sky::UiRaycastHit hit = UiRaycastTarget({150, 50});
    // The label is the object hit, but it takes no clicks itself, so the widget is found by going
    // up to its parent.
    EXPECT_EQ(hit.object, &label.gameObject());
    EXPECT_EQ(hit.widget, &front);
}

TEST_F(HitTestTest, InactiveObjectsAndOpenCanvasGroupsLetThePointerThrough) {
    front.gameObject().SetActive(false);
    EXPECT_EQ(UiRaycast({150, 50}), &back);
    front.gameObject().SetActive(true);

    auto& group = front.gameObject().AddComponent<sky::CanvasGroup>();
    // With blocking off the point passes through to Back, although Front is still active and later
    // in order.
    group.SetBlocksRaycasts(false);
    EXPECT_EQ(UiRaycast({150, 50}), &back);
    group.SetBlocksRaycasts(true);
    EXPECT_EQ(UiRaycast({150, 50}), &front);
}

TEST_F(HitTestTest, ALockedButtonOrAnOverlayImageAbsorbsThePress) {
    front.SetInteractable(false);
    sky::UiRaycastHit hit = UiRaycastTarget({150, 50});
    EXPECT_EQ(hit.object, &front.gameObject());
    // A locked button still stops the point: the widget is null, and Back underneath does not
    // receive the press.
    EXPECT_EQ(hit.widget, nullptr);
    front.SetInteractable(true);

    // A full-screen fade laid over the menu blocks it until it stops catching the pointer.
    auto& fade = Widget<sky::Image>("FadeImage", {0, 0}, {1280, 720});
    EXPECT_EQ(UiRaycastTarget({150, 50}).object, &fade.gameObject());
    EXPECT_EQ(UiRaycast({150, 50}), nullptr);
    // The image stays where it is and only stops being a target, so the search goes on to the
    // button below it.
    fade.SetRaycastTarget(false);
    EXPECT_EQ(UiRaycast({150, 50}), &front);
}

TEST_F(HitTestTest, HigherSortingOrderWinsAndScreenPointsFollowTheScale) {
    GameObject& popup = MakeCanvas("Popup");
    auto& scaler = popup.AddComponent<sky::CanvasScaler>();
    scaler.SetUiScaleMode(sky::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({640, 360});
    scaler.SetMatchWidthOrHeight(1.0f);  // 720 / 360: two pixels per unit
    Button& ok = Place(popup, "Ok", {50, 0}, {50, 50}).AddComponent<Button>();

    // Drawn after "Canvas", the popup is on top; pixel (150, 50) is popup unit (75, 25).
    EXPECT_EQ(UiRaycast({150, 50}), &ok);
    // Pixel 90 is popup unit 45, left of the Ok button, which starts at unit 50. The popup has
    // nothing there, so the canvas below gets the point.
    EXPECT_EQ(UiRaycast({90, 50}), &back);
    // A lower sorting order puts the popup beneath the other canvas, so the pixel that found Ok
    // now finds Front.
    popup.GetComponent<sky::Canvas>()->SetSortingOrder(-1);
    EXPECT_EQ(UiRaycast({150, 50}), &front);
}

TEST_F(HitTestTest, ATapClicksTheWidgetOnTop) {
    int backClicks = 0;
    int frontClicks = 0;
    back.onClick().AddListener([&backClicks] { ++backClicks; });
    front.onClick().AddListener([&frontClicks] { ++frontClicks; });
    EXPECT_EQ(sky::UiClickAt({150, 50}), &front);
    EXPECT_EQ(sky::UiClickAt({50, 50}), &back);
    // A miss returns null and clicks nothing, so both counters stay at one.
    EXPECT_EQ(sky::UiClickAt({500, 500}), nullptr);
    EXPECT_EQ(backClicks, 1);
    EXPECT_EQ(frontClicks, 1);
}
