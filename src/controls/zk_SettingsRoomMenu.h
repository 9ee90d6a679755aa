#pragma once

#include "controls/zk_RoomMenuView.h"
#include "platform/engine/Behaviour.h"

// A room menu for practice scenes: it holds the look settings read from the device's stored
// settings when it wakes, and registers itself as the scene's room menu while enabled.
class zk_SettingsRoomMenu final : public sky::Behaviour, public zk_RoomMenuView {
public:
    float m_sensitive = 4.0f;
    float SensitivityAim = 2.0f;
    int WeaponCameraFog_ = 60;
    bool imv = false;
    bool imh = false;
    int PlayerClass_ = 0;

    float LookSensitivity() const override { return m_sensitive; }
    float AimSensitivity() const override { return SensitivityAim; }
    bool InvertVertical() const override { return imv; }
    bool InvertHorizontal() const override { return imh; }
    int WeaponCameraFog() const override { return WeaponCameraFog_; }
    int ChosenPlayerClass() const override { return PlayerClass_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "zk_SettingsRoomMenu"; }
};
