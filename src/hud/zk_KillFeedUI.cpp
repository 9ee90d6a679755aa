/*
 * Fills the labels of one feed line and later removes it. Init copies a KillFeed record into
 * whichever labels are set and restarts the age; Update leaves the line alone until kShowSeconds,
 * then fades it and destroys its object.
 */
#include "hud/zk_KillFeedUI.h"

#include "hud/PlainText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Text.h"

namespace {

void Name(const sky::Ref<sky::Text>& label, const std::string& name, const sky::Color color) {
    if (!label) {
        return;
    }
    // Markup is switched off before the text is set, so tags in a name stay visible characters.
    label->SetSupportRichText(false);
    label->SetText(PlainText::Line(name, PlainText::kMaxName));
    label->SetColor(color);
}

}  // namespace

void zk_KillFeedUI::Init(const KillFeed& feed) {
    Name(KillerText, feed.Killer, feed.KillerColor);
    Name(KilledText, feed.Killed, feed.KilledColor);
    if (WeaponText) {
        WeaponText->SetSupportRichText(false);
        WeaponText->SetText(
            sky::TextFormat::Format("{0}", PlainText::Line(feed.HowKill, PlainText::kMaxName)));
    }
    if (KillTypeImage) {
        KillTypeImage->SetActive(feed.HeatShot);
    }
    m_age = 0.0f;
}

void zk_KillFeedUI::Update() {
    m_age += sky::Time::deltaTime();
    if (m_age < kShowSeconds) {
        return;
    }
    // Alpha falls by 1 per second, so a fully opaque line is gone after about 11 seconds. Without
    // a CanvasGroup it counts as 0 and the object is destroyed as soon as the time is up.
    const float alpha = Alpha ? Alpha->alpha() - sky::Time::deltaTime() : 0.0f;
    if (Alpha) {
        Alpha->SetAlpha(alpha);
    }
    if (alpha <= 0.0f) {
        sky::Object::Destroy(gameObject());
    }
}
