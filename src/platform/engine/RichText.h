#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"

namespace sky {

// A stretch of text drawn in one style.
struct TextRun {
    std::string text;
    bool bold = false;
    bool italic = false;
    int size = 0;                // 0: the widget's own size
    std::optional<Color> color;  // none: the widget's own colour

    bool operator==(const TextRun&) const = default;
};

// The markup of the engine's text widgets: <b>, <i>, <size=N>, <color=#RRGGBB[AA]> or <color=name>
// (values may be in double quotes) and their closing tags, nested. Tag names ignore case, so text that
// was upper-cased whole keeps its formatting. What is not a well-formed tag, and a closing tag that
// does not close the innermost open one, is shown as it stands; a tag left open runs to the end.
class RichText {
public:
    // The runs to draw, in order; adjacent text of the same style is one run, and no run is empty.
    static std::vector<TextRun> Parse(std::string_view markup);

    // The text a widget shows for the markup, without its tags.
    static std::string StripTags(std::string_view markup);
};

}  // namespace sky
