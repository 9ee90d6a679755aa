/*
 * Pins down how Color turns float channels into hex text, reads hex text and markup names back,
 * and blends two colours. The parsing tests compare through ToHexRGBA and not raw floats, so they
 * rest on the rounding that the first test checks. A break in that rounding therefore shows up in
 * several tests at once.
 */
#include "platform/engine/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace sky {
namespace {

TEST(ColorTest, HexTextClampsAndRoundsEachChannel) {
    struct Case {
        Color color;
        std::string rgba;
    };
    // The fourth row clamps -1 to 00 and 2 to FF, while 0.999 * 255 = 254.7 rounds up to FF. A NaN
    // channel must come out as 00.
    const Case cases[] = {
        {{1, 0, 0, 1}, "FF0000FF"},
        {Color::Clear(), "00000000"},
        {{0.5f, 0.25f, 0.75f, 1}, "8040BFFF"},  // 127.5 -> 128, 63.75 -> 64, 191.25 -> 191
        {{-1, 2, 1.0f / 255.0f, 0.999f}, "00FF01FF"},
        {{std::numeric_limits<float>::quiet_NaN(), 0, 0, 1}, "000000FF"},
        {{112.0f / 255.0f, 171.0f / 255.0f, 1, 1}, "70ABFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.color.ToHexRGBA(), c.rgba);
        EXPECT_EQ(c.color.ToHexRGB(), c.rgba.substr(0, 6));
    }
}

TEST(ColorTest, ParseHtmlReadsEveryHexForm) {
    struct Case {
        const char* text;
        std::string rgba;
    };
    // Short forms double each digit, so #f008 becomes FF 00 00 88. Text without alpha digits reads
    // as opaque.
    const Case cases[] = {
        {"#F00", "FF0000FF"},      {"#f008", "FF000088"},   {"#70ABFF", "70ABFFFF"},
        {"#70abff80", "70ABFF80"}, {"#FFE300", "FFE300FF"}, {"#000000FF", "000000FF"},
    };
    for (const Case& c : cases) {
        const std::optional<Color> color = Color::ParseHtml(c.text);
        ASSERT_TRUE(color.has_value()) << c.text;
        EXPECT_EQ(color->ToHexRGBA(), c.rgba) << c.text;
    }
}

TEST(ColorTest, ParseHtmlReadsTheMarkupNames) {
    struct Case {
        const char* name;
        std::string rgba;
    };
    // Markup names differ from the constants tested below: "green" is 008000 here while
    // Color::Green() has a full green channel, which markup calls "lime".
    const Case cases[] = {
        {"black", "000000FF"},  {"blue", "0000FFFF"},     {"clear", "00000000"},   {"cyan", "00FFFFFF"},
        {"gray", "808080FF"},   {"grey", "808080FF"},     {"green", "008000FF"},   {"magenta", "FF00FFFF"},
        {"red", "FF0000FF"},    {"white", "FFFFFFFF"},    {"yellow", "FFFF00FF"},  {"aqua", "00FFFFFF"},
        {"brown", "A52A2AFF"},  {"darkblue", "0000A0FF"}, {"fuchsia", "FF00FFFF"}, {"lightblue", "ADD8E6FF"},
        {"lime", "00FF00FF"},   {"maroon", "800000FF"},   {"navy", "000080FF"},    {"olive", "808000FF"},
        {"orange", "FFA500FF"}, {"purple", "800080FF"},   {"silver", "C0C0C0FF"},  {"teal", "008080FF"},
        {"RED", "FF0000FF"},
    };
    for (const Case& c : cases) {
        const std::optional<Color> color = Color::ParseHtml(c.name);
        ASSERT_TRUE(color.has_value()) << c.name;
        EXPECT_EQ(color->ToHexRGBA(), c.rgba) << c.name;
    }
}

TEST(ColorTest, ParseHtmlRejectsMalformedText) {
    // Digit counts other than 3, 4, 6 and 8 fail, as do spaces at either end and a known name with
    // letters after it.
    for (const char* text : {"", "#", "#12", "#12345", "#1234567", "#123456789", "#GG0000", "#70ABFG",
                             "70ABFF", " red", "red ", "reddish", "#FF0000FF "}) {
        EXPECT_FALSE(Color::ParseHtml(text).has_value()) << '"' << text << '"';
    }
}

TEST(ColorTest, HexRoundTripsThroughBytes) {
    // 7F, 80 and 81 are neighbours around the middle, where truncating instead of rounding could
    // shift a byte by one.
    for (const char* hex : {"00000000", "12345678", "FEDCBA98", "FFFFFFFF", "7F808180"}) {
        const std::optional<Color> color = Color::ParseHtml(std::string("#") + hex);
        ASSERT_TRUE(color.has_value());
        EXPECT_EQ(color->ToHexRGBA(), hex);
    }
}

TEST(ColorTest, NamedColoursAreTheEngineValues) {
    static_assert(Color::Blue() == Color{0, 0, 1, 1});
    static_assert(Color::Green() == Color{0, 1, 0, 1});
    static_assert(Color::Grey() == Color::Gray());
    static_assert(Color::Clear() == Color{0, 0, 0, 0});
    static_assert(Color{}.a == 1);
    EXPECT_EQ(Color::White().ToHexRGBA(), "FFFFFFFF");
    EXPECT_EQ(Color::Black().ToHexRGBA(), "000000FF");
    EXPECT_EQ(Color::Red().ToHexRGBA(), "FF0000FF");
    EXPECT_EQ(Color::Cyan().ToHexRGBA(), "00FFFFFF");
    EXPECT_EQ(Color::Magenta().ToHexRGBA(), "FF00FFFF");
    // The engine's yellow is not the FFFF00 that the markup name gives.
    EXPECT_EQ(Color::Yellow().ToHexRGBA(), "FFEB04FF");
    EXPECT_EQ(Color::Gray().ToHexRGBA(), "808080FF");
}

TEST(ColorTest, LerpClampsItsFraction) {
    const Color from{0, 0, 0, 0};
    // The blue channel goes to -1 to show that the fraction is clamped but the channels are not:
    // halfway gives -0.5.
    const Color to{1, 0.5f, -1, 1};
    EXPECT_EQ(Color::Lerp(from, to, -3), from);
    EXPECT_EQ(Color::Lerp(from, to, 7), to);
    const Color mid = Color::Lerp(from, to, 0.5f);
    EXPECT_FLOAT_EQ(mid.r, 0.5f);
    EXPECT_FLOAT_EQ(mid.g, 0.25f);
    EXPECT_FLOAT_EQ(mid.b, -0.5f);
    EXPECT_FLOAT_EQ(mid.a, 0.5f);
}

}  // namespace
}  // namespace sky
