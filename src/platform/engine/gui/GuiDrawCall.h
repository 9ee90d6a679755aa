#pragma once

#include <memory>
#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/gui/GUIStyle.h"
#include "platform/engine/gui/Rect.h"
#include "platform/engine/render/Texture.h"

namespace sky {

enum class GuiDrawKind { Box, Label, Texture, TextField, Button };

enum class ScaleMode { StretchToFill, ScaleAndCrop, ScaleToFit };

// One thing the repaint pass asks the front end to draw, in call order (later calls on top).
struct GuiDrawCall {
    GuiDrawKind kind = GuiDrawKind::Box;
    Rect rect;
    // The control's text; for a texture, the texture's name.
    std::string text;
    // GUI::color when the call was made; it tints the whole control.
    Color color = Color::White();
    GUIStyle style;
    std::shared_ptr<Texture> texture;
    ScaleMode scaleMode = ScaleMode::StretchToFill;
    // The name given with SetNextControlName, if any.
    std::string controlName;
    bool focused = false;
    bool hover = false;
    bool enabled = true;
};

}  // namespace sky
