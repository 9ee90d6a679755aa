/*
 * Pins down the exact text that TextFormat produces for numbers, composite strings, upper-casing,
 * dates and locale names. The tests are mostly tables: a row holds an input, a format and the
 * expected text, and a loop feeds it to the function and labels a failure with the input. Numbers
 * are covered as float, double and integer, because the type decides how many digits count and
 * which standard letters are accepted. Malformed composites and unsuitable letters must throw
 * std::invalid_argument.
 */
#include "platform/engine/TextFormat.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <ctime>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sky {
namespace {

// How one value reads under the formats the game's texts use. kFloatText and kDoubleText stand for a
// value's default text as a float and as a double; kClock is the composite "{0:00}:{1:00}" with the
// value in both places. Every other row is checked with the value as a float and as a double.
constexpr std::string_view kFloatText = "<float>";
constexpr std::string_view kDoubleText = "<double>";
constexpr std::string_view kClock = "{0:00}:{1:00}";

struct FormatCase {
    std::string_view format;
    double value;
    std::string_view expected;
};

constexpr double kThird = 1.0 / 3.0;

// The values probe rounding and small or large magnitudes: 2.5 under "00" gives 03, not the even
// neighbour 02. A '#' prints no digit for a leading zero, so a third under "##" is empty, and 1e7
// shows that digits beyond the pattern's width are kept.
constexpr FormatCase kFormatCases[] = {
    {"00", 0.5, "01"},
    {"00", 2.5, "03"},
    {"00", kThird, "00"},
    {"00", 1e-5, "00"},
    {"00", 1e7, "10000000"},
    {"000", 0.5, "001"},
    {"000", 2.5, "003"},
    {"000", kThird, "000"},
    {"000", 1e-5, "000"},
    {"000", 1e7, "10000000"},
    {"##", 0.5, "1"},
    {"##", 2.5, "3"},
    {"##", kThird, ""},
    {"##", 1e-5, ""},
    {"##", 1e7, "10000000"},
    {"#.#", 0.5, ".5"},
    {"#.#", 2.5, "2.5"},
    {"#.#", kThird, ".3"},
    {"#.#", 1e-5, ""},
    {"#.#", 1e7, "10000000"},
    {"F0", 0.5, "1"},
    {"F0", 2.5, "3"},
    {"F0", kThird, "0"},
    {"F0", 1e-5, "0"},
    {"F0", 1e7, "10000000"},
    {"F2", 0.5, "0.50"},
    {"F2", 2.5, "2.50"},
    {"F2", kThird, "0.33"},
    {"F2", 1e-5, "0.00"},
    {"F2", 1e7, "10000000.00"},
    {kFloatText, 0.5, "0.5"},
    {kFloatText, 2.5, "2.5"},
    {kFloatText, kThird, "0.3333333"},
    {kFloatText, 1e-5, "1E-05"},
    {kFloatText, 1e7, "1E+07"},
    {kDoubleText, 0.5, "0.5"},
    {kDoubleText, 2.5, "2.5"},
    {kDoubleText, kThird, "0.333333333333333"},
    {kDoubleText, 1e-5, "1E-05"},
    {kDoubleText, 1e7, "10000000"},
    {kClock, 0.5, "01:01"},
    {kClock, 2.5, "03:03"},
    {kClock, kThird, "00:00"},
    {kClock, 1e-5, "00:00"},
    {kClock, 1e7, "10000000:10000000"},
};

TEST(TextFormatTest, GameFormatsOfTypicalValues) {
    for (const FormatCase& c : kFormatCases) {
        const float single = static_cast<float>(c.value);
        const std::string label = std::string(c.format) + " of " + std::to_string(c.value);
        // The default texts differ by type at 1e7: a float keeps seven significant digits and goes
        // over to an exponent there, while a double keeps fifteen and still prints 10000000.
        if (c.format == kFloatText) {
            EXPECT_EQ(TextFormat::ToString(single), c.expected) << label;
            EXPECT_EQ(TextFormat::Format("{0}", single), c.expected) << label;
        } else if (c.format == kDoubleText) {
            EXPECT_EQ(TextFormat::ToString(c.value), c.expected) << label;
            EXPECT_EQ(TextFormat::Format("{0}", c.value), c.expected) << label;
        } else if (c.format == kClock) {
            // One call mixes the types, with the float in place 0 and the double in place 1, so
            // both must round alike.
            EXPECT_EQ(TextFormat::Format(kClock, single, c.value), c.expected) << label;
        } else {
            EXPECT_EQ(TextFormat::ToString(c.value, c.format), c.expected) << label << " (double)";
            EXPECT_EQ(TextFormat::ToString(single, c.format), c.expected) << label << " (float)";
        }
    }
}

struct DoubleCase {
    double value;
    std::string_view format;
    std::string_view expected;
};

TEST(TextFormatTest, HalvesRoundAwayFromZeroAndNegativeZeroLosesItsSign) {
    // Rounding works on the decimal digits, not the binary value: the double nearest 9.995 lies
    // slightly below it, yet F2 gives 10.00. The sign goes when the rounded result is zero, so
    // -0.001 is 0.00 under F2 but stays -0.001 in the default text.
    const DoubleCase cases[] = {
        {0.125, "F2", "0.13"},  {1.5, "F0", "2"},       {-2.5, "F0", "-3"},     {-0.5, "00", "-01"},
        {-2.5, "#.#", "-2.5"},  {0.05, "0.0", "0.1"},   {-0.001, "F2", "0.00"}, {-0.4, "0", "0"},
        {-0.04, "#.#", ""},     {-0.0, "", "0"},        {-0.0, "F1", "0.0"},    {-1e-9, "N2", "0.00"},
        {9.995, "F2", "10.00"}, {999.5, "N0", "1,000"}, {-0.001, "", "-0.001"},
    };
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(TextFormat::ToString(c.value, c.format), c.expected) << c.format << " of " << c.value;
    }
}

