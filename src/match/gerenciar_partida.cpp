/*
 * Drives the match screen from the shared StoreKeys values. Each frame Update copies the counts
 * and the last victim's name into the labels, switches the death notice, tests for victory and,
 * when modomobile is 1, picks the on-screen controls. Coroutines of three seconds take away the
 * fade screen, end the notice or move on to the final scene. Member flags turn conditions that
 * stay true for many frames into single events.
 */
#include "match/gerenciar_partida.h"

#include "charkit/CharacterHealth.h"
#include "core/StoreKeys.h"
#include "hud/zk_HudFeed.h"
#include "match/zk_GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"

namespace {

// Compares before switching, so calling it every frame with the same value costs no activation; an
// unset object is ignored.
void Show(const sky::Ref<sky::GameObject>& object, const bool on) {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void Write(const sky::Ref<sky::Text>& label, std::string text) {
    if (label && label->text() != text) {
        label->SetText(std::move(text));
    }
}

}  // namespace

gerenciar_partida::gerenciar_partida() {
    RegisterOperation("irhome", &gerenciar_partida::irhome);
}

void gerenciar_partida::Awake() {
    // The kill count lives in the store and not in this object, so it has to be zeroed for each
    // new match.
    StoreKeys::Write(StoreKeys::matchplayerkill, 0);
}

void gerenciar_partida::Start() {
    totalusers = StoreKeys::Read(StoreKeys::totalusers);
    StartRoutine(FADE());
}

sky::Routine gerenciar_partida::FADE() {
    co_await sky::Seconds(3.0f);
    Show(telafade, false);
}

sky::Routine gerenciar_partida::desliga() {
    co_await sky::Seconds(3.0f);
    // The key and the flag are cleared together: a key left at 1 with the flag down would make the
    // next Update announce the same death again.
    StoreKeys::Write(StoreKeys::alertamorreu, 0);
    m_clearingNotice = false;
}

sky::Routine gerenciar_partida::encerra() {
    co_await sky::Seconds(3.0f);
    // The victory runs at half speed, so normal time is restored before the scene changes.
    sky::Time::setTimeScale(1.0f);
    sky::Scenes::LoadScene("telafinaldejogo");
}

bool gerenciar_partida::localPlayerFell() const {
    const zk_GameManager* manager = sky::GameObject::FindObjectOfType<zk_GameManager>();
    const sky::GameObject* character = manager != nullptr ? manager->OurPlayer.get() : nullptr;
    // No character means two things: before one was seen the player has not spawned yet and has
    // not fallen, afterwards it is gone and has. The latch is mutable so that this const query can
    // set it.
    if (character == nullptr) {
        return m_sawCharacter;
    }
    m_sawCharacter = true;
    const sky::CharacterHealth* health = character->GetComponent<sky::CharacterHealth>();
    return health != nullptr && health->isDead();
}

void gerenciar_partida::Update() {
    Write(Playerkilltext, std::to_string(StoreKeys::Read(StoreKeys::matchplayerkill)));
    Write(total, std::to_string(totalusers));
    Write(morreutx, StoreKeys::Read(StoreKeys::morreu));
    const int alertamorreu = StoreKeys::Read(StoreKeys::alertamorreu);
    totalusers = StoreKeys::Read(StoreKeys::totalusers);
    // Latches once the count exceeds one. A count going 3, 2, 1 can therefore win at 1, while one
    // that starts at 1 cannot.
    m_sawRivals = m_sawRivals || totalusers > 1;
    if (alertamorreu == 1) {
        Show(alertando, true);
        // The key stays at 1 for many frames; the flag lets the first of them start the coroutine
        // and write the feed line, and desliga lowers it again.
        if (!m_clearingNotice) {
            m_clearingNotice = true;
            StartRoutine(desliga());
            FeedDeath(StoreKeys::Read(StoreKeys::morreu));
        }
    } else {
        Show(alertando, false);
    }
    if (modobattle == 1 && totalusers == 1 && m_sawRivals && !m_victory && !localPlayerFell()) {
        // Raised at once so that the condition above fails from the next frame on and the end
        // sequence starts a single time.
        m_victory = true;
        StoreKeys::Write(StoreKeys::meurank, 1);
        StartRoutine(encerra());
        sky::Time::setTimeScale(0.5f);
        Show(musica, true);
    }
    if (modomobile == 1) {
        TouchControls();
    }
}

void gerenciar_partida::FeedDeath(const std::string& name) const {
    const auto& show = zk_HudFeed::Current().SetKillFeed;
    if (!show || name.empty()) {
        return;
    }
    KillFeed line;
    line.Killer = name;
    line.HowKill = "eliminated";
    line.KillerColor = {1.0f, 0.55f, 0.45f, 1.0f};
    show(line);
}

void gerenciar_partida::TouchControls() {
    arma_use = StoreKeys::Read(StoreKeys::arma_use);
    // While the parachute controls are showing, both weapon and bare-hand controls stay hidden;
    // otherwise arma_use picks exactly one of them, with 0 meaning bare hands.
    if (controleparachute && controleparachute->activeSelf()) {
        Show(controleArma, false);
        Show(controleMao, false);
        return;
    }
    Show(controleArma, arma_use != 0);
    Show(controleMao, arma_use == 0);
}

void gerenciar_partida::OnRelaySerializeView(sky::RelayStream& stream,
                                             const sky::RelayMessageInfo& /*info*/) {
    // Writer and reader must handle the same values in the same order: here one integer, the
    // participant count.
    if (stream.isWriting()) {
        stream.SendNext(totalusers);
        Write(total, std::to_string(totalusers));
        return;
    }
    totalusers2 = stream.ReceiveNext().AsInt(totalusers2);
    Write(total, std::to_string(totalusers2));
}

void gerenciar_partida::irhome() {
    sky::Scenes::LoadScene("MainMenu");
}
