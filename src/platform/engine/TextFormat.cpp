/*
 * Turns numbers, composite format strings and date-times into text, and upper-cases text.
 * CompositeParser copies the literal text and hands each item to FormatArg::ToString, which
 * dispatches on the held type to IntegerText or FloatingText. Those two answer a few cases
 * directly and otherwise reduce the value to a Number, a decimal digit string with a scale.
 * StandardText or CustomText then rounds that Number for the format before laying out its digits,
 * because the layout code cuts digits without rounding. Upper-casing and dates are separate paths
 * that share only small helpers.
 */
#include "platform/engine/TextFormat.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <type_traits>

#include <fmt/format.h>

namespace sky {

namespace {

// Significant digits a value is reduced to before any format applies, as the original runtime does:
// "F9" of 1/3f is "0.333333300", not the float's exact expansion.
constexpr int kFloatPrecision = 7;
constexpr int kDoublePrecision = 15;
// Digits kept when a float or double needs more than its usual precision ("G9", "R").
constexpr int kFloatMaxPrecision = 9;
constexpr int kDoubleMaxPrecision = 17;
// Digit counts of the largest int, 2147483647, and of the largest 64-bit integer,
// 9223372036854775807.
constexpr int kIntPrecision = 10;
constexpr int kLongPrecision = 19;

// A decimal value as the formatter sees it: 0.d1 d2 d3 ... × 10^scale, without trailing zeros, so zero
// has no digits at all (and is never negative).
struct Number {
    // The first digit is non-zero unless the string is empty. 123.45 is "12345" with scale 3, and
    // 0.005 is "5" with scale -2.
    std::string digits;
    int scale = 0;
    bool negative = false;

