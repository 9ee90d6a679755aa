#pragma once

#include "controls/zk_RoomMenuView.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

class zk_RoomMenu;

// Lets the first-person player read the match's room menu: put it beside a zk_RoomMenu and it
// registers that menu's look settings, weapon field of view and chosen class while enabled.
class RoomMenuLookLink final : public sky::Behaviour, public zk_RoomMenuView {
public:
    sky::Ref<zk_RoomMenu> RoomMenu;

    float LookSensitivity() const override;
    float AimSensitivity() const override;
    bool InvertVertical() const override;
    bool InvertHorizontal() const override;
    int WeaponCameraFog() const override;
    int ChosenPlayerClass() const override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "RoomMenuLookLink"; }
};
