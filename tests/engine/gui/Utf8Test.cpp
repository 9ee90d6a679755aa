/*
 * Checks that UTF-8 decodes to code points with malformed bytes skipped, and that appending,
 * counting and removing work on whole characters, not bytes.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/gui/Utf8.h"

namespace Utf8 = sky::Utf8;

TEST(Utf8Test, DecodesWellFormedTextAndSkipsMalformedBytes) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<char32_t> codePoints;
    };
    const std::vector<Case> cases = {
        {"ascii", "ab", {U'a', U'b'}},
        {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", {0xE9, 0x20AC, 0x1F600}},
        {"truncated at the end", "a\xE2\x82", {U'a'}},
        {"lone continuation", "\x80z", {U'z'}},
        {"overlong slash", "\xC0\xAF/", {U'/'}},
        {"surrogate", "\xED\xA0\x80x", {U'x'}},
        {"past U+10FFFF", "\xF4\x90\x80\x80y", {U'y'}},
        {"continuation missing mid-text", "\xC3q", {U'q'}},
    };
    for (const Case& c : cases) {
        // Prints the row's description on failure, as the raw bytes would say little.
        EXPECT_EQ(Utf8::Decode(c.text), c.codePoints) << c.what;
    }
}

TEST(Utf8Test, AppendAndPopBackWorkOnWholeCharacters) {
    std::string text;
    for (const char32_t c : {char32_t{U'a'}, char32_t{0xE9}, char32_t{0x20AC}, char32_t{0x1F600},
                             char32_t{0xD800}, char32_t{0x110000}}) {
        Utf8::Append(text, c);
    }
    EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80")
        << "surrogates and out-of-range values are dropped";
    // Six values went in and four were kept; they take 1 + 2 + 3 + 4 = 10 bytes but count as four
    // characters.
    EXPECT_EQ(Utf8::Length(text), 4u);
    Utf8::PopBack(text);
    EXPECT_EQ(text, "a\xC3\xA9\xE2\x82\xAC");
    Utf8::PopBack(text);
    Utf8::PopBack(text);
    Utf8::PopBack(text);
    // The fifth removal for four characters: on an empty string it must do nothing.
    Utf8::PopBack(text);
    EXPECT_EQ(text, "");
}
