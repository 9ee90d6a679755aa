/*
 * Shows a name and a value for kShowSeconds, then fades out and destroys its object; InitInfo
 * restarts the time.
 */
#include "hud/zk_LocalKillUI.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"

void zk_LocalKillUI::InitInfo(const std::string& name, const float value) {
    if (NameText) {
        NameText->SetText(name);
    }
    if (ValueText) {
        ValueText->SetText(sky::TextFormat::ToString(value));
    }
    m_age = 0.0f;
}

void zk_LocalKillUI::Update() {
    m_age += sky::Time::deltaTime();
    if (m_age < kShowSeconds) {
        return;
    }
    // The fade continues from the group's current alpha, so a group at 0.5 lasts half a second;
    // with no group the object goes at once.
    const float alpha = Alpha ? Alpha->alpha() - sky::Time::deltaTime() : 0.0f;
    if (Alpha) {
        Alpha->SetAlpha(alpha);
    }
    if (alpha <= 0.0f) {
        sky::Object::Destroy(gameObject());
    }
}
