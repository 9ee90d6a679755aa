/*
 * Converts colours to and from text and blends them. ParseHtml sends text starting with '#' to
 * ParseHex and other text to ParseName, which searches a table of packed values that FromRgba32
 * unpacks. Both routes divide whole bytes by 255, so "#FF0000" and "red" compare equal. In the
 * other direction the hex writers pass each channel through ToByte, the one place where channels
 * are clamped and rounded.
 */
#include "platform/engine/Color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace sky {

namespace {

int ToByte(const float channel) {
    // NaN would survive std::clamp and make lround undefined; treat it as 0.
    if (std::isnan(channel)) {
        return 0;
    }
    // Clamping before scaling keeps the result in 0..255, which the two-digit hex output relies
    // on. lround takes halves away from zero: 0.5 gives 127.5 and so 128, while 1.5 is cut to 1
    // and gives 255.
    return static_cast<int>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// The result is optional because 0 is a valid digit and cannot double as the failure value.
std::optional<int> HexDigit(const char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return std::nullopt;
}

constexpr Color FromRgba32(const std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 16) & 0xFF) / 255.0f, static_cast<float>((rgba >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgba & 0xFF) / 255.0f};
}

struct NamedColor {
    std::string_view name;
    // Packed with red in the top byte and alpha in the lowest: 0xA52A2AFF unpacks to 165, 42, 42,
    // 255.
    std::uint32_t rgba;
};

// The markup's colour names and their values.
constexpr std::array<NamedColor, 24> kNamedColors = {{
    {"aqua", 0x00FFFFFF},   {"black", 0x000000FF},   {"blue", 0x0000FFFF},     {"brown", 0xA52A2AFF},
    {"clear", 0x00000000},  {"cyan", 0x00FFFFFF},    {"darkblue", 0x0000A0FF}, {"fuchsia", 0xFF00FFFF},
    {"gray", 0x808080FF},   {"green", 0x008000FF},   {"grey", 0x808080FF},     {"lightblue", 0xADD8E6FF},
    {"lime", 0x00FF00FF},   {"magenta", 0xFF00FFFF}, {"maroon", 0x800000FF},   {"navy", 0x000080FF},
    {"olive", 0x808000FF},  {"orange", 0xFFA500FF},  {"purple", 0x800080FF},   {"red", 0xFF0000FF},
    {"silver", 0xC0C0C0FF}, {"teal", 0x008080FF},    {"white", 0xFFFFFFFF},    {"yellow", 0xFFFF00FF},
}};

// Folds ASCII letters only, whatever the locale. Passing both end iterators makes texts of
// different length unequal instead of reading past the shorter one.
bool EqualsIgnoreCase(const std::string_view a, const std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const char x, const char y) {
        const auto lower = [](const char c) {
            return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        };
        return lower(x) == lower(y);
    });
}

std::optional<Color> ParseName(const std::string_view text) {
    for (const NamedColor& entry : kNamedColors) {
        if (EqualsIgnoreCase(entry.name, text)) {
            return FromRgba32(entry.rgba);
        }
    }
    return std::nullopt;
}

// Digits after the '#': 3 or 4 short digits (each doubled, "F" -> "FF"), or 6 or 8 full ones; a missing
// alpha is opaque.
std::optional<Color> ParseHex(const std::string_view digits) {
    const std::size_t count = digits.size();
    if (count != 3 && count != 4 && count != 6 && count != 8) {
        return std::nullopt;
    }
    const bool shortForm = count <= 4;
    const std::size_t channels = shortForm ? count : count / 2;
    // Alpha starts at 255 because the 3- and 6-digit forms fill only the first three entries.
    std::array<int, 4> bytes = {0, 0, 0, 255};
    for (std::size_t i = 0; i < channels; ++i) {
        if (shortForm) {
            const std::optional<int> digit = HexDigit(digits[i]);
            if (!digit) {
                return std::nullopt;
            }
            // Times 17 is digit * 16 + digit, the doubled digit: 'A' gives 170, which is 0xAA.
            bytes[i] = *digit * 17;
            continue;
        }
        const std::optional<int> high = HexDigit(digits[2 * i]);
        const std::optional<int> low = HexDigit(digits[2 * i + 1]);
        if (!high || !low) {
            return std::nullopt;
        }
        bytes[i] = *high * 16 + *low;
    }
    return Color{static_cast<float>(bytes[0]) / 255.0f, static_cast<float>(bytes[1]) / 255.0f,
                 static_cast<float>(bytes[2]) / 255.0f, static_cast<float>(bytes[3]) / 255.0f};
}

}  // namespace

std::string Color::ToHexRGBA() const {
    return fmt::format("{:02X}{:02X}{:02X}{:02X}", ToByte(r), ToByte(g), ToByte(b), ToByte(a));
}

std::string Color::ToHexRGB() const {
    return fmt::format("{:02X}{:02X}{:02X}", ToByte(r), ToByte(g), ToByte(b));
}

std::optional<Color> Color::ParseHtml(const std::string_view text) {
    // front() on an empty view is undefined, so this test must come first.
    if (text.empty()) {
        return std::nullopt;
    }
    if (text.front() == '#') {
        return ParseHex(text.substr(1));
    }
    return ParseName(text);
}

Color Color::Lerp(const Color a, const Color b, const float t) {
    // Only the weight is clamped, not the channels: between 0 and 2, t = 0.5 gives 1 and t = 3
    // gives 2.
    const float s = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * s, a.g + (b.g - a.g) * s, a.b + (b.b - a.b) * s, a.a + (b.a - a.a) * s};
}

}  // namespace sky
