/*
 * Answers the player's look settings from the room menu, reading it afresh on each call, so a
 * changed setting shows at once. Without a menu the getters fall back to fixed values.
 */
#include "content/player/RoomMenuLookLink.h"

#include "match/MatchStatics.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/GameObject.h"

void RoomMenuLookLink::Awake() {
    // A menu that was set beforehand is kept; otherwise the one on the same object is taken.
    if (!RoomMenu) {
        RoomMenu = gameObject().GetComponent<zk_RoomMenu>();
    }
}

void RoomMenuLookLink::OnEnable() {
    Register(*this);
}

void RoomMenuLookLink::OnDisable() {
    Unregister(*this);
}

float RoomMenuLookLink::LookSensitivity() const {
    const zk_RoomMenu* menu = RoomMenu.get();
    return menu != nullptr ? menu->m_sensitive : 4.0f;
}

float RoomMenuLookLink::AimSensitivity() const {
    const zk_RoomMenu* menu = RoomMenu.get();
    return menu != nullptr ? menu->SensitivityAim : 2.0f;
}

bool RoomMenuLookLink::InvertVertical() const {
    const zk_RoomMenu* menu = RoomMenu.get();
    return menu != nullptr && menu->SetIMV();
}

bool RoomMenuLookLink::InvertHorizontal() const {
    const zk_RoomMenu* menu = RoomMenu.get();
    return menu != nullptr && menu->SetIMH();
}

int RoomMenuLookLink::WeaponCameraFog() const {
    const zk_RoomMenu* menu = RoomMenu.get();
    return menu != nullptr ? menu->WeaponCameraFog : 60;
}

int RoomMenuLookLink::ChosenPlayerClass() const {
    // Read from the match state, so it needs no menu.
    return static_cast<int>(Match().playerClass);
}
