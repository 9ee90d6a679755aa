#pragma once

#include "platform/engine/KeyCode.h"
#include "platform/engine/MathTypes.h"

namespace sky {

enum class EventType {
    MouseDown,
    MouseUp,
    MouseMove,
    MouseDrag,
    KeyDown,
    KeyUp,
    ScrollWheel,
    Repaint,
    Layout,
    Used,
    Ignore
};

// The event an immediate-mode pass is handling. Every behaviour's OnGUI runs once per event: a
// layout pass, one pass per input event of the frame (keys, pointer) and a repaint pass. A behaviour
// that acts on an input event calls Use(), so the behaviours after it see the type Used.
class GuiEvent {
public:
    GuiEvent() = default;
    explicit GuiEvent(EventType type) : m_type(type) {}
    static GuiEvent Key(EventType type, KeyCode key, char32_t character = 0);
    static GuiEvent Mouse(EventType type, const Vector2& position, int button = 0);

    // The event of the running pass; null outside a pass.
    static GuiEvent* current();

    EventType type() const { return m_type; }
    KeyCode keyCode() const { return m_keyCode; }
    // The character a key press types; 0 for keys that type nothing.
    char32_t character() const { return m_character; }
    // Pixels from the top-left corner of the screen.
    const Vector2& mousePosition() const { return m_mousePosition; }
    int button() const { return m_button; }
    bool isKey() const { return m_type == EventType::KeyDown || m_type == EventType::KeyUp; }
    bool isMouse() const {
        return m_type == EventType::MouseDown || m_type == EventType::MouseUp ||
               m_type == EventType::MouseMove || m_type == EventType::MouseDrag;
    }

    // Marks the event as handled.
    void Use() { m_type = EventType::Used; }

    void SetMousePosition(const Vector2& position) { m_mousePosition = position; }

private:
    EventType m_type = EventType::Ignore;
    KeyCode m_keyCode = KeyCode::None;
    char32_t m_character = 0;
    Vector2 m_mousePosition{0.0f};
    int m_button = 0;
};

}  // namespace sky
