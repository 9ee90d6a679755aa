/*
 * Writes the notice's text, if it has a label, and schedules its object's destruction.
 */
#include "hud/zk_UILeftNotifier.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Text.h"

void zk_UILeftNotifier::SetInfo(const std::string& text, const float seconds) {
    if (m_Text) {
        m_Text->SetText(text);
    }
    sky::Object::Destroy(gameObject(), seconds);
}
