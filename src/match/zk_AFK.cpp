/*
 * Measures idle time as the gap between now and lastInput, and acts on it in stages as it grows.
 * Awake takes the limit from the game data and switches the component off when detection is not
 * wanted. OnUpdate resets the gap on input, shows the countdown near the end and finally calls
 * LeaveMatch.
 */
#include "match/zk_AFK.h"

#include "core/zk_GameData.h"
#include "core/zk_RelayGame.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"

void zk_AFK::Awake() {
    zk_PulseBehaviour::Awake();
    UIReferences = zk_UIReferences::Instance();
    const zk_GameData* data = zk_GameData::Instance();
    AFKTimeLimit = data != nullptr ? data->AFKTimeLimit : AFKTimeLimit;
    // Missing game data counts as detection being off.
    if (data == nullptr || !data->DetectAFK) {
        SetEnabled(false);
    }
    lastInput = sky::Time::time();
}

void zk_AFK::OnUpdate() {
    const float now = sky::Time::time();
    const sky::Vector3 pointer = sky::Input::mousePosition();
    const bool inRoom = sky::RelayNetwork::InRoom() && sky::RelayNetwork::LocalPlayer() != nullptr;
    // Being outside a room also resets the clock, so time spent there does not count towards the
    // limit.
    if (!inRoom || sky::Input::anyKey() || pointer != oldMousePosition) {
        lastInput = now;
        if (Watching) {
            if (UIReferences && UIReferences->AFKText) {
                UIReferences->AFKText->gameObject().SetActive(false);
            }
            Watching = false;
        }
    } else if (now - lastInput > AFKTimeLimit * 0.5f) {
        Watching = true;
    }
    // Stored after the comparison above; storing it earlier would hide every move of the pointer.
    oldMousePosition = pointer;
    const float remaining = AFKTimeLimit - (now - lastInput);
    // With a limit of 60, Watching starts after 30 idle seconds, the countdown after 50 and the
    // removal after 60. At 52 seconds the count shown is 8.
    if (now > lastInput + AFKTimeLimit - 10.0f && remaining >= 0.0f && UIReferences) {
        UIReferences->SetAFKCount(remaining);
    }
    // Leaving keeps the later frames from asking to leave again while the first request is under
    // way.
    if (now > lastInput + AFKTimeLimit && !Leaving) {
        zk_UtilityHelper::SetCursorLocked(false);
        if (zk_RelayGame* kick = sky::GameObject::FindObjectOfType<zk_RelayGame>()) {
            kick->hasAFKKick = true;
        }
        LeaveMatch();
        Leaving = true;
    }
}

void zk_AFK::LeaveMatch() {
    // Without a connection there is no room to leave, so the scene is loaded directly.
    if (sky::RelayNetwork::IsConnected()) {
        sky::RelayNetwork::LeaveRoom();
        return;
    }
    zk_UtilityHelper::LoadLevel("GAME");
}