    bool IsZero() const { return digits.empty(); }
};

enum class Kind { Int, Long, Float, Double };

// The scale counts from the left end of the digits, so dropping zeros on the right leaves it
// valid: "1200" with scale 4 becomes "12" with scale 4. Digits that are all zeros become plain
// zero, which also drops the sign.
void StripTrailingZeros(Number& number) {
    const std::size_t last = number.digits.find_last_not_of('0');
    number.digits.resize(last == std::string::npos ? 0 : last + 1);
    if (number.IsZero()) {
        number.scale = 0;
        number.negative = false;
    }
}

// Keeps the first `pos` digits, rounding half away from zero. A position at or before the first digit
// rounds the value to 0 or to a single 1 one place up.
void Round(Number& number, const int pos) {
    std::string& digits = number.digits;
    const int size = static_cast<int>(digits.size());
    // A position past the end keeps all the digits. A negative one is clamped to 0 and fails the
    // test below, so the value becomes zero without looking at a digit.
    int i = std::clamp(pos, 0, size);
    if (pos >= 0 && i == pos && i < size && digits[static_cast<std::size_t>(i)] >= '5') {
        // A carry turns nines into trailing zeros, which are simply cut: "1996" kept to 3 digits
        // steps back over both nines and becomes "2", still with scale 4, which is 2000.
        while (i > 0 && digits[static_cast<std::size_t>(i - 1)] == '9') {
            --i;
        }
        if (i > 0) {
            ++digits[static_cast<std::size_t>(i - 1)];
        } else {
            // The carry ran off the front, so the value gains a place: "996" with scale 3, kept to
            // 2 digits, becomes "1" with scale 4, which is 1000. The same branch turns 0.6 into 1
            // when no digits are kept.
            ++number.scale;
            digits[0] = '1';
            i = 1;
        }
    }
    digits.resize(static_cast<std::size_t>(i));
    StripTrailingZeros(number);
}

Number FromInteger(const long long value) {
    Number number;
    number.negative = value < 0;
    // Negating in unsigned arithmetic gives the lowest long long its magnitude,
    // 9223372036854775808, where negating the signed value would overflow.
    const unsigned long long magnitude = number.negative ? 0ULL - static_cast<unsigned long long>(value)
                                                         : static_cast<unsigned long long>(value);
    number.digits = magnitude == 0 ? std::string() : std::to_string(magnitude);
    // Taken before the zeros are stripped: 1200 needs scale 4 although only "12" is kept.
    number.scale = static_cast<int>(number.digits.size());
    StripTrailingZeros(number);
    return number;
}

// The value rounded half away from zero to `precision` significant digits. The digits come from an exact
// expansion, so the rounding sees the value's true digits rather than a printf rounding of them.
Number FromFloating(const double value, const int precision) {
    Number number;
    if (value == 0) {
        return number;
    }
    number.negative = value < 0;
    const std::string exact = fmt::format("{:.{}e}", std::fabs(value), precision + 24);
    const std::size_t e = exact.find('e');
    // The text has the form d.ddde+xx, so the digits are the first character and those between the
    // point and the 'e'.
    number.digits = exact.substr(0, 1) + exact.substr(2, e - 2);
    // The text has its point after the first digit, a Number before it, hence the extra one:
    // 1234.5 prints as 1.2345e+03 and gets scale 4.
    number.scale = std::atoi(exact.c_str() + e + 1) + 1;
    // Cuts to one digit more than wanted. Round looks at just that digit, so cutting instead of
    // rounding here avoids rounding twice.
    number.digits.resize(static_cast<std::size_t>(precision) + 1);
    Round(number, precision);
    return number;
}

// Reads a Number back into the binary value it stands for, to test whether a digit count round-trips.
double ToDouble(const Number& number) {
    if (number.IsZero()) {
        return 0;
    }
    const std::string text =
        fmt::format("{}0.{}e{}", number.negative ? "-" : "", number.digits, number.scale);
    return std::strtod(text.c_str(), nullptr);
}

struct StandardFormat {
    char letter = 'G';
    // Kept apart from 0, because "F0" asks for no decimals while "F" asks for two.
    int digits = -1;  // -1: the letter's default
};

bool IsAsciiLetter(const char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool IsDigit(const char c) {
    return c >= '0' && c <= '9';
}

char AsciiUpper(const char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// A standard format is one letter and at most two digits; anything else is a custom format (nullopt).
std::optional<StandardFormat> ParseStandard(const std::string_view format) {
    // An empty format means "G" with its default digits.
    if (format.empty()) {
        return StandardFormat{};
    }
    // An unknown letter still counts as a standard format here, so "Q2" is rejected later instead
    // of being copied out as custom text.
    if (!IsAsciiLetter(format[0]) || format.size() > 3) {
        return std::nullopt;
    }
    StandardFormat standard{format[0], -1};
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (!IsDigit(format[i])) {
            return std::nullopt;
        }
        // The first digit replaces the -1 marker and a second one shifts it: "F12" goes from -1 to
        // 1 to 12.
        standard.digits = (standard.digits < 0 ? 0 : standard.digits * 10) + (format[i] - '0');
    }
    return standard;
}

[[noreturn]] void ThrowUnsupportedFormat(const std::string_view format, const std::string_view type) {
    throw std::invalid_argument(fmt::format("format \"{}\" is not a valid format for {}", format, type));
}

// A digit source that runs on with zeros once the number's own digits are used up.
class DigitCursor {
public:
    // Keeps a reference, so the digit string must outlive the cursor and stay unchanged while it
    // is read.
    explicit DigitCursor(const std::string& digits) : m_digits(digits) {}
    bool HasMore() const { return m_next < m_digits.size(); }
    char Next() { return HasMore() ? m_digits[m_next++] : '0'; }
    // Like Next, but the caller decides what happens past the last digit: a padding '0', or '\0'
    // for "write nothing".
    char TakeOrZero(const bool zeroWhenDone) {
        if (HasMore()) {
            return m_digits[m_next++];
        }
        return zeroWhenDone ? '0' : '\0';
    }

private:
    const std::string& m_digits;
    std::size_t m_next = 0;
};

// Writes the letter, the sign and the value padded with zeros to minDigits, at least one digit. 5
// with 'E', three digits and a plus gives "E+005"; a minus shows whatever showPlus says.
std::string Exponent(const int value, const char letter, const int minDigits, const bool showPlus) {
    std::string text(1, letter);
    if (value < 0) {
        text += '-';
    } else if (showPlus) {
        text += '+';
    }
    const std::string digits = std::to_string(std::abs(value));
    const std::size_t width = static_cast<std::size_t>(std::max(minDigits, 1));
    if (digits.size() < width) {
        text.append(width - digits.size(), '0');
    }
    return text + digits;
}

// Integer part with optional groups of three, then exactly `decimals` fraction digits.
std::string FixedText(const Number& number, int decimals, const bool grouped) {
    // Expects a number already rounded to `decimals` places, as later digits are left out without
    // rounding.
    std::string text;
    DigitCursor cursor(number.digits);
    int digPos = number.scale;
    if (digPos > 0) {
        while (digPos > 0) {
            text += cursor.Next();
            --digPos;
            // digPos is now the number of integer digits still to come. 1234.5 writes "1", has
            // three left and gets its comma, ending as "1,234.50" with two decimals.
            if (grouped && digPos > 0 && digPos % 3 == 0) {
                text += ',';
            }
        }
    } else {
        text += '0';
    }
    if (decimals <= 0) {
        return text;
    }
    text += '.';
    if (digPos < 0) {
        // Zeros between the point and the first digit come from the scale, not from the digit
        // string: 0.005 has scale -2, so two zeros precede its "5".
        const int zeros = std::min(-digPos, decimals);
        text.append(static_cast<std::size_t>(zeros), '0');
        decimals -= zeros;
    }
    for (; decimals > 0; --decimals) {
        text += cursor.Next();
    }
    return text;
}

// `significant` includes the digit before the point, so 1 writes no point at all. 1234.5 rounded
// to three digits gives "1.23E+003".
std::string ScientificText(const Number& number, const int significant, const char letter) {
    DigitCursor cursor(number.digits);
    std::string text(1, cursor.Next());
    if (significant != 1) {
        text += '.';
        for (int i = 1; i < significant; ++i) {
            text += cursor.Next();
        }
    }
    // The scale puts the point before the first digit and this notation puts it after, hence the
    // minus one. Zero has no digits to shift, so its exponent is set to 0.
    return text + Exponent(number.IsZero() ? 0 : number.scale - 1, letter, 3, true);
}

// Shortest text of an already rounded number: plain unless the exponent would reach the precision or
// fall below -4.
std::string GeneralText(const Number& number, const int precision, const char expLetter) {
    int digPos = number.scale;
    // A scale of -3 is an exponent of -4, the last one written plainly: 0.0001 stays as it is, and
    // 0.00001 becomes "1E-05". At precision 7, 1234567 is plain while 12345678 becomes
    // "1.234568E+07".
    const bool scientific = digPos > precision || digPos < -3;
    if (scientific) {
        digPos = 1;
    }
    std::string text;
    DigitCursor cursor(number.digits);
    if (digPos > 0) {
        for (; digPos > 0; --digPos) {
            text += cursor.Next();
        }
    } else {
        text += '0';
    }
    if (cursor.HasMore() || digPos < 0) {
        text += '.';
        // When digPos is 0 this adds nothing. At -3, as for 0.0001, it adds the three zeros before
        // the "1".
        text.append(static_cast<std::size_t>(-digPos), '0');
        while (cursor.HasMore()) {
            text += cursor.Next();
        }
    }
    if (scientific) {
        text += Exponent(number.scale - 1, expLetter, 2, true);
    }
    return text;
}

// Rounding to zero has already cleared the sign, so -0.001 as "F2" gives "0.00" without a minus.
std::string Signed(const Number& number, std::string text) {
    return number.negative ? "-" + text : text;
}

// The standard formats shared by every numeric type. `precision` is the type's default for "G".
std::string StandardText(Number number, const StandardFormat standard, const int precision,
                         const std::string_view format) {
    // Letters match in either case; the case given matters only for the exponent letter of "E" and
    // "G".
    switch (AsciiUpper(standard.letter)) {
        case 'F':
        case 'N': {
            const int decimals = standard.digits < 0 ? 2 : standard.digits;
            // Round counts from the first significant digit, so the integer digits are added to
            // the decimals: 1234.567 with two decimals keeps 4 + 2 digits and becomes 1234.57.
            Round(number, number.scale + decimals);
            return Signed(number, FixedText(number, decimals, AsciiUpper(standard.letter) == 'N'));
        }
        case 'E': {
            // The digits asked for are those after the point, so one more is kept for the digit
            // before it.
            const int significant = (standard.digits < 0 ? 6 : standard.digits) + 1;
            Round(number, significant);
            const char letter = standard.letter == 'e' ? 'e' : 'E';
            return Signed(number, ScientificText(number, significant, letter));
        }
        case 'G': {
            // "G0" means the default precision, just like "G".
            const int digits = standard.digits < 1 ? precision : standard.digits;
            Round(number, digits);
            return Signed(number, GeneralText(number, digits, standard.letter == 'g' ? 'e' : 'E'));
        }
        case 'P': {
            const int decimals = standard.digits < 0 ? 2 : standard.digits;
            if (!number.IsZero()) {
                // Multiplies by 100 by moving the scale, before rounding so that the decimals
                // apply to the percentage: 0.1234 gives "12.34 %". Zero must keep scale 0 and is
                // left alone.
                number.scale += 2;
            }
            Round(number, number.scale + decimals);
            return Signed(number, FixedText(number, decimals, true) + " %");
        }
        case 'C': {
            const int decimals = standard.digits < 0 ? 2 : standard.digits;
            Round(number, number.scale + decimals);
            const std::string text = "\u00A4" + FixedText(number, decimals, true);
            // Negative amounts stand in parentheses instead of taking a minus: -5 gives "(¤5.00)".
            return number.negative ? "(" + text + ")" : text;
        }
        default:
            ThrowUnsupportedFormat(format, "a number");
    }
}

// ---- Custom formats ("0.00", "#,##0", "0.0E+00", "pos;neg;zero") ----

// The start of section `index` (0 positive, 1 negative, 2 zero), or 0 when that section is missing or
// empty, so the first section stands in.
std::size_t FindSection(const std::string_view format, int index) {
    if (index == 0) {
        return 0;
    }
    std::size_t src = 0;
    while (src < format.size()) {
        const char ch = format[src++];
        // Quoted and escaped characters are passed over, so a ';' among them does not end a
        // section.
        if (ch == '\'' || ch == '"') {
            while (src < format.size() && format[src++] != ch) {
            }
        } else if (ch == '\\') {
            src = std::min(src + 1, format.size());
        } else if (ch == ';' && --index == 0) {
            // Each separator lowers the index until the wanted section starts. In "0.0;;nil" the
            // negative section is empty and yields 0, and the zero section starts at "nil".
            return (src < format.size() && format[src] != ';') ? src : 0;
        }
    }
    return 0;
}

constexpr std::string_view kPerMille = "\u2030";

// An exponent is 'E' or 'e' followed by '0', "+0" or "-0"; otherwise the letter is ordinary text.
bool StartsExponentDigits(const std::string_view format, const std::size_t src) {
    if (src < format.size() && format[src] == '0') {
        return true;
    }
    return src + 1 < format.size() && (format[src] == '+' || format[src] == '-') && format[src + 1] == '0';
}

// What one section asks for: its digit placeholders, where the point and the groups sit, and how far
// '%', '‰' and trailing ',' move the value.
struct SectionLayout {
    int digitCount = 0;
    int decimalPos = -1;
    int firstZero = INT_MAX;  // placeholder index of the first '0'
    int lastZero = 0;         // placeholder count up to and including the last '0'
    bool scientific = false;
    bool grouped = false;
    int scaleAdjust = 0;
};

// Measures a section without writing, since the rounding and the place of the first digit depend
// on the whole layout. For "#,##0.00" it finds 6 placeholders, the point after 4, firstZero 3,
// lastZero 6 and grouping.
SectionLayout ScanSection(const std::string_view format, std::size_t src) {
    SectionLayout layout;
    int thousandPos = -1;
    int thousandCount = 0;
    while (src < format.size() && format[src] != ';') {
        const char ch = format[src++];
        switch (ch) {
            case '#':
                ++layout.digitCount;
                break;
            case '0':
                layout.firstZero = std::min(layout.firstZero, layout.digitCount);
                layout.lastZero = ++layout.digitCount;
                break;
            case '.':
                // The first point counts; later ones change nothing.
                if (layout.decimalPos < 0) {
                    layout.decimalPos = layout.digitCount;
                }
                break;
            case ',':
                if (layout.digitCount == 0 || layout.decimalPos >= 0) {
                    break;
                }
                // Adjacent commas share a position and are counted together, as they may turn out
                // to be divisors.
                if (thousandPos == layout.digitCount) {
                    ++thousandCount;
                    break;
                }
                // A comma at a new position proves that the earlier one stood among the digits, so
                // that one groups. "#,##0," thus both groups and divides by a thousand: 1234567
                // gives "1,235".
                layout.grouped = layout.grouped || thousandPos >= 0;
                thousandPos = layout.digitCount;
                thousandCount = 1;
                break;
            case '%':
                layout.scaleAdjust += 2;
                break;
            case '\'':
            case '"':
                while (src < format.size() && format[src++] != ch) {
                }
                break;
            case '\\':
                src = std::min(src + 1, format.size());
                break;
            case 'E':
            case 'e':
                if (StartsExponentDigits(format, src)) {
                    // The exponent's zeros are skipped here so that they do not count as digit
                    // placeholders.
                    while (++src < format.size() && format[src] == '0') {
                    }
                    layout.scientific = true;
                }
                break;
            default:
                // `ch` holds just the first byte of the sign, so the comparison starts one back
                // and the remaining bytes are skipped on a match.
                if (format.substr(src - 1, kPerMille.size()) == kPerMille) {
                    layout.scaleAdjust += 3;
                    src += kPerMille.size() - 1;
                }
                break;
        }
    }
    // Without a point, the placeholders are all integer places.
    if (layout.decimalPos < 0) {
        layout.decimalPos = layout.digitCount;
    }
    // Commas right before the point divide by a thousand each; commas among the digits group them.
    if (thousandPos >= 0) {
        // "0,," has two commas at the point, so the scale drops by 6 and 5000000 is written as
        // "5".
        if (thousandPos == layout.decimalPos) {
            layout.scaleAdjust -= thousandCount * 3;
        } else {
            layout.grouped = true;
        }
    }
    return layout;
}

// Writes one section over a number already rounded for it.
class SectionWriter {
public:
    // Keeps references to both arguments, which must outlive the writer. Build it after rounding,
    // since a carry changes the scale: 9.99 under "0.0" has become "1" with scale 2 and is written
    // as "10.0".
    SectionWriter(const Number& number, const SectionLayout& layout)
        : m_number(number), m_layout(layout), m_cursor(number.digits) {
        // Both limits are turned into places relative to the point. "#,##0.00" gives 1, so zeros
        // show from the last integer place on, and -2, so two fraction places are padded.
        m_firstZero = layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
        m_lastZero = layout.lastZero > layout.decimalPos ? layout.decimalPos - layout.lastZero : 0;
        if (layout.scientific) {
            // The digits fill the places from the first one on, whatever the size of the value;
            // the exponent makes up for it.
            m_digPos = layout.decimalPos;
            m_adjust = 0;
        } else {
            // m_digPos is the place about to be written: 1 is the last integer place, 0 the first
            // fraction place. A positive m_adjust counts integer digits without a placeholder, a
            // negative one counts placeholders before the first digit.
            m_digPos = std::max(number.scale, layout.decimalPos);
            m_adjust = number.scale - layout.decimalPos;
        }
        // The number of integer digits that will show: the value's own or those forced by a '0',
        // whichever is more. 12 under "#,##0" gives 2, so no comma is due.
        m_groupedDigits = std::max(m_firstZero, m_digPos + std::min(m_adjust, 0));
        m_scientific = layout.scientific;
    }

    std::string Write(const std::string_view format, std::size_t src, const bool withSign) {
        if (withSign && m_number.negative) {
            m_text += '-';
        }
        // WriteOne consumes quoted and escaped text whole, so a ';' seen here does end the
        // section.
        while (src < format.size() && format[src] != ';') {
            src = WriteOne(format, src);
        }
        return m_text;
    }

private:
    // Handles the format character at `src` and returns the index after everything it consumed.
    std::size_t WriteOne(const std::string_view format, std::size_t src) {
        const char ch = format[src++];
        // Happens once, before the first placeholder or point, so literal text further on keeps
        // its place: 12345 under "0-0" gives "1234-5".
        if (m_adjust > 0 && (ch == '#' || ch == '0' || ch == '.')) {
            // The value has more integer digits than the format has places: all of them go here.
            for (; m_adjust > 0; --m_adjust) {
                EmitDigit(m_cursor.Next());
            }
        }
        switch (ch) {
            case '#':
            case '0':
                WritePlaceholder();
                return src;
            case '.':
                WritePoint();
                return src;
            case ',':
                // Grouping and division were settled by the scan, so the comma itself writes
                // nothing.
                return src;
            case '\'':
            case '"':
                while (src < format.size() && format[src] != ch) {
                    m_text += format[src++];
                }
                // Steps over the closing quote, or stops at the end when there is none.
                return std::min(src + 1, format.size());
            case '\\':
                if (src < format.size()) {
                    m_text += format[src++];
                }
                return src;
            case 'E':
            case 'e':
                return WriteExponent(format, src, ch);
            default:
                // Also writes '%' and the bytes of '‰', whose effect on the scale has been applied
                // already.
                m_text += ch;
                return src;
        }
    }

    void EmitDigit(const char digit) {
        m_text += digit;
        // A comma follows when the integer places left are a multiple of three: 1234 gets one
        // after "1", at place 4. Fraction places are 0 or less and fail the test.
        if (m_layout.grouped && m_digPos > 1 && (m_digPos - 1) % 3 == 0 && m_digPos - 1 < m_groupedDigits) {
            m_text += ',';
        }
        --m_digPos;
    }

    // '#' and '0' share this path, because the difference lies in the two limits. Under "0.#0" the
    // '#' stands before the last '0', so it is padded as well and 1.5 gives "1.50".
    void WritePlaceholder() {
        char digit = '\0';
        if (m_adjust < 0) {
            // A place before the value's first digit: only a '0' at or after the first zero shows.
            ++m_adjust;
            // 5 under "#000" starts at place 4, beyond the limit of 3, and writes nothing there;
            // places 3 and 2 write zeros, giving "005". Zero under "#" writes no digit at all.
            digit = m_digPos <= m_firstZero ? '0' : '\0';
        } else {
            // Once the digits run out, places up to the last '0' are padded and later ones stay
            // empty: 1 under "0.0#" gives "1.0".
            digit = m_cursor.TakeOrZero(m_digPos > m_lastZero);
        }
        if (digit != '\0') {
            EmitDigit(digit);
        } else {
            --m_digPos;
        }
    }

    void WritePoint() {
        // The point belongs between place 1 and place 0, and a second one in the format is
        // dropped.
        if (m_digPos != 0 || m_pointWritten) {
            return;
        }
        // Shown when the format asks for fraction zeros or a fraction digit remains to be written.
        if (m_lastZero < 0 || (m_layout.decimalPos < m_layout.digitCount && m_cursor.HasMore())) {
            m_text += '.';
            m_pointWritten = true;
        }
    }

    std::size_t WriteExponent(const std::string_view format, std::size_t src, const char letter) {
        // Reached again after the exponent has been written; a further one is copied as plain
        // text.
        if (!m_scientific) {
            m_text += letter;
            if (src < format.size() && (format[src] == '+' || format[src] == '-')) {
                m_text += format[src++];
            }
            while (src < format.size() && format[src] == '0') {
                m_text += format[src++];
            }
            return src;
        }
        if (!StartsExponentDigits(format, src)) {
            m_text += letter;
            return src;
        }
        const bool showPlus = format[src] == '+';
        // Without a sign, `src` is already on the first zero, which the loop below steps past, so
        // it is counted here.
        int minDigits = format[src] == '0' ? 1 : 0;
        while (++src < format.size() && format[src] == '0') {
            ++minDigits;
        }
        // The digits before the point account for decimalPos places and the exponent for the rest:
        // 1234 under "0.00E+00" has scale 4 and one integer place, so it gives "1.23E+03".
        const int exponent = m_number.IsZero() ? 0 : m_number.scale - m_layout.decimalPos;
        m_text += Exponent(exponent, letter, std::min(minDigits, 10), showPlus);
        m_scientific = false;
        return src;
    }

    const Number& m_number;
    const SectionLayout& m_layout;
    DigitCursor m_cursor;
    std::string m_text;
    int m_firstZero = 0;
    int m_lastZero = 0;
    int m_digPos = 0;
    int m_adjust = 0;
    int m_groupedDigits = 0;
    bool m_scientific = false;
    bool m_pointWritten = false;
};

std::string CustomText(Number number, const std::string_view format) {
    // A missing negative or zero section comes back as 0, the first section.
    std::size_t section = FindSection(format, number.IsZero() ? 2 : number.negative ? 1 : 0);
    SectionLayout layout = ScanSection(format, section);
    // Zero has no digits to move or round and must keep scale 0.
    if (!number.IsZero()) {
        number.scale += layout.scaleAdjust;
        // The scale change comes first, so rounding applies to the value as shown. Scientific
        // sections keep as many digits as they have placeholders; others keep the integer digits
        // plus the fraction places, so 1.235 under "0.00" keeps 1 + 2 digits and gives "1.24".
        Round(number,
              layout.scientific ? layout.digitCount : number.scale + layout.digitCount - layout.decimalPos);
        // A value that rounds to zero takes the zero section (or the first one) instead.
        const std::size_t zeroSection = FindSection(format, 2);
        // -0.001 under "0.0;(0.0);nil" starts in the negative section, rounds to zero and is
        // written as "nil".
        if (number.IsZero() && zeroSection != section) {
            section = zeroSection;
            layout = ScanSection(format, section);
        }
    }
    // The negative section spells its own sign.
    return SectionWriter(number, layout).Write(format, section, section == 0);
}

// `kind` tells an int from a wider integer, which matters for the width of negative hexadecimal
// values.
std::string IntegerText(const long long value, const std::string_view format, const Kind kind) {
    const std::optional<StandardFormat> standard = ParseStandard(format);
    if (!standard) {
        return CustomText(FromInteger(value), format);
    }
    switch (AsciiUpper(standard->letter)) {
        case 'G':
            // Plain "G" writes the integer in full, without an exponent. With digits it goes
            // through rounding: 12345 as "G3" gives "1.23E+04".
            if (standard->digits < 1) {
                return std::to_string(value);
            }
            break;
        case 'D': {
            const Number number = FromInteger(value);
            // The width counts digits and not the sign, so the magnitude is padded first: -7 as
            // "D3" gives "-007".
            std::string digits = std::to_string(value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                                          : static_cast<unsigned long long>(value));
            const std::size_t width = static_cast<std::size_t>(std::max(standard->digits, 0));
            if (digits.size() < width) {
                digits.insert(0, width - digits.size(), '0');
            }
            return Signed(number, digits);
        }
        case 'X': {
            // An int is cut back to 32 bits, so -1 gives eight F digits; sign-extended to 64 bits
            // it would give sixteen.
            const unsigned long long bits =
                kind == Kind::Int ? static_cast<unsigned long long>(static_cast<std::uint32_t>(value))
                                  : static_cast<unsigned long long>(value);
            const std::size_t width = static_cast<std::size_t>(std::max(standard->digits, 0));
            return standard->letter == 'x' ? fmt::format("{:0{}x}", bits, width)
                                           : fmt::format("{:0{}X}", bits, width);
        }
        case 'R':
            ThrowUnsupportedFormat(format, "an integer");
        default:
            break;
    }
    return StandardText(FromInteger(value), *standard, kind == Kind::Int ? kIntPrecision : kLongPrecision,
                        format);
}

std::string FloatingText(const double value, const std::string_view format, const Kind kind) {
    // Tested before the format is parsed, so these values come out as words even when the format
    // is not a valid one.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-Infinity" : "Infinity";
    }
    const bool single = kind == Kind::Float;
    const int precision = single ? kFloatPrecision : kDoublePrecision;
    const int maxPrecision = single ? kFloatMaxPrecision : kDoubleMaxPrecision;
    const std::optional<StandardFormat> standard = ParseStandard(format);
    if (!standard) {
        // Custom formats see the usual 7 or 15 digits, however many places they ask for; further
        // places are filled with zeros.
        return CustomText(FromFloating(value, precision), format);
    }
    switch (AsciiUpper(standard->letter)) {
        case 'D':
        case 'X':
            ThrowUnsupportedFormat(format, "a floating-point number");
        case 'R': {
            // The usual digits when they read back as the same value, else enough to be exact.
            Number number = FromFloating(value, precision);
            const double back = ToDouble(number);
            // A float is compared as a float, because its shorter decimal text seldom equals the
            // widened double. 0.1f reads back from 7 digits and gives "0.1"; 1/3f does not and
            // gives "0.333333343" from 9.
            const bool exact = single ? static_cast<float>(back) == static_cast<float>(value) : back == value;
            // Also the threshold at which GeneralText changes to an exponent.
            const int digits = exact ? precision : maxPrecision;
            if (!exact) {
                number = FromFloating(value, maxPrecision);
            }
            return Signed(number, GeneralText(number, digits, 'E'));
        }
        case 'G':
            // More digits than usual bring in the longer expansion: 0.1f as "G9" gives
            // "0.100000001".
            if (standard->digits > precision) {
                return StandardText(FromFloating(value, maxPrecision), *standard, precision, format);
            }
            break;
        case 'E':
            // "E" writes one digit besides those asked for, so the limit is one lower: for a
            // float, "E7" needs 8 significant digits.
            if (standard->digits > precision - 1) {
                return StandardText(FromFloating(value, maxPrecision), *standard, precision, format);
            }
            break;
        default:
            break;
    }
    // "F" and "N" end up here too, with the usual digits: 1234567.875f as "F2" gives "1234568.00".
    return StandardText(FromFloating(value, precision), *standard, precision, format);
}

// ---- Composite formatting ----

[[noreturn]] void ThrowBadComposite(const std::string_view composite, const std::size_t pos,
                                    const std::string_view problem) {
    throw std::invalid_argument(
        fmt::format("bad composite format \"{}\": {} at position {}", composite, problem, pos));
}

// Characters as the width of an aligned item counts them: UTF-8 continuation bytes do not count.
std::size_t CharacterCount(const std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](const char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

// Walks a composite format once, copying its literal text and replacing each format item.
class CompositeParser {
public:
    // Keeps views of the format and the arguments, so both must outlive the parser.
    CompositeParser(const std::string_view composite, const std::span<const FormatArg> args)
        : m_composite(composite), m_args(args) {}

    std::string Run() {
        while (m_pos < m_composite.size()) {
            const char ch = m_composite[m_pos++];
            if (ch == '}') {
                ExpectDoubled('}', "stray '}' (write \"}}\" for a literal brace)");
                m_text += '}';
            } else if (ch == '{') {
                if (m_pos < m_composite.size() && m_composite[m_pos] == '{') {
                    ++m_pos;
                    m_text += '{';
                } else {
                    WriteItem();
                }
            } else {
                m_text += ch;
            }
        }
        // Gives the text away, so a parser is good for one run.
        return std::move(m_text);
    }

private:
    void ExpectDoubled(const char brace, const std::string_view problem) {
        if (m_pos < m_composite.size() && m_composite[m_pos] == brace) {
            ++m_pos;
            return;
        }
        // The brace has been consumed already, so the position reported is one back.
        ThrowBadComposite(m_composite, m_pos - 1, problem);
    }

    // Gives '\0' at the end, so the loops that test for a character stop there without a bounds
    // check.
    char Peek() const { return m_pos < m_composite.size() ? m_composite[m_pos] : '\0'; }

    void SkipSpaces() {
        while (Peek() == ' ') {
            ++m_pos;
        }
    }

    // Reads digits up to a limit that keeps the value far from overflow.
    std::optional<int> ReadNumber() {
        if (!IsDigit(Peek())) {
            return std::nullopt;
        }
        int value = 0;
        while (IsDigit(Peek())) {
            value = value * 10 + (m_composite[m_pos++] - '0');
            // Tested after each digit, so the value is below 1000000 whenever it is multiplied by
            // ten, which fits easily in an int.
            if (value >= kMaxNumber) {
                ThrowBadComposite(m_composite, m_pos, "number too large");
            }
        }
        return value;
    }

    // Starts just after '{' and reads an index, an optional comma with a width, and an optional
    // colon with a format. "{0,-6:F1}" with 2.5 gives "2.5" and three spaces. Spaces may surround
    // the width and follow the index, but not precede the index.
    void WriteItem() {
        const std::size_t itemStart = m_pos - 1;
        const std::optional<int> index = ReadNumber();
        if (!index) {
            ThrowBadComposite(m_composite, m_pos, "expected an argument index after '{'");
        }
        if (static_cast<std::size_t>(*index) >= m_args.size()) {
            ThrowBadComposite(m_composite, itemStart,
                              fmt::format("index {} out of range for {} argument(s)", *index, m_args.size()));
        }
        SkipSpaces();
        int width = 0;
        bool leftAlign = false;
        if (Peek() == ',') {
            ++m_pos;
            SkipSpaces();
            leftAlign = Peek() == '-';
            if (leftAlign) {
                ++m_pos;
            }
            const std::optional<int> alignment = ReadNumber();
            if (!alignment) {
                ThrowBadComposite(m_composite, m_pos, "expected an alignment width after ','");
            }
            width = *alignment;
            SkipSpaces();
        }
        std::string format;
        if (Peek() == ':') {
            ++m_pos;
            format = ReadItemFormat();
        }
        // ReadItemFormat leaves the closing brace in place, so items with and without a format end
        // in this same test.
        if (Peek() != '}') {
            ThrowBadComposite(m_composite, itemStart, "unclosed format item");
        }
        ++m_pos;
        Append(m_args[static_cast<std::size_t>(*index)].ToString(format), width, leftAlign);
    }

    // The item's format runs to the first single '}'; doubled braces inside it stand for one.
    std::string ReadItemFormat() {
        std::string format;
        while (true) {
            if (m_pos >= m_composite.size()) {
                ThrowBadComposite(m_composite, m_pos, "unclosed format item");
            }
            const char ch = m_composite[m_pos++];
            if (ch == '{') {
                ExpectDoubled('{', "'{' inside an item's format (write \"{{\")");
            } else if (ch == '}') {
                // A pair of braces is taken as an escape before a single one can close the item,
                // so "{0:F2}}}" passes "F2}" as the format.
                if (Peek() != '}') {
                    --m_pos;
                    return format;
                }
                ++m_pos;
            }
            format += ch;
        }
    }

    void Append(const std::string& text, const int width, const bool leftAlign) {
        const std::size_t count = CharacterCount(text);
        // Compared before subtracting, as unsigned subtraction would wrap. Text longer than the
        // width is kept whole.
        const std::size_t padding =
            static_cast<std::size_t>(width) > count ? static_cast<std::size_t>(width) - count : 0;
        if (!leftAlign) {
            m_text.append(padding, ' ');
        }
        m_text += text;
        if (leftAlign) {
            m_text.append(padding, ' ');
        }
    }

    static constexpr int kMaxNumber = 1000000;

    const std::string_view m_composite;
    const std::span<const FormatArg> m_args;
    std::size_t m_pos = 0;
    std::string m_text;
};

// ---- Dates ----

bool EqualsIgnoreCase(const std::string_view a, const std::string_view b) {
    // With both ends given, texts of different lengths compare as unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const char x, const char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

// Unset and empty variables look alike to the caller. The view points into the environment, so use
// it before the environment changes.
std::string_view EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string_view() : std::string_view(value);
}

}  // namespace

// Numbers are held as signed 64-bit values, so an unsigned one beyond LLONG_MAX becomes LLONG_MAX
// instead of wrapping to a negative.
FormatArg::FormatArg(const unsigned long value)
    : m_value(static_cast<long long>(std::min<unsigned long>(value, LLONG_MAX))) {}

FormatArg::FormatArg(const unsigned long long value)
    : m_value(static_cast<long long>(std::min<unsigned long long>(value, LLONG_MAX))) {}

std::string FormatArg::ToString(const std::string_view format) const {
    return std::visit(
        [format](const auto& value) -> std::string {
            using T = std::decay_t<decltype(value)>;
            // Strings and bools ignore the item's format, so even one that a number would reject
            // raises no error for them.
            if constexpr (std::is_same_v<T, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<T, bool>) {
                return TextFormat::ToString(value);
            } else {
                return TextFormat::ToString(value, format);
            }
        },
        m_value);
}

std::string TextFormat::Format(const std::string_view composite, const std::span<const FormatArg> args) {
    return CompositeParser(composite, args).Run();
}

std::string TextFormat::Format(const std::string_view composite,
                               const std::initializer_list<FormatArg> args) {
    // The list's array lasts until the caller's full expression ends, which covers this call.
    return Format(composite, std::span<const FormatArg>(args.begin(), args.size()));
}

std::string TextFormat::ToString(const int value, const std::string_view format) {
    return IntegerText(value, format, Kind::Int);
}

std::string TextFormat::ToString(const long value, const std::string_view format) {
    // Treated as 64 bits whatever the platform's size of long, so a negative value in hexadecimal
    // has sixteen digits.
    return IntegerText(value, format, Kind::Long);
}

std::string TextFormat::ToString(const long long value, const std::string_view format) {
    return IntegerText(value, format, Kind::Long);
}

std::string TextFormat::ToString(const float value, const std::string_view format) {
    // Widening to double is exact; the kind is what keeps the float's shorter precision.
    return FloatingText(value, format, Kind::Float);
}

std::string TextFormat::ToString(const double value, const std::string_view format) {
    return FloatingText(value, format, Kind::Double);
}

std::string TextFormat::ToString(const bool value) {
    return value ? "True" : "False";
}

std::string TextFormat::ToUpper(const std::string_view text) {
    // In UTF-8 the Latin-1 lower-case letters à..þ are 0xC3 0xA0..0xBE (without ÷, 0xC3 0xB7) and sit 0x20
    // above their capitals; ÿ (0xC3 0xBF) has its capital Ÿ outside Latin-1.
    std::string upper;
    // The replacements keep the byte length, as 'ÿ' and 'Ÿ' both take two bytes, so the text needs
    // no more room than this.
    upper.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A lone 0xC3 at the end has no second byte to read and is copied as it is.
        const bool latin1Lead = static_cast<unsigned char>(c) == 0xC3 && i + 1 < text.size();
        if (!latin1Lead) {
            // Bytes of other multi-byte characters are outside the ASCII letters, so they pass
            // unchanged.
            upper += AsciiUpper(c);
            continue;
        }
        const auto next = static_cast<unsigned char>(text[i + 1]);
        if (next == 0xBF) {
            upper += "\u0178";
        } else if (next >= 0xA0 && next <= 0xBE && next != 0xB7) {
            upper += c;
            // 'é' is 0xC3 0xA9 and becomes 0xC3 0x89, 'É'.
            upper += static_cast<char>(next - 0x20);
        } else {
            upper += c;
            upper += static_cast<char>(next);
        }
        // The second byte has been handled together with the first.
        ++i;
    }
    return upper;
}

DateCulture TextFormat::CultureFromLocale(const std::string_view localeName) {
    // "pt_BR.UTF-8", "en_GB@euro": only language and territory matter.
    const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    // "POSIX" also has five characters and fails on the separator; "C" fails on its length.
    if (name.size() != 5 || (name[2] != '_' && name[2] != '-')) {
        return DateCulture::Invariant;
    }
    const std::string_view language = name.substr(0, 2);
    const std::string_view territory = name.substr(3, 2);
    if (EqualsIgnoreCase(language, "pt") && EqualsIgnoreCase(territory, "BR")) {
        return DateCulture::PtBR;
    }
    if (EqualsIgnoreCase(language, "en") && EqualsIgnoreCase(territory, "US")) {
        return DateCulture::EnUS;
    }
    if (EqualsIgnoreCase(language, "en") && EqualsIgnoreCase(territory, "GB")) {
        return DateCulture::EnGB;
    }
    return DateCulture::Invariant;
}

DateCulture TextFormat::SystemCulture() {
    for (const char* variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const std::string_view value = EnvironmentValue(variable);
        // The first variable that is set decides, even when it names no known culture: LC_ALL=C
        // gives Invariant although LANG says pt_BR.
        if (!value.empty()) {
            return CultureFromLocale(value);
        }
    }
    return DateCulture::Invariant;
}

std::string TextFormat::DateTimeText(const std::chrono::system_clock::time_point when,
                                     const std::optional<DateCulture> culture) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
    // Fills the caller's own struct, unlike localtime, whose shared buffer another thread could
    // overwrite.
    if (localtime_r(&seconds, &local) == nullptr) {
        throw std::out_of_range("date-time outside the calendar's range");
    }
    return DateTimeText(local, culture.value_or(SystemCulture()));
}

std::string TextFormat::DateTimeText(const std::tm& local, const DateCulture culture) {
    // std::tm counts years from 1900 and months from 0.
    const int year = local.tm_year + 1900;
    const int month = local.tm_mon + 1;
    const int day = local.tm_mday;
    switch (culture) {
        case DateCulture::PtBR:
        case DateCulture::EnGB:
            return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", day, month, year, local.tm_hour,
                               local.tm_min, local.tm_sec);
        case DateCulture::EnUS: {
            // Hours 0 and 12 both show as 12, and 15 shows as 3. AM or PM is taken from the
            // 24-hour value.
            const int hour12 = local.tm_hour % 12 == 0 ? 12 : local.tm_hour % 12;
            return fmt::format("{}/{}/{:04} {}:{:02}:{:02} {}", month, day, year, hour12, local.tm_min,
                               local.tm_sec, local.tm_hour < 12 ? "AM" : "PM");
        }
        case DateCulture::Invariant:
            break;
    }
    // The invariant form puts the month first, like EnUS, but pads its fields and uses the 24-hour
    // clock.
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", month, day, year, local.tm_hour, local.tm_min,
                       local.tm_sec);
}

}  // namespace sky
