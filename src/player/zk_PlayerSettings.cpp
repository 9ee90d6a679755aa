/*
 * Sets up a newly created player object once, in Awake, for one of two roles. The owner's object
 * gets its name, team and hand colours, and loses the scripts and objects meant for copies; a copy
 * loses those meant for the owner and then has its listed messages sent. Both end by taking the
 * tag of their role.
 */
#include "player/zk_PlayerSettings.h"

#include "platform/engine/Behaviour.h"
#include "platform/engine/render/Material.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"

namespace {

// Multiplies channel by channel, so white leaves the other colour as it is and 0.5 halves it.
sky::Color Tint(const sky::Color& a, const sky::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

bool zk_PlayerSettings::IsOwner() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || !sky::RelayNetwork::InRoom() || view->isMine();
}

void zk_PlayerSettings::Awake() {
    if (IsOwner()) {
        if (sky::RelayNetwork::InRoom()) {
            gameObject().SetName(LocalName());
        }
        const std::string team = myTeam();
        const bool delta = team == "Delta";
        // Any other team text gives Team::All, and the hands then take the Recon colours, since
        // only Delta is tested for them.
        m_Team = delta ? Team::Delta : team == "Recon" ? Team::Recon : Team::All;
        if (sky::Material* sleeves = m_hands.SlevesMat.get()) {
            sleeves->SetColor(delta ? m_hands.SlevesDelta : m_hands.SlevesRecon);
        }
        if (sky::Material* gloves = m_hands.GlovesMat.get()) {
            gloves->SetColor(delta ? m_hands.GlovesDelta : m_hands.GlovesRecon);
        }
        // Started after the team colours are set, because HandsBlink reads them as its base.
        if (m_hands.SlevesMat && m_hands.GlovesMat && m_hands.useEffect) {
            StartRoutine(HandsBlink());
        }
        for (const sky::Ref<sky::Behaviour>& script : LocalDisabledScripts) {
            if (sky::Behaviour* behaviour = script.get()) {
                // Switched off first, so the script is already disabled whenever its destruction
                // takes effect.
                behaviour->SetEnabled(false);
                sky::Object::Destroy(*behaviour);
            }
        }
        for (const sky::Ref<sky::GameObject>& object : Local_DesactiveObjects) {
            if (sky::GameObject* go = object.get()) {
                go->SetActive(false);
            }
        }
        gameObject().SetTag(LocalTag);
        return;
    }
    for (const sky::Ref<sky::Behaviour>& script : RemoteDisabledScripts) {
        if (sky::Behaviour* behaviour = script.get()) {
            behaviour->SetEnabled(false);
            sky::Object::Destroy(*behaviour);
        }
    }
    for (const sky::Ref<sky::GameObject>& object : RemoteDesactiveObjects) {
        if (sky::GameObject* go = object.get()) {
            go->SetActive(false);
        }
    }
    for (const SendMessage& message : m_SendMessage) {
        if (sky::Behaviour* behaviour = message.m_script.get()) {
            behaviour->gameObject().SendMessage(message.m_method, {},
                                                sky::SendMessageOptions::DontRequireReceiver);
        }
    }
    gameObject().SetTag(RemoteTag);
}

// Eight rounds of two quarter-second waits make a blink of 4 seconds. The base colours are read
// once before the loop; reading them each round would multiply the tint again, 0.5 becoming 0.25.
// The last round leaves the tinted team colour in place.
sky::Routine zk_PlayerSettings::HandsBlink() {
    const sky::Color sleeves = m_hands.SlevesMat->color();
    const sky::Color gloves = m_hands.GlovesMat->color();
    for (int i = 0; i < 8; ++i) {
        co_await sky::Seconds(0.25f);
        m_hands.SlevesMat->SetColor(m_hands.mBettewColor);
        m_hands.GlovesMat->SetColor(m_hands.mBettewColor);
        co_await sky::Seconds(0.25f);
        // Our materials carry the colour itself: the first colour tints the team's.
        m_hands.SlevesMat->SetColor(Tint(m_hands.HandsInitColor, sleeves));
        m_hands.GlovesMat->SetColor(Tint(m_hands.HandsInitColor, gloves));
    }
}
