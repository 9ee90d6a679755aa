/*
 * Draws controls and handles their input in immediate mode: the caller invokes each control again
 * for every event, and the control reacts to the current event's type. Nothing is kept here;
 * colour, focus, the pressed control and the changed flag live in the GuiService of the current
 * App. Boxes, labels and textures act only while repainting, whereas text fields and buttons also
 * take mouse or key events and mark those they handle as used.
 */
#include "platform/engine/gui/GUI.h"

#include "platform/engine/App.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/gui/Utf8.h"

namespace sky {

namespace {

GuiService& Service() {
    return App::Current().Service<GuiService>();
}

// Captures the colour and enabled state in force at this moment, so a later SetColor or SetEnabled
// affects only the controls that follow. Hover is worked out from the current event's mouse
// position and keeps its default when there is no event.
GuiDrawCall MakeCall(GuiService& gui, GuiDrawKind kind, const Rect& rect, std::string_view text,
                     const GUIStyle& style) {
    GuiDrawCall call;
    call.kind = kind;
    call.rect = rect;
    call.text = std::string(text);
    call.color = gui.color;
    call.style = style;
    call.enabled = gui.enabled;
    if (const GuiEvent* e = gui.currentEvent()) {
        call.hover = rect.Contains(e->mousePosition());
    }
    return call;
}

// Takes no control id, so boxes and labels can never hold focus or a mouse press.
void DrawPlain(GuiDrawKind kind, const Rect& rect, std::string_view text, const GUIStyle& style) {
    GuiService& gui = Service();
    if (gui.repainting()) {
        gui.Draw(MakeCall(gui, kind, rect, text, style));
    }
}

// Rejects control characters: those below 0x20, delete (0x7F) and the range 0x80 to 0x9F. A key
// event whose character is zero therefore types nothing.
bool IsTypable(char32_t c) {
    return c >= 0x20 && c != 0x7F && !(c >= 0x80 && c < 0xA0);
}

}  // namespace

Color GUI::color() {
    return Service().color;
}
void GUI::SetColor(const Color& color) {
    Service().color = color;
}
bool GUI::enabled() {
    return Service().enabled;
}
void GUI::SetEnabled(bool enabled) {
    Service().enabled = enabled;
}
bool GUI::changed() {
    return Service().changed;
}
void GUI::SetChanged(bool changed) {
    Service().changed = changed;
}
GUISkin& GUI::skin() {
    return Service().skin();
}
void GUI::SetSkin(std::shared_ptr<GUISkin> skin) {
    Service().SetSkin(std::move(skin));
}

void GUI::Box(const Rect& rect, std::string_view text) {
    Box(rect, text, skin().box);
}
void GUI::Box(const Rect& rect, std::string_view text, const GUIStyle& style) {
    DrawPlain(GuiDrawKind::Box, rect, text, style);
}

void GUI::Label(const Rect& rect, std::string_view text) {
    Label(rect, text, skin().label);
}
void GUI::Label(const Rect& rect, std::string_view text, const GUIStyle& style) {
    DrawPlain(GuiDrawKind::Label, rect, text, style);
}

void GUI::DrawTexture(const Rect& rect, const std::shared_ptr<Texture>& texture, ScaleMode scaleMode,
                      bool /*alphaBlend*/) {
    GuiService& gui = Service();
    if (!texture || !gui.repainting()) {
        return;
    }
    GuiDrawCall call = MakeCall(gui, GuiDrawKind::Texture, rect, texture->name(), GUIStyle{});
    call.texture = texture;
    call.scaleMode = scaleMode;
    gui.Draw(call);
}

std::string GUI::TextField(const Rect& rect, std::string_view text, int maxLength) {
    return TextField(rect, text, maxLength, skin().textField);
}

std::string GUI::TextField(const Rect& rect, std::string_view text, const GUIStyle& style) {
    // A negative length means no limit.
    return TextField(rect, text, -1, style);
}

// Edits a copy of `text` and returns it. The field does not remember its content, so the caller
// must store the result and pass it in on the next call, or the typing is lost.
std::string GUI::TextField(const Rect& rect, std::string_view text, int maxLength, const GUIStyle& style) {
    GuiService& gui = Service();
    std::string value(text);
    GuiEvent* e = gui.currentEvent();
    if (e == nullptr) {
        return value;
    }
    // The id is taken before the switch, whatever the event type, because hotControl and
    // keyboardControl set during one event are compared with the id obtained during a later one.
    const int id = gui.NewControl();
    const std::string& name = gui.ControlName(id);
    switch (e->type()) {
        case EventType::MouseDown:
            if (gui.enabled && e->button() == 0 && rect.Contains(e->mousePosition())) {
                gui.keyboardControl = id;
                gui.hotControl = id;
                e->Use();
            }
            break;
        case EventType::MouseUp:
            // The field that took the press also takes the release, even if the pointer has moved
            // off it.
            if (gui.hotControl == id) {
                gui.hotControl = 0;
                e->Use();
            }
            break;
        case EventType::KeyDown:
            // Without focus the event is left unused, so another control can still take it.
            if (!gui.enabled || gui.keyboardControl != id) {
                break;
            }
            if (e->keyCode() == KeyCode::Backspace) {
                if (!value.empty()) {
                    Utf8::PopBack(value);
                    gui.changed = true;
                }
                e->Use();
            } else if (IsTypable(e->character())) {
                // The limit stops typing only; a longer text passed in is not cut. A character
                // refused here still uses up the key, but leaves `changed` alone.
                if (maxLength < 0 || Utf8::Length(value) < static_cast<std::size_t>(maxLength)) {
                    Utf8::Append(value, e->character());
                    gui.changed = true;
                }
                e->Use();
            }
            break;
        case EventType::Repaint: {
            GuiDrawCall call = MakeCall(gui, GuiDrawKind::TextField, rect, value, style);
            call.controlName = name;
            call.focused = gui.keyboardControl == id;
            gui.Draw(call);
            break;
        }
        default:
            break;
    }
    return value;
}

bool GUI::Button(const Rect& rect, std::string_view text) {
    return Button(rect, text, skin().button);
}

// Returns true for a single event, the mouse release that completes a click; for other events,
// including the press and the repaint, it returns false.
bool GUI::Button(const Rect& rect, std::string_view text, const GUIStyle& style) {
    GuiService& gui = Service();
    GuiEvent* e = gui.currentEvent();
    if (e == nullptr) {
        return false;
    }
    const int id = gui.NewControl();
    switch (e->type()) {
        case EventType::MouseDown:
            if (gui.enabled && e->button() == 0 && rect.Contains(e->mousePosition())) {
                // Remembers which button was pressed, so that a release over this one after a
                // press elsewhere does not count. Unlike a text field, a button leaves the
                // keyboard focus where it was.
                gui.hotControl = id;
                e->Use();
            }
            return false;
        case EventType::MouseUp:
            if (gui.hotControl == id) {
                gui.hotControl = 0;
                e->Use();
                // Dragging off before letting go cancels the click, though the press is still
                // cleared and the event used.
                return rect.Contains(e->mousePosition());
            }
            return false;
        case EventType::Repaint: {
            GuiDrawCall call = MakeCall(gui, GuiDrawKind::Button, rect, text, style);
            call.controlName = gui.ControlName(id);
            call.focused = gui.keyboardControl == id;
            gui.Draw(call);
            return false;
        }
        default:
            return false;
    }
}

void GUI::SetNextControlName(std::string name) {
    Service().SetNextControlName(std::move(name));
}
std::string GUI::GetNameOfFocusedControl() {
    return Service().NameOfFocusedControl();
}
void GUI::FocusControl(std::string_view name) {
    Service().FocusControl(name);
}

}  // namespace sky
