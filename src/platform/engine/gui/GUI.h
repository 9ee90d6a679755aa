#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/gui/GUISkin.h"
#include "platform/engine/gui/GUIStyle.h"
#include "platform/engine/gui/GuiDrawCall.h"
#include "platform/engine/gui/Rect.h"
#include "platform/engine/render/Texture.h"

namespace sky {

// The game's immediate-mode interface calls, made from OnGUI. Rectangles are screen pixels with y
// counted from the top (the screen is Screen::width() by Screen::height()). Drawing calls record
// during the repaint pass only; controls react to the input event of their pass: a button reports
// a click when the pointer is released over it after being pressed on it, a text field takes the
// focus when pressed and types the key presses it receives while focused. Outside a pass every call
// does nothing (a button is not clicked, a text field returns its text).
//
// The colour, the enabled flag and the skin return to white, true and the default skin at the start
// of every pass.
class GUI {
public:
    GUI() = delete;

    static Color color();
    static void SetColor(const Color& color);
    static bool enabled();
    static void SetEnabled(bool enabled);
    // Set when a control's value changed during the pass.
    static bool changed();
    static void SetChanged(bool changed);
    static GUISkin& skin();
    // Null restores the default skin.
    static void SetSkin(std::shared_ptr<GUISkin> skin);

    static void Box(const Rect& rect, std::string_view text);
    static void Box(const Rect& rect, std::string_view text, const GUIStyle& style);
    static void Label(const Rect& rect, std::string_view text);
    static void Label(const Rect& rect, std::string_view text, const GUIStyle& style);
    // A null texture draws nothing.
    static void DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture,
                            ScaleMode scaleMode = ScaleMode::StretchToFill, bool alphaBlend = true);
    // The text after this pass's typing. `maxLength` < 0 is no limit; it counts characters.
    static std::string TextField(const Rect& rect, std::string_view text, int maxLength = -1);
    static std::string TextField(const Rect& rect, std::string_view text, int maxLength,
                                 const GUIStyle& style);
    static std::string TextField(const Rect& rect, std::string_view text, const GUIStyle& style);
    // True in the pass where the button is clicked.
    static bool Button(const Rect& rect, std::string_view text);
    static bool Button(const Rect& rect, std::string_view text, const GUIStyle& style);

    // Names the next control, so it can be focused and asked about by name.
    static void SetNextControlName(std::string name);
    // The name of the control with the keyboard focus; empty when none has it or it has no name.
    static std::string GetNameOfFocusedControl();
    // Moves the keyboard focus to the named control; an empty name drops the focus.
    static void FocusControl(std::string_view name);
};

}  // namespace sky
