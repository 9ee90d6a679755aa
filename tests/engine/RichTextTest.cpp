/*
 * Pins down how RichText splits markup into styled TextRun values and which text StripTags leaves.
 * Most tests are tables that pair markup with expected runs or shown text, built with the three
 * small helpers. They go from well-formed labels through nesting and merging to malformed tags,
 * which must stay in the text, and tags that are left open.
 */
#include "platform/engine/RichText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/TextFormat.h"

namespace sky {
namespace {

TextRun Plain(std::string text) {
    return TextRun{std::move(text)};
}

// Size 0 and an empty colour stand for text that no size or color tag covers.
TextRun Styled(std::string text, const bool bold, const bool italic, const int size,
               const std::optional<Color> color = std::nullopt) {
    return TextRun{std::move(text), bold, italic, size, color};
}

// The expected colour is a parsed value, not a spelling, so markup that says "red" can be compared
// with "#FF0000" here.
TextRun Colored(std::string text, const std::string_view html, const int size = 0) {
    return TextRun{std::move(text), false, false, size, Color::ParseHtml(html)};
}

TEST(RichTextTest, TheGamesOwnMarkup) {
    struct Case {
        std::string_view markup;
        std::vector<TextRun> runs;
    };
    // Newlines, square brackets and {0} must pass through as plain text. In the sixth case size
    // closes before color, so "05" has both while "s" keeps just the red.
    const Case cases[] = {
        {"PLAYER STAR:\n<size=14><color=black>{0}</color></size>",
         {Plain("PLAYER STAR:\n"), Colored("{0}", "#000000", 14)}},
        {" <color=#FF0000FF>[Moderator]</color>", {Plain(" "), Colored("[Moderator]", "#FF0000")}},
        {"<b>ROOMS CREATED:</b> 3", {Styled("ROOMS CREATED:", true, false, 0), Plain(" 3")}},
        {"Press [E] for pick up <color=#70ABFF>AK</color>",
         {Plain("Press [E] for pick up "), Colored("AK", "#70ABFF")}},
        {"FPS: <color=#FFE300>060</color>", {Plain("FPS: "), Colored("060", "#FFE300")}},
        {"die at \n<color=red><size=25>05</size>s</color>",
         {Plain("die at \n"), Colored("05", "#FF0000", 25), Colored("s", "#FF0000")}},
        {"<color=#FFE300>STATUS:</color>  JOINED", {Colored("STATUS:", "#FFE300"), Plain("  JOINED")}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Parse(c.markup), c.runs) << c.markup;
    }
}

TEST(RichTextTest, UpperCasedMarkupKeepsItsFormatting) {
    // The tag goes through ToUpper together with the text, so the parser has to accept tag names
    // and hex digits in capitals, or the tag would show up on screen.
    const std::string label =
        TextFormat::ToUpper(TextFormat::Format("Press [E] for pick up <color=#70ABFF>{0}</color>", "ak-47"));
    const std::vector<TextRun> expected = {Plain("PRESS [E] FOR PICK UP "), Colored("AK-47", "#70ABFF")};
    EXPECT_EQ(RichText::Parse(label), expected);
}

TEST(RichTextTest, NestedTagsCombineAndTheInnermostValueWins) {
    // Closing a tag brings back what was in force outside it. By "e" both sizes and the italic
    // have closed, which leaves bold with size 0.
    const std::vector<TextRun> styles =
        RichText::Parse("<b>a<i>b<size=20>c<size=30>d</size></size></i>e</b>f");
    const std::vector<TextRun> expected = {Styled("a", true, false, 0), Styled("b", true, true, 0),
                                           Styled("c", true, true, 20), Styled("d", true, true, 30),
                                           Styled("e", true, false, 0), Plain("f")};
    EXPECT_EQ(styles, expected);

    // The value may be quoted, and closing the inner color returns to red rather than to no
    // colour.
    const std::vector<TextRun> colours = RichText::Parse("<color=red>r<color=\"#00FF00\">g</color>r</color>");
    const std::vector<TextRun> expectedColours = {Colored("r", "#FF0000"), Colored("g", "#00FF00"),
                                                  Colored("r", "#FF0000")};
    EXPECT_EQ(colours, expectedColours);
}

TEST(RichTextTest, SameStyleMergesAndEmptyRunsVanish) {
    struct Case {
        std::string_view markup;
        std::vector<TextRun> runs;
    };
    // Dropping the empty italic run in "a<i></i>b" leaves two plain neighbours, which must then
    // join into "ab". Colours merge by value, so "red" and "#FF0000" form one run, and empty input
    // gives an empty list.
    const Case cases[] = {
        {"<b>a</b><b>b</b>", {Styled("ab", true, false, 0)}},
        {"a<i></i>b", {Plain("ab")}},
        {"<b></b>", {}},
        {"", {}},
        {"<color=red>a</color><color=#FF0000>b</color>", {Colored("ab", "#FF0000")}},
        {"<b>a\nb</b>", {Styled("a\nb", true, false, 0)}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::Parse(c.markup), c.runs) << c.markup;
    }
}

// A closing tag counts only when it matches the innermost open one. In "<b><i>x</b></i>" the </b>
// meets an open i and stays as text, then </i> closes the italic. A rejected opening tag, as in
// "<color=nope>x</color>", leaves its closing tag literal too.
TEST(RichTextTest, MalformedTagsStayLiteral) {
    struct Case {
        std::string_view markup;
        std::string_view shown;
    };
    // A size must be a whole number above zero that fits the type, so "14px", "0" and
    // "99999999999" leave the tag as text. The b tag accepts neither a value nor a space before
    // the bracket.
    const Case cases[] = {
        {"<x>hi</x>", "<x>hi</x>"},
        {"a < b > c", "a < b > c"},
        {"</b>text", "</b>text"},
        {"<b", "<b"},
        {"<>", "<>"},
        {"</>", "</>"},
        {"<b >x", "<b >x"},
        {"<b=1>x", "<b=1>x"},
        {"</b=1>x", "</b=1>x"},
        {"<size=>x", "<size=>x"},
        {"<size>x", "<size>x"},
        {"<size=abc>x", "<size=abc>x"},
        {"<size=-3>x", "<size=-3>x"},
        {"<size=0>x", "<size=0>x"},
        {"<size=14px>x", "<size=14px>x"},
        {"<size=99999999999>x", "<size=99999999999>x"},
        {"<color=nope>x</color>", "<color=nope>x</color>"},
        {"<color=#12345>x", "<color=#12345>x"},
        {"<color=\"red>x", "<color=\"red>x"},
        {"<color= red>x", "<color= red>x"},
        {"<<b>x</b>", "<x"},
        {"<b<i>x", "<bx"},
        {"<b>x</i>y</b>", "x</i>y"},
        {"<b><i>x</b></i>", "x</b>"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RichText::StripTags(c.markup), c.shown) << c.markup;
    }
    // A literal tag takes the style around it.
    const std::vector<TextRun> expected = {Styled("x</i>y", true, false, 0)};
    EXPECT_EQ(RichText::Parse("<b>x</i>y</b>"), expected);
}

// Reaching the end of the input with tags open is not an error; "b" carries all three styles.
TEST(RichTextTest, UnclosedTagsRunToTheEnd) {
    const std::vector<TextRun> expected = {Plain("a"),
                                           Styled("b", true, false, 12, Color::ParseHtml("lime"))};
    EXPECT_EQ(RichText::Parse("a<b><size=12><color=lime>b"), expected);
}

TEST(RichTextTest, StripTagsGivesTheShownText) {
    // The accented letter takes more than one byte in UTF-8 and must come through whole.
    EXPECT_EQ(RichText::StripTags("PLAYER STAR:\n<size=14><color=black>Zé</color></size>"),
              "PLAYER STAR:\nZé");
    EXPECT_EQ(RichText::StripTags("<B>ROOMS CREATED:</B> 3"), "ROOMS CREATED: 3");
    EXPECT_EQ(RichText::StripTags("no markup [E]"), "no markup [E]");
}

}  // namespace
}  // namespace sky
