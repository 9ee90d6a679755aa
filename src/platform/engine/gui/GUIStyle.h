#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/render/TextAnchor.h"
#include "platform/engine/render/Texture.h"

namespace sky {

enum class FontStyle { Normal, Bold, Italic, BoldAndItalic };

// The look of a control in one of its states.
struct GUIStyleState {
    Color textColor = Color::White();
    std::shared_ptr<Texture> background;
};

// How an immediate-mode control looks: its font size and style, where its text sits, and its colours
// and background per state. Styles are values; a skin holds the named ones.
struct GUIStyle {
    std::string name;
    // 0 takes the front end's default font size.
    int fontSize = 0;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wordWrap = false;
    bool richText = true;
    GUIStyleState normal;
    GUIStyleState hover;
    GUIStyleState active;
    GUIStyleState focused;

    GUIStyle() = default;
    explicit GUIStyle(std::string styleName) : name(std::move(styleName)) {}
};

}  // namespace sky