TEST(TextFormatTest, StandardAndCustomFormatsOfDoubles) {
    // E writes at least three exponent digits and G two. A comma at the end of the digits divides
    // by a thousand, so 1234567 under "0," becomes 1234.567 and then 1235. Semicolons separate the
    // sections for positive, negative and zero: 0.01 takes the zero section because it rounds to
    // 0, and an empty negative section falls back to the first with a minus sign. NaN and the
    // infinities ignore the format.
    const DoubleCase cases[] = {
        {1234567.891, "N2", "1,234,567.89"},
        {1234567.891, "N0", "1,234,568"},
        {-1234.5, "N1", "-1,234.5"},
        {12.5, "N", "12.50"},
        {3.14159, "F", "3.14"},
        {2.0 / 3.0, "F9", "0.666666667"},
        {1234.5678, "E2", "1.23E+003"},
        {-0.00012, "e", "-1.200000e-004"},
        {1234.5678, "G3", "1.23E+03"},
        {0.0001, "G", "0.0001"},
        {1e15, "", "1E+15"},
        {123456789012345.0, "", "123456789012345"},
        {0.1 + 0.2, "", "0.3"},
        {0.1 + 0.2, "R", "0.30000000000000004"},
        {0.256, "P1", "25.6 %"},
        {0.256, "0%", "26%"},
        {1234.567, "#,##0.00", "1,234.57"},
        {5, "#,##0", "5"},
        {5, "0,000", "0,005"},
        {1234567, "0,", "1235"},
        {12345, "0.0E+00", "1.2E+04"},
        {0.00042, "0.##e0", "4.2e-4"},
        {7, "'#'0", "#7"},
        {7, "0 \"pts\"", "7 pts"},
        {7, "\\#0", "#7"},
        {-7, "0;(0);zero", "(7)"},
        {0, "0;(0);zero", "zero"},
        {0.01, "0;(0);zero", "zero"},
        {-7, "0;;zero", "-7"},
        {std::numeric_limits<double>::quiet_NaN(), "F2", "NaN"},
        {std::numeric_limits<double>::infinity(), "", "Infinity"},
        {-std::numeric_limits<double>::infinity(), "00", "-Infinity"},
    };
    for (const DoubleCase& c : cases) {
        EXPECT_EQ(TextFormat::ToString(c.value, c.format), c.expected) << c.format << " of " << c.value;
    }
}

