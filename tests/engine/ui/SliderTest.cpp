/*
 * Checks how a slider turns requested values, range changes and screen points into its value, and
 * when it tells its listeners. The fixture records each raised value, so a test can compare both
 * the final value and the notifications that led to it. A value is limited to the range and, if
 * asked, rounded before it is compared with the old one, which is why a clamped repeat stays
 * silent. The last test follows the value on to the anchors of the fill and handle.
 */
#include <cmath>
#include <limits>
#include <vector>

#include "UiFixture.h"
#include "platform/engine/ui/Slider.h"

using sky::Slider;

namespace {

// The slider starts at value 0 in a range of 0 to 1, so tests that need a wider range set the
// maximum first.
class SliderTest : public UiTest {
protected:
    SliderTest() : slider(Widget<Slider>("Health")) {
        // The vector is already constructed when the constructor body runs, so the listener can
        // safely refer to it.
        slider.onValueChanged().AddListener([this](float v) { raised.push_back(v); });
    }
    Slider& slider;
    std::vector<float> raised;
};

// A receiver with the operations a health bar's handlers call.
class HealthReadout : public sky::Behaviour {
public:
    // Persistent calls find the method through this string, so it has to match the name given when
    // the call is added.
    HealthReadout() { RegisterOperation("Show", &HealthReadout::Show); }
    void Show(float value) { shown.push_back(value); }
    std::vector<float> shown;
};

}  // namespace

TEST_F(SliderTest, ClampsAndRoundsEveryValueSet) {
    struct Case {
        float min;
        float max;
        bool whole;
        float set;
        float expected;
    };
    // Halves round to the even neighbour, so 2.5 gives 2 but 3.5 gives 4. Not-a-number falls to
    // the minimum.
    const Case cases[] = {
        {0, 10, false, -5, 0},
        {0, 10, false, 15, 10},
        {0, 10, false, 3.5f, 3.5f},
        {0, 10, true, 2.5f, 2},
        {0, 10, true, 3.5f, 4},
        {0, 10, true, 2.4f, 2},
        {-1, 1, false, -1.5f, -1},
        {20, 100, true, 0, 20},
        {0, 10, false, std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        // The range is opened wide before the new limits go in, so the minimum never passes the
        // maximum on the way: going from [-1, 1] straight to a minimum of 20 would. Parking the
        // value at 500 makes narrowing pull it to the new maximum, so a result such as 0 for
        // not-a-number must come from SetValue and not from the case before.
        slider.SetWholeNumbers(false);
        slider.SetMinValue(-1000);
        slider.SetMaxValue(1000);
        slider.SetValueWithoutNotify(500);
        slider.SetMinValue(c.min);
        slider.SetMaxValue(c.max);
        slider.SetWholeNumbers(c.whole);
        slider.SetValue(c.set);
        EXPECT_EQ(slider.value(), c.expected) << "set " << c.set << " in [" << c.min << ", " << c.max << "]";
    }
}

TEST_F(SliderTest, RaisesItsHandlerOnlyWhenTheValueChanges) {
    slider.SetMaxValue(100);
    slider.SetValue(40);
    slider.SetValue(40);
    slider.SetValue(150);  // clamps to 100
    slider.SetValue(120);  // still 100: no change
    slider.SetValue(100);
    EXPECT_EQ(raised, (std::vector<float>{40, 100}));

    slider.SetValueWithoutNotify(10);
    EXPECT_EQ(slider.value(), 10);
    // The silent setter changed the value to 10, yet the record still holds just 40 and 100.
    EXPECT_EQ(raised.size(), 2u);
}

TEST_F(SliderTest, NarrowingTheRangeClampsTheValueAndTellsTheHandler) {
    slider.SetMaxValue(100);
    slider.SetValue(80);
    raised.clear();
    // The value 80 no longer fits, so the range change itself moves it to 50 and raises that once.
    slider.SetMaxValue(50);
    EXPECT_EQ(slider.value(), 50);
    slider.SetMinValue(10);  // 50 stays inside
    EXPECT_EQ(raised, (std::vector<float>{50}));
    // In [10, 50] the value 50 is (50 - 10) / 40 = 1, and a half maps back to 10 + 0.5 * 40 = 30.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 1.0f);
    slider.SetNormalizedValue(0.5f);
    EXPECT_FLOAT_EQ(slider.value(), 30.0f);
}

TEST_F(SliderTest, HealthBarAddsWithinItsRange) {
    // A bar of [0, 100] starting full: adding keeps it full and silent, taking lowers it.
    slider.SetMaxValue(100);
    slider.SetValue(100);
    raised.clear();
    // The request is for 110, which clamps to the 100 already there, so nothing is raised.
    slider.SetValue(slider.value() + 10);
    EXPECT_EQ(slider.value(), 100);
    EXPECT_TRUE(raised.empty());
    slider.SetValue(slider.value() - 30);
    EXPECT_EQ(raised, (std::vector<float>{70}));
}

TEST_F(SliderTest, PersistentCallsGetTheNewValueOrTheirFixedArgument) {
    auto& readout = sky::GameObject::Create("Readout").AddComponent<HealthReadout>();
    // Both calls go to the same operation and run in the order they were added: the first passes
    // on the new 0.25, the second its stored 7.
    slider.onValueChanged().AddPersistentCallWithValue(readout, "Show");
    slider.onValueChanged().AddPersistentCall(readout, "Show", 7.0f);
    slider.SetValue(0.25f);
    EXPECT_EQ(readout.shown, (std::vector<float>{0.25f, 7.0f}));
}

TEST_F(SliderTest, ThePlayerSlidesOnlyAnInteractableSlider) {
    slider.SetInteractable(false);
    // A refusal is reported by the return value and leaves the slider at 0; the record further
    // down shows that it raised nothing either.
    EXPECT_FALSE(slider.Slide(0.5f));
    EXPECT_EQ(slider.value(), 0);
    slider.SetInteractable(true);
    EXPECT_TRUE(slider.Slide(0.5f));
    EXPECT_EQ(raised, (std::vector<float>{0.5f}));
}

TEST_F(SliderTest, ADragToAScreenPointTakesItsPlaceAlongTheSlider) {
    auto& rect = *slider.gameObject().GetComponent<sky::RectTransform>();
    rect.SetAnchoredPosition({100, 0});
    rect.SetSizeDelta({200, 20});
    slider.SetMaxValue(100);
    struct Case {
        Slider::Direction direction;
        sky::Vector2 point;
        float value;
    };
    // The slider covers x 100 to 300 and y 0 to 20. Point x 150 is 50 / 200 = 0.25 along, giving
    // 25, or 75 when the direction is reversed. Upwards, y 15 is 15 / 20 = 0.75. A point far past
    // the end gives the maximum.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, {150, 10}, 25},
        {Slider::Direction::RightToLeft, {150, 10}, 75},
        {Slider::Direction::LeftToRight, {900, 10}, 100},
        {Slider::Direction::BottomToTop, {150, 15}, 75},
    };
    for (const Case& c : cases) {
        slider.SetDirection(c.direction);
        EXPECT_TRUE(slider.SlideToScreenPoint(c.point));
        EXPECT_FLOAT_EQ(slider.value(), c.value) << c.point.x << ", " << c.point.y;
    }
}

