#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sky {

// A linear RGBA colour with float channels, nominally in [0, 1]. Channels outside that range are kept
// (tints may overdrive); they are clamped only where a colour becomes bytes or text.
struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 1;

    // The engine's named colours. Yellow is the engine's own, slightly warm yellow, not pure (1, 1, 0).
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Blue() { return {0, 0, 1, 1}; }
    static constexpr Color Yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
    static constexpr Color Cyan() { return {0, 1, 1, 1}; }
    static constexpr Color Magenta() { return {1, 0, 1, 1}; }
    static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1}; }
    static constexpr Color Grey() { return Gray(); }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }

    // "RRGGBBAA" / "RRGGBB" in upper case; each channel clamped to [0, 1] and rounded to the nearest
    // of 0..255.
    std::string ToHexRGBA() const;
    std::string ToHexRGB() const;

    // "#RGB", "#RGBA", "#RRGGBB", "#RRGGBBAA" (hex digits in either case) or a colour name, as the
    // text widgets' markup accepts them. Names follow the markup's HTML-like table, so "green" is
    // #008000 and "yellow" #FFFF00 there, unlike Green() and Yellow(). Names ignore case. Anything
    // else, including surrounding blanks, gives nullopt.
    static std::optional<Color> ParseHtml(std::string_view text);

    // Linear blend from a (t = 0) to b (t = 1); t is clamped to [0, 1].
    static Color Lerp(Color a, Color b, float t);

    bool operator==(const Color&) const = default;
};

}  // namespace sky