TEST(TextFormatTest, FloatDefaultTextHasAtMostSevenSignificantDigits) {
    struct Case {
        float value;
        std::string_view expected;
    };
    // An exponent appears once the value needs more than seven integer digits: 1234567 prints in
    // full, 12345678 becomes 1.234568E+07. On the small side 0.0001 is still written out.
    const Case cases[] = {
        {12.5f, "12.5"},
        {3.0f, "3"},
        {123456.7f, "123456.7"},
        {-0.5f, "-0.5"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.1f + 0.2f, "0.3"},
        {0.0f, "0"},
        {-1e-10f, "-1E-10"},
        {100.0f, "100"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::ToString(c.value), c.expected) << c.expected;
    }
    // Every format works on the same seven digits, so a float shows no binary noise.
    EXPECT_EQ(TextFormat::ToString(1.0f / 3.0f, "F9"), "0.333333300");
    // The float nearest 0.1 is about 0.1000000015; cut to seven digits it is 0.1000000, and F9
    // fills the rest with zeros.
    EXPECT_EQ(TextFormat::ToString(0.1f, "F9"), "0.100000000");
    // Round-trip text gives the digits needed to read the float back exactly.
    EXPECT_EQ(TextFormat::ToString(1.0f / 3.0f, "R"), "0.333333343");
    EXPECT_EQ(TextFormat::ToString(0.5f, "R"), "0.5");
}

TEST(TextFormatTest, IntegerFormats) {
    struct Case {
        long long value;
        std::string_view format;
        std::string_view expected;
    };
    // D counts digits without the sign, so -42 under D3 is -042. LLONG_MIN is here because its
    // magnitude is one more than LLONG_MAX and cannot be had by negating it as a long long.
    const Case cases[] = {
        {5, "D2", "05"},
        {7, "D3", "007"},
        {-42, "D3", "-042"},
        {1234, "D2", "1234"},
        {12, "00", "12"},
        {5, "000", "005"},
        {0, "##", ""},
        {0, "00", "00"},
        {1234567, "#,##0", "1,234,567"},
        {42, "F2", "42.00"},
        {1234567, "N0", "1,234,567"},
        {-17, "", "-17"},
        {255, "X", "FF"},
        {255, "x4", "00ff"},
        {100, "G", "100"},
        {12345, "G2", "1.2E+04"},
        {LLONG_MIN, "", "-9223372036854775808"},
        {LLONG_MIN, "D", "-9223372036854775808"},
        {-1, "X", "FFFFFFFFFFFFFFFF"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::ToString(c.value, c.format), c.expected) << c.format << " of " << c.value;
    }
    // Hexadecimal shows the two's complement pattern at the argument's own width: an int gives
    // eight digits, where the long long in the table gave sixteen.
    EXPECT_EQ(TextFormat::ToString(-1, "X"), "FFFFFFFF");
    EXPECT_EQ(TextFormat::ToString(INT_MIN, "D"), "-2147483648");
    EXPECT_EQ(TextFormat::ToString(3L, "00"), "03");
}

// D and X belong to integers and R to floating point, while Z belongs to neither. The same rule
// holds when the format arrives through a composite item.
TEST(TextFormatTest, StandardLettersTheTypeDoesNotTakeThrow) {
    EXPECT_THROW(TextFormat::ToString(2.5, "D2"), std::invalid_argument);
    EXPECT_THROW(TextFormat::ToString(2.5f, "X"), std::invalid_argument);
    EXPECT_THROW(TextFormat::ToString(2.5, "Z"), std::invalid_argument);
    EXPECT_THROW(TextFormat::ToString(3, "R"), std::invalid_argument);
    EXPECT_THROW(TextFormat::Format("{0:D2}", 1.5), std::invalid_argument);
    // Longer letter runs are custom formats made of literals, not errors.
    EXPECT_EQ(TextFormat::ToString(3, "F123"), "F123");
}