TEST_F(SliderTest, FillAndHandleFollowTheValueRangeAndDirection) {
    auto& fill = sky::GameObject::Create("Fill").AddComponent<sky::RectTransform>();
    auto& handle = sky::GameObject::Create("Handle").AddComponent<sky::RectTransform>();
    slider.SetMaxValue(100);
    slider.SetValue(25);
    slider.SetFillRect(&fill);
    slider.SetHandleRect(&handle);
    struct Case {
        Slider::Direction direction;
        float value;
        sky::Vector2 fillMin, fillMax, handleAt;
    };
    // The fill stretches from the starting side to the value, and the handle sits at the fill's
    // moving edge. Reversed directions measure from the far side: 40 of 100 from top to bottom
    // puts that edge at 1 - 0.4 = 0.6.
    const Case cases[] = {
        {Slider::Direction::LeftToRight, 25, {0, 0}, {0.25f, 1}, {0.25f, 0}},
        {Slider::Direction::LeftToRight, 100, {0, 0}, {1, 1}, {1, 0}},
        {Slider::Direction::RightToLeft, 25, {0.75f, 0}, {1, 1}, {0.75f, 0}},
        {Slider::Direction::BottomToTop, 0, {0, 0}, {1, 0}, {0, 0}},
        {Slider::Direction::TopToBottom, 40, {0, 0.6f}, {1, 1}, {0, 0.6f}},
    };
    for (const Case& c : cases) {
        slider.SetDirection(c.direction);
        // The graphics must follow a silent change as well, since the anchors are read straight
        // afterwards.
        slider.SetValueWithoutNotify(c.value);
        EXPECT_FLOAT_EQ(fill.anchorMin().x, c.fillMin.x) << c.value;
        EXPECT_FLOAT_EQ(fill.anchorMin().y, c.fillMin.y) << c.value;
        EXPECT_FLOAT_EQ(fill.anchorMax().x, c.fillMax.x) << c.value;
        EXPECT_FLOAT_EQ(fill.anchorMax().y, c.fillMax.y) << c.value;
        const bool horizontal =
            c.direction == Slider::Direction::LeftToRight || c.direction == Slider::Direction::RightToLeft;
        const int axis = horizontal ? 0 : 1;
        // Just the sliding axis is compared with the table; across it the handle is expected to
        // stretch from 0 to 1, whatever handleAt holds there.
        EXPECT_FLOAT_EQ(handle.anchorMin()[axis], c.handleAt[axis]) << c.value;
        EXPECT_FLOAT_EQ(handle.anchorMax()[axis], c.handleAt[axis]) << c.value;
        EXPECT_FLOAT_EQ(handle.anchorMin()[1 - axis], 0.0f);
        EXPECT_FLOAT_EQ(handle.anchorMax()[1 - axis], 1.0f);
    }
    // Widening the range moves them though the value stays.
    slider.SetDirection(Slider::Direction::LeftToRight);
    slider.SetValueWithoutNotify(50);
    // The value stays 50, but its share drops from 50 / 100 to 50 / 200 = 0.25.
    slider.SetMaxValue(200);
    EXPECT_FLOAT_EQ(fill.anchorMax().x, 0.25f);
    EXPECT_FLOAT_EQ(handle.anchorMin().x, 0.25f);
}
