/*
 * Loads the look settings once on waking, then serves them as the room menu while enabled. Values
 * stored after Awake are not picked up.
 */
#include "controls/zk_SettingsRoomMenu.h"

#include "core/StoreKeys.h"
#include "platform/engine/Store.h"

void zk_SettingsRoomMenu::Awake() {
    m_sensitive =
        sky::Store::GetFloat(StoreKeys::settingsSensitivity.name, StoreKeys::settingsSensitivity.def);
    SensitivityAim =
        sky::Store::GetFloat(StoreKeys::settingsSensitivityAim.name, StoreKeys::settingsSensitivityAim.def);
    WeaponCameraFog_ = sky::Store::GetInt(StoreKeys::weaponFov.name, StoreKeys::weaponFov.def);
    // Only a stored 1 inverts; an absent key reads as 0.
    imv = sky::Store::GetInt(StoreKeys::settingsInvertVertical.name, 0) == 1;
    imh = sky::Store::GetInt(StoreKeys::settingsInvertHorizontal.name, 0) == 1;
}

void zk_SettingsRoomMenu::OnEnable() {
    Register(*this);
}

void zk_SettingsRoomMenu::OnDisable() {
    Unregister(*this);
}