TEST(TextFormatTest, CompositeItemsEscapesAndAlignment) {
    struct Case {
        std::string_view composite;
        std::string_view expected;
    };
    // A positive width pads on the left, a negative one on the right, and a width too small never
    // cuts the text, as in [ab]. Width counts characters, not UTF-8 bytes: "ção" is three
    // characters in five bytes and gets one space at width 4. Inside an item's format a doubled
    // brace is a literal one, so "{0:0}}x}" uses the format "0}x".
    const Case cases[] = {
        {"{0}", "7"},
        {"{0} {1}", "7 ab"},
        {"{1}{0}{1}", "ab7ab"},
        {"{{0}} {0}", "{0} 7"},
        {"}}{{", "}{"},
        {"[{0,5}]", "[    7]"},
        {"[{0,-5}]", "[7    ]"},
        {"[{1,1}]", "[ab]"},
        {"[{2,7:F2}]", "[   2.50]"},
        {"[{2,-7:F2}]", "[2.50   ]"},
        {"[{0 , 3}]", "[  7]"},
        {"{1:00}", "ab"},
        {"{3} {4}", "True False"},
        {"{5,4}|", " ção|"},
        {"{0:0}}x}", "7}x"},
        {"{2:}", "2.5"},
        {"no items", "no items"},
        {"", ""},
    };
    for (const Case& c : cases) {
        // The same six arguments serve all rows, which also shows that arguments no item refers to
        // are accepted.
        EXPECT_EQ(TextFormat::Format(c.composite, {7, "ab", 2.5f, true, false, "ção"}), c.expected)
            << c.composite;
    }
    EXPECT_EQ(TextFormat::Format("PLAYER STAR:\n{0}", "Zé"), "PLAYER STAR:\nZé");
    EXPECT_EQ(TextFormat::Format(" <color=#{1}>[{0}]</color>", "Moderator", "FF0000FF"),
              " <color=#FF0000FF>[Moderator]</color>");
    EXPECT_EQ(TextFormat::Format("1 VS {0}", 9), "1 VS 9");
    EXPECT_EQ(TextFormat::Format("plain"), "plain");
}

TEST(TextFormatTest, MalformedCompositeThrowsInvalidArgument) {
    // With one argument, "{1}" is well formed but out of range. In "x{{{" the first two braces are
    // an escape and the third opens an item that never closes. Huge indices and widths are refused
    // instead of being applied.
    const std::string_view bad[] = {
        "{",     "{0",    "{0 ",   "}",     "a}b",   "{x}",  "{}",         "{-1}",         "{1}",  "{0,}",
        "{0,-}", "{0,x}", "{0:F2", "{0:{}", "{0 x}", "{0,5", "{99999999}", "{0,99999999}", "x{{{",
    };
    for (const std::string_view composite : bad) {
        EXPECT_THROW(TextFormat::Format(composite, {1.5}), std::invalid_argument) << composite;
    }
    // Caught by hand because the message matters too: it must quote the composite and give the
    // reason.
    try {
        TextFormat::Format("Score {2}", {1, 2});
        FAIL() << "an index out of range must throw";
    } catch (const std::invalid_argument& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find("Score {2}"), std::string::npos) << message;
        EXPECT_NE(message.find("out of range"), std::string::npos) << message;
    }
}

TEST(TextFormatTest, ToUpperCoversLatin1) {
    struct Case {
        std::string_view text;
        std::string_view expected;
    };
    // Most Latin-1 small letters sit 0x20 above their capitals, but ÷ sits 0x20 above × and must
    // not turn into it, and the capital of ÿ lies outside Latin-1. Markup is not recognised, so
    // tag names and hex digits are raised like other text.
    const Case cases[] = {
        {"press [e] for pick up", "PRESS [E] FOR PICK UP"},
        {"ação", "AÇÃO"},
        {"àéîõüñýþ", "ÀÉÎÕÜÑÝÞ"},
        {"ÿ", "Ÿ"},
        {"÷ß×µ", "÷ß×µ"},  // no single upper case (or not a letter): unchanged
        {"<color=#70abff>ak</color>", "<COLOR=#70ABFF>AK</COLOR>"},
        {"日本", "日本"},
        {"\xC3", "\xC3"},  // a truncated sequence passes through
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::ToUpper(c.text), c.expected) << c.text;
    }
}

