#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Slider.h"

namespace sky {

class Canvas;
class GameObject;
class ImGuiLayer;
class TextureCache;

// The current App's screen-space canvases drawn with Dear ImGui, and the player's pointer and typing
// routed into their widgets. Canvases are drawn by sorting order, then in hierarchy order, each
// subtree in hierarchy order (parents under children); rectangles come from the rect transforms
// through the canvas scaler. Images show their sprite and raw images their texture (content images
// by name), tinted; without one they are plain rectangles of their colour. Inactive objects are
// neither drawn nor hit.
//
// A press on a widget and a release over the same widget is a tap (Click: buttons run their handlers,
// toggles flip, text fields start editing, drop-downs open their list); a press on a slider drags its
// handle until release. While a text field is being edited, typed text goes into it; Return ends a
// one-line field, Escape or a press elsewhere ends any.
//
// Pointer points are window pixels with y counted from the top.
class UiRenderer {
public:
    UiRenderer(ImGuiLayer& layer, TextureCache& textures) : m_layer(layer), m_textures(textures) {}

    void Draw(const Vector2& screenSize);

    // Each returns whether the interface took the pointer (a widget or a blocking graphic is there).
    bool PointerDown(const Vector2& point);
    bool PointerMove(const Vector2& point);
    bool PointerUp(const Vector2& point);
    // UTF-8 text typed by the player.
    void TypeText(std::string_view text);
    // Backspace, Return and Escape for the field being edited; returns whether one took the key.
    bool EditKey(int sdlKeycode);

    // True while a text field takes the keyboard: key presses should not drive the game then.
    bool editing() const { return static_cast<bool>(m_editing) && m_editing->isFocused(); }
    InputField* editingField() const { return m_editing.get(); }
    Dropdown* openDropdown() const { return m_openDropdown.get(); }

private:
    std::vector<Canvas*> RootCanvases() const;
    void DrawObject(const GameObject& object, float screenHeight, float scale);
    void DrawDropdownList(float screenHeight, float scale);
    // An open drop-down's entry under the point, or -1.
    int DropdownEntryAt(const Vector2& point, float screenHeight) const;
    Vector2 ToScreen(const Vector2& point) const { return {point.x, m_screenSize.y - point.y}; }
    void EndEditing();

    ImGuiLayer& m_layer;
    TextureCache& m_textures;
    Vector2 m_screenSize{1280.0f, 720.0f};
    Ref<Selectable> m_pressed;
    Ref<Slider> m_dragging;
    Ref<InputField> m_editing;
    Ref<Dropdown> m_openDropdown;
};

}  // namespace sky
