/*
 * Estimates the size of a text from its character count and font size, without wrapping long
 * lines.
 */
#include "platform/engine/gui/GuiBackend.h"

#include <algorithm>

#include "platform/engine/gui/Utf8.h"

namespace sky {

Vector2 GuiBackend::CalcSize(std::string_view text, const GUIStyle& style) const {
    constexpr float kDefaultFontSize = 13.0f;
    constexpr float kPadding = 8.0f;
    const float fontSize = style.fontSize > 0 ? static_cast<float>(style.fontSize) : kDefaultFontSize;
    std::size_t longestLine = 0;
    std::size_t lines = 1;
    std::size_t current = 0;
    for (const char32_t c : Utf8::Decode(text)) {
        if (c == U'\n') {
            ++lines;
            current = 0;
            continue;
        }
        longestLine = std::max(longestLine, ++current);
    }
    // With the default font size, "OK" gives 2 * 13 * 0.55 + 8 = 22.3 by 13 * 1.25 + 8 = 24.25.
    // Empty text still takes one line's height.
    return {static_cast<float>(longestLine) * fontSize * 0.55f + kPadding,
            static_cast<float>(lines) * fontSize * 1.25f + kPadding};
}

}  // namespace sky
