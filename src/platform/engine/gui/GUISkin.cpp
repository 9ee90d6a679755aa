/*
 * Holds the default control styles and finds styles by name. Lookups go through the non-const
 * FindStyle, which GetStyle wraps so that its caller always has a style to read.
 */
#include "platform/engine/gui/GUISkin.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/engine/Debug.h"

namespace sky {

namespace {

bool SameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // std::tolower is undefined for negative values other than EOF, hence the casts for
               // bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

const GUIStyle& EmptyStyle() {
    // Static, so the reference GetStyle returns stays valid after the call.
    static const GUIStyle none("none");
    return none;
}

}  // namespace

GUISkin::GUISkin() : box("box"), label("label"), textField("textfield"), button("button") {
    box.alignment = TextAnchor::UpperCenter;
    button.alignment = TextAnchor::MiddleCenter;
    textField.alignment = TextAnchor::UpperLeft;
    label.alignment = TextAnchor::UpperLeft;
    label.wordWrap = true;
}

const GUIStyle* GUISkin::FindStyle(std::string_view name) const {
    return const_cast<GUISkin*>(this)->FindStyle(name);
}

GUIStyle* GUISkin::FindStyle(std::string_view name) {
    for (GUIStyle* style : {&box, &label, &textField, &button}) {
        if (SameName(style->name, name)) {
            return style;
        }
    }
    // Searched last, so a custom style called "Box" is hidden by the built-in one. Growing
    // customStyles can invalidate the pointer returned here.
    for (GUIStyle& style : customStyles) {
        if (SameName(style.name, name)) {
            return &style;
        }
    }
    return nullptr;
}

const GUIStyle& GUISkin::GetStyle(std::string_view name) const {
    if (const GUIStyle* style = FindStyle(name)) {
        return *style;
    }
    Debug::LogWarning("Unable to find style '" + std::string(name) + "' in skin");
    return EmptyStyle();
}

}  // namespace sky
