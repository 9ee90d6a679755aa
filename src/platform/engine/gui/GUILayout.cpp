/*
 * Turns self-placing calls into rectangles and hands those to the GUI calls that draw and handle
 * input. Each control goes through Place, which measures its text with the backend and asks the
 * service's layout state for the next rectangle. Group, area and space calls go straight to that
 * state and drop the rectangle it returns. The state matches calls by their order, so a control
 * must be placed even in passes whose event does not concern it.
 */
#include "platform/engine/gui/GUILayout.h"

#include <optional>

#include "platform/engine/App.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/gui/GuiService.h"

namespace sky {

namespace {

GuiService& Service() {
    return App::Current().Service<GuiService>();
}

// The rectangle of the next control; none outside a pass.
std::optional<Rect> Place(std::string_view text, const GUIStyle& style, GUILayout::Options options) {
    GuiService& gui = Service();
    if (!gui.inPass()) {
        // Differs from the empty rectangle of a mismatched pass: only here do the callers skip the
        // GUI call.
        return std::nullopt;
    }
    // The measured size counts in the layout pass only; later passes read back the recorded
    // rectangle.
    return gui.layout().Control(gui.backend().CalcSize(text, style), options);
}

}  // namespace

void GUILayout::BeginArea(const Rect& area) {
    if (Service().inPass()) {
        Service().layout().BeginArea(area);
    }
}

void GUILayout::EndArea() {
    if (Service().inPass()) {
        Service().layout().EndGroup();
    }
}

void GUILayout::BeginHorizontal(Options options) {
    if (Service().inPass()) {
        Service().layout().BeginGroup(true, options);
    }
}

void GUILayout::EndHorizontal() {
    // Every End call closes the innermost open group, whatever its kind, so Begin and End calls
    // must nest.
    EndArea();
}

void GUILayout::BeginVertical(Options options) {
    if (Service().inPass()) {
        Service().layout().BeginGroup(false, options);
    }
}

void GUILayout::EndVertical() {
    EndArea();
}

void GUILayout::Space(float pixels) {
    if (Service().inPass()) {
        Service().layout().Space(pixels);
    }
}

void GUILayout::FlexibleSpace() {
    if (Service().inPass()) {
        Service().layout().FlexibleSpace();
    }
}

void GUILayout::Box(std::string_view text, Options options) {
    Box(text, GUI::skin().box, options);
}

void GUILayout::Box(std::string_view text, const GUIStyle& style, Options options) {
    if (const auto rect = Place(text, style, options)) {
        GUI::Box(*rect, text, style);
    }
}

void GUILayout::Label(std::string_view text, Options options) {
    Label(text, GUI::skin().label, options);
}

void GUILayout::Label(std::string_view text, const GUIStyle& style, Options options) {
    if (const auto rect = Place(text, style, options)) {
        GUI::Label(*rect, text, style);
    }
}

std::string GUILayout::TextField(std::string_view text, Options options) {
    return TextField(text, -1, GUI::skin().textField, options);
}

std::string GUILayout::TextField(std::string_view text, int maxLength, Options options) {
    return TextField(text, maxLength, GUI::skin().textField, options);
}

std::string GUILayout::TextField(std::string_view text, int maxLength, const GUIStyle& style,
                                 Options options) {
    const auto rect = Place(text, style, options);
    // Outside a pass the text comes back unchanged, so a caller that assigns the result loses
    // nothing.
    return rect ? GUI::TextField(*rect, text, maxLength, style) : std::string(text);
}

bool GUILayout::Button(std::string_view text, Options options) {
    return Button(text, GUI::skin().button, options);
}

bool GUILayout::Button(std::string_view text, const GUIStyle& style, Options options) {
    const auto rect = Place(text, style, options);
    return rect && GUI::Button(*rect, text, style);
}

}  // namespace sky
