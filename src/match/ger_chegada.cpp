/*
 * Takes the client through its arrival by a phase kept in the store: 0 while waiting, 1 in the
 * aircraft stage, 2 once the jump is made or forced. Three routines, each starting the next, move
 * the phase on by time, and saltar moves it by button. Update reads the phase back each frame and
 * switches controls, minimap and sound to match, while the master's countdown reaches the others
 * through the serialized view.
 */
#include "match/ger_chegada.h"

#include "core/StoreKeys.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"

ger_chegada::ger_chegada() {
    RegisterOperation("saltar", &ger_chegada::saltar);
}

void ger_chegada::Start() {
    StoreKeys::Write(StoreKeys::passo, 0);
    SetCortexto(false);
    StartRoutine(contador());
}

sky::Routine ger_chegada::contador() {
    // The scene's starting value: the per-frame copy has not run when the sequencer starts.
    co_await sky::Seconds(contador_number3);
    Set(estagioespera, false);
    Set(estagio_salto, true);
    Set(aviao, true);
    StoreKeys::Write(StoreKeys::passo, 1);
    StartRoutine(contador2());
}

sky::Routine ger_chegada::contador2() {
    co_await sky::Seconds(20.0f);
    // The forced-jump timer starts along with the button, so that jump comes 50 seconds after
    // phase 1 began.
    StartRoutine(contador3());
    Set(botaosaltar, true);
}

sky::Routine ger_chegada::contador3() {
    co_await sky::Seconds(30.0f);
    // Whoever has already jumped is at 2 or beyond and must not be set back.
    if (passo <= 1) {
        StoreKeys::Write(StoreKeys::passo, 2);
    }
}

// Only the store is written; Update picks the phase up and clears the aircraft stage away.
void ger_chegada::saltar() {
    StoreKeys::Write(StoreKeys::passo, 2);
}

void ger_chegada::OnMasterClientSwitched(sky::RelayPlayer& newMaster) {
    // The countdown goes on from what the last master sent, not from this scene's starting value.
    if (newMaster.isLocal()) {
        // On the master Update counts contador_number down, so the received value has to be copied
        // there.
        contador_number = contador_number2;
    }
}

// One value goes out and one comes in, so both branches must change together if a field is added.
void ger_chegada::OnRelaySerializeView(sky::RelayStream& stream, const sky::RelayMessageInfo& /*info*/) {
    if (stream.isWriting()) {
        stream.SendNext(contador_number);
    } else {
        contador_number2 = stream.ReceiveNext().AsFloat();
    }
}

// Both limits are strict: 7.1 still counts down, 7 gives "Good Luck!" and 0 gives "Welcome!".
std::string ger_chegada::StatusText(const float seconds) {
    if (seconds > 7.0f) {
        return "The match starts in " + sky::FormatArg(seconds).ToString("##") + " seconds";
    }
    if (seconds > 0.0f) {
        return "Good Luck!";
    }
    return "Welcome!";
}

void ger_chegada::Update() {
    arma_use = StoreKeys::Read(StoreKeys::arma_use);
    const bool master = sky::RelayNetwork::IsMasterClient() || !sky::RelayNetwork::InRoom();
    if (master) {
        if (contador_number >= 0.0f) {
            contador_number -= sky::Time::deltaTime();
        }
        contador_number3 = contador_number;
    } else {
        contador_number3 = contador_number2;
    }

    passo = StoreKeys::Read(StoreKeys::passo);
    if (passo != 0) {
        ShowStatus(false);
    }
    if (passo == 0) {
        if (fadeok && fadeok->activeInHierarchy()) {
            Set(controle_mao, false);
            Set(controle_armas, false);
            Set(controle_para, false);
            Set(somfinal, false);
            ShowStatus(false);
            SetCortexto(false);
        } else {
            Set(controle_mao, true);
            Set(controle_armas, false);
            Set(controle_para, false);
            ShowStatus(true);
            if (apartidatx) {
                apartidatx->SetText(StatusText(contador_number3));
            }
            const bool sound = contador_number3 > 0.0f && contador_number3 < 20.0f;
            Set(somfinal, sound);
            SetCortexto(sound);
        }
    }
    if (passo == 1) {
        Set(controle_mao, false);
        Set(controle_armas, false);
        Set(controle_para, true);
        Set(minimap2, true);
        Set(cameraminimap2, true);
        Set(somfinal, false);
        SetCortexto(false);
    } else {
        // Covers phase 0 as well as 2 and up, so the minimap shows in phase 1 alone.
        Set(minimap2, false);
        Set(cameraminimap2, false);
    }
    if (passo == 2) {
        Set(botaosaltar, false);
        Set(estagio_salto, false);
        Set(cameraaviao, false);
        Set(controle_mao, false);
        Set(controle_armas, false);
        Set(controle_para, true);
    }
}

// Update calls this every frame, so the object is touched just when its state differs; an unset
// reference is skipped.
void ger_chegada::Set(const sky::Ref<sky::GameObject>& object, const bool on) const {
    if (object && object->activeSelf() != on) {
        object->SetActive(on);
    }
}

void ger_chegada::SetCortexto(const bool on) const {
    if (cortexto && cortexto->enabled() != on) {
        cortexto->SetEnabled(on);
    }
}

void ger_chegada::ShowStatus(const bool on) const {
    if (apartidatx && apartidatx->gameObject().activeSelf() != on) {
        apartidatx->gameObject().SetActive(on);
    }
}
