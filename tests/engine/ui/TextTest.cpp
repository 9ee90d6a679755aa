/*
 * Checks what text, image and raw image widgets keep as set, what they would draw, and what they
 * write into a JSON state. The set value and the drawn one can differ: markup is stripped for
 * showing, and a group's alpha affects drawing without altering the widget's own colour.
 */
#include <limits>

#include <nlohmann/json.hpp>

#include "UiFixture.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/Text.h"

using sky::Color;
using sky::TextRun;

namespace {
using GraphicTest = UiTest;
}  // namespace

TEST_F(GraphicTest, TextKeepsItsMarkupAndDrawsItsRuns) {
    auto& text = Widget<sky::Text>("Notice");
    text.SetText("+<b>25</b> <color=#FF0000>Health</color>");
    EXPECT_EQ(text.text(), "+<b>25</b> <color=#FF0000>Health</color>");
    EXPECT_EQ(text.shownText(), "+25 Health");

    const auto runs = text.runs();
    // Stops the test here if the count is wrong, because the lines below index the runs. The space
    // between the two tags forms a run of its own.
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0], (TextRun{"+", false, false, 0, std::nullopt}));
    EXPECT_EQ(runs[1], (TextRun{"25", true, false, 0, std::nullopt}));
    EXPECT_EQ(runs[2].text, " ");
    EXPECT_EQ(runs[3], (TextRun{"Health", false, false, 0, Color{1, 0, 0, 1}}));

    // Without rich text the markup is the text.
    text.SetSupportRichText(false);
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].text, text.text());
    EXPECT_EQ(text.shownText(), text.text());
}

TEST_F(GraphicTest, ImageFillIsClampedAndAlphasCombine) {
    auto& bar = Widget<sky::Image>("mochilaslider");
    bar.SetType(sky::Image::Type::Filled);
    const float fills[][2] = {
        {0.4f, 0.4f}, {1.5f, 1.0f}, {-0.2f, 0.0f}, {std::numeric_limits<float>::quiet_NaN(), 0.0f}};
    for (const auto& f : fills) {
        bar.SetFillAmount(f[0]);
        EXPECT_EQ(bar.fillAmount(), f[1]) << f[0];
    }

    // The row's own colour keeps its channels with a new alpha; a fading group multiplies it.
    bar.SetColor(Color{0.2f, 0.4f, 0.6f, 1.0f});
    bar.SetAlpha(0.35f);
    EXPECT_EQ(bar.color(), (Color{0.2f, 0.4f, 0.6f, 0.35f}));
    // The group sits on the canvas above the bar: 0.35 * 0.5 = 0.175 is drawn.
    canvas.AddComponent<sky::CanvasGroup>().SetAlpha(0.5f);
    EXPECT_FLOAT_EQ(bar.drawnAlpha(), 0.175f);

    nlohmann::json state;
    bar.WriteState(state);
    // The fill is 0 because the last case in the loop was not-a-number.
    EXPECT_EQ(state["fillAmount"], 0.0f);
    // The channels are scaled to 255 and written in hex: 0.2 gives 51 or 33, and 0.35 gives 89 or
    // 59. The group's fading is not included.
    EXPECT_EQ(state["color"], "#33669959");
}

TEST_F(GraphicTest, RawImageShowsAPartOfItsTexture) {
    auto& strip = Widget<sky::RawImage>("CompassImage");
    strip.SetTexture("compass_strip");
    // Shows the middle half of the texture's width, from 0.25 to 0.75, at full height.
    strip.SetUvRect({0.25f, 0, 0.5f, 1});
    nlohmann::json state;
    strip.WriteState(state);
    EXPECT_EQ(state["texture"], "compass_strip");
    EXPECT_EQ(state["uvRect"], nlohmann::json({0.25f, 0.0f, 0.5f, 1.0f}));
}