std::tm LocalTime(const int year, const int month, const int day, const int hour, const int minute,
                  const int second) {
    // std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2. The
    // fields not set here, such as the weekday, stay zero.
    std::tm time{};
    time.tm_year = year - 1900;
    time.tm_mon = month - 1;
    time.tm_mday = day;
    time.tm_hour = hour;
    time.tm_min = minute;
    time.tm_sec = second;
    return time;
}

TEST(TextFormatTest, DateTimeTextPerCulture) {
    struct Case {
        std::tm time;
        DateCulture culture;
        std::string_view expected;
    };
    const std::tm morning = LocalTime(2024, 3, 7, 9, 5, 3);
    // US text drops the leading zero of month, day and hour but keeps it for minutes and seconds.
    // Its twelve-hour clock turns hour 0 into 12 AM, hour 12 into 12 PM and hour 23 into 11 PM.
    // The year is padded to four digits.
    const Case cases[] = {
        {morning, DateCulture::Invariant, "03/07/2024 09:05:03"},
        {morning, DateCulture::PtBR, "07/03/2024 09:05:03"},
        {morning, DateCulture::EnGB, "07/03/2024 09:05:03"},
        {morning, DateCulture::EnUS, "3/7/2024 9:05:03 AM"},
        {LocalTime(2023, 12, 31, 0, 30, 0), DateCulture::EnUS, "12/31/2023 12:30:00 AM"},
        {LocalTime(2023, 12, 31, 12, 0, 0), DateCulture::EnUS, "12/31/2023 12:00:00 PM"},
        {LocalTime(2023, 12, 31, 23, 59, 59), DateCulture::EnUS, "12/31/2023 11:59:59 PM"},
        {LocalTime(2023, 12, 31, 23, 59, 59), DateCulture::Invariant, "12/31/2023 23:59:59"},
        {LocalTime(987, 1, 2, 3, 4, 5), DateCulture::PtBR, "02/01/0987 03:04:05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::DateTimeText(c.time, c.culture), c.expected);
    }
}

TEST(TextFormatTest, DateTimeTextOfAMomentUsesLocalTime) {
    const auto when = std::chrono::system_clock::from_time_t(1700000000);
    const std::time_t seconds = 1700000000;
    std::tm local{};
    // The expected fields come from the machine's own time zone, so the test holds wherever it
    // runs.
    ASSERT_NE(localtime_r(&seconds, &local), nullptr);
    for (const DateCulture culture : {DateCulture::Invariant, DateCulture::PtBR, DateCulture::EnUS}) {
        EXPECT_EQ(TextFormat::DateTimeText(when, culture), TextFormat::DateTimeText(local, culture));
    }
}

TEST(TextFormatTest, CultureFromLocaleName) {
    struct Case {
        std::string_view name;
        DateCulture culture;
    };
    // Case and the choice of '_' or '-' do not matter, and anything from '.' or '@' on is ignored.
    // What is left must match in full: "pt_BRX" is not taken as "pt_BR", and a known language with
    // another country, such as pt_PT, gives Invariant.
    const Case cases[] = {
        {"pt_BR", DateCulture::PtBR},
        {"pt_BR.UTF-8", DateCulture::PtBR},
        {"pt-br", DateCulture::PtBR},
        {"en_US.UTF-8", DateCulture::EnUS},
        {"en_GB@euro", DateCulture::EnGB},
        {"en_GB.ISO-8859-1", DateCulture::EnGB},
        {"pt_PT.UTF-8", DateCulture::Invariant},
        {"de_DE", DateCulture::Invariant},
        {"C", DateCulture::Invariant},
        {"POSIX", DateCulture::Invariant},
        {"C.UTF-8", DateCulture::Invariant},
        {"", DateCulture::Invariant},
        {"pt_BRX", DateCulture::Invariant},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TextFormat::CultureFromLocale(c.name), c.culture) << c.name;
    }
}

}  // namespace
}  // namespace sky
