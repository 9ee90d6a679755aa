#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/gui/GUIStyle.h"

namespace sky {

// The styles of the immediate-mode controls: one per kind of control and any number of named custom
// styles a behaviour draws with.
class GUISkin {
public:
    // The engine's default look: centred boxes and buttons, upper-left labels and text fields.
    GUISkin();
    static std::shared_ptr<GUISkin> Create() { return std::make_shared<GUISkin>(); }

    GUIStyle box;
    GUIStyle label;
    GUIStyle textField;
    GUIStyle button;
    std::vector<GUIStyle> customStyles;

    // A control style ("box", "label", "textfield", "button") or a custom style by name, ignoring
    // case; null when there is none.
    const GUIStyle* FindStyle(std::string_view name) const;
    GUIStyle* FindStyle(std::string_view name);
    // As FindStyle, but a missing style logs a warning and reads as an empty style.
    const GUIStyle& GetStyle(std::string_view name) const;
};

}  // namespace sky
