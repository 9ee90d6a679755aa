/*
 * Runs a countdown while a living player is inside a trigger and kills the local player when it
 * reaches zero. Entering starts a repeating Tick, leaving cancels it, and both endings reset
 * m_count and m_counting so that a later entry starts afresh.
 */
#include "player/zk_DeathZone.h"

#include <fmt/format.h>

#include "core/zk_PlayerHudLinks.h"
#include "match/MatchStatics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "player/zk_PlayerDamageManager.h"

zk_DeathZone::zk_DeathZone() {
    // InvokeRepeating and CancelInvoke refer to Tick by this name, so the strings must match.
    RegisterOperation("Tick", &zk_DeathZone::Tick);
}

void zk_DeathZone::Awake() {
    m_count = TimeToDeath;
    sky::Collider* collider = gameObject().GetComponent<sky::Collider>();
    if (collider == nullptr) {
        sky::Debug::Log("This Go " + gameObject().name() + " need have a collider");
        sky::Object::Destroy(*this);
        return;
    }
    // The zone depends on trigger events, so the collider is made a trigger whatever its setup
    // was.
    collider->SetIsTrigger(true);
    const zk_PlayerHudLinks& hud = zk_PlayerHudLinks::Current();
    if (WarningPanel.get() == nullptr) {
        WarningPanel = hud.DeathZonePanel;
    }
    if (WarningText.get() == nullptr) {
        WarningText = hud.DeathZoneText;
    }
}

void zk_DeathZone::OnTriggerEnter(sky::Collider& other) {
    // A second collider entering during a countdown must not start it over or add another
    // repeating Tick.
    if (m_counting || !other.gameObject().CompareTag("Player")) {
        return;
    }
    const auto* damage = other.transform().root().gameObject().GetComponent<zk_PlayerDamageManager>();
    // Written as a negated comparison, so a NaN health is turned away like zero.
    if (damage == nullptr || !(damage->health > 0.0f)) {
        return;
    }
    m_counting = true;
    m_count = TimeToDeath;
    // With a TimeToDeath of 5, the text shows 05 on entry, then 04 to 01 on the next four ticks,
    // and the fifth tick kills.
    InvokeRepeating("Tick", 1.0f, 1.0f);
    if (sky::GameObject* panel = WarningPanel.get()) {
        panel->SetActive(true);
    }
    ShowText();
}

void zk_DeathZone::OnTriggerExit(sky::Collider& other) {
    if (!other.gameObject().CompareTag("Player")) {
        return;
    }
    CancelInvoke("Tick");
    m_counting = false;
    m_count = TimeToDeath;
    Hide();
}

void zk_DeathZone::Tick() {
    --m_count;
    ShowText();
    if (m_count >= 1) {
        return;
    }
    // The victim is found through the match's own view, not through the collider that entered.
    if (sky::RelayView* view = sky::RelayNetwork::GetRelayView(Match().m_view)) {
        if (auto* damage = view->gameObject().GetComponent<zk_PlayerDamageManager>()) {
            damage->Suicide();
        }
    }
    // The repeating call would otherwise go on after the death and count below zero.
    CancelInvoke("Tick");
    m_counting = false;
    m_count = TimeToDeath;
    Hide();
}

void zk_DeathZone::ShowText() {
    if (sky::Text* text = WarningText.get()) {
        text->SetText(fmt::format("{}<color=red><size=25>{:02}</size>s</color>", CustomMessage, m_count));
    }
}

void zk_DeathZone::Hide() {
    if (sky::GameObject* panel = WarningPanel.get()) {
        panel->SetActive(false);
    }
}
