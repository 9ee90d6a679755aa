/*
 * Builds key and pointer events and looks up the one being handled.
 */
#include "platform/engine/gui/GuiEvent.h"

#include "platform/engine/App.h"
#include "platform/engine/gui/GuiService.h"

namespace sky {

GuiEvent GuiEvent::Key(EventType type, KeyCode key, char32_t character) {
    GuiEvent e(type);
    e.m_keyCode = key;
    e.m_character = character;
    return e;
}

GuiEvent GuiEvent::Mouse(EventType type, const Vector2& position, int button) {
    GuiEvent e(type);
    e.m_mousePosition = position;
    e.m_button = button;
    return e;
}

GuiEvent* GuiEvent::current() {
    // TryCurrent and FindService let this be asked with no app running or no interface service
    // present; both cases read as no event.
    App* app = App::TryCurrent();
    if (app == nullptr) {
        return nullptr;
    }
    GuiService* gui = app->FindService<GuiService>();
    return gui == nullptr ? nullptr : gui->currentEvent();
}

}  // namespace sky
