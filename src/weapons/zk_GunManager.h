#pragma once

#include <array>
#include <vector>

#include "controls/zk_AimView.h"
#include "core/zk_OnPickUpInfo.h"
#include "core/zk_PulseBehaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"

class zk_Gun;
class zk_PickUpManagerView;

// One class's equipment: indices into the gun manager's AllGuns.
struct zk_ClassLoadout {
    int primary = 0;
    int secondary = 1;
    int Knife = 3;
    int Special = 2;
};

// Owns the weapons in the local player's hands: picks four of the rig's guns by the player's class
// (primary, secondary, special, knife), keeps one active, switches on the digit keys and the wheel
// with a timed holster and draw, stabs with the quick knife, swaps for a weapon picked up from the
// ground and throws the current one down on request.
class zk_GunManager final : public zk_PulseBehaviour, public zk_AimView {
public:
    static constexpr int kSlots = 4;
    static constexpr int kKnifeSlot = 3;

    std::vector<sky::Ref<zk_Gun>> AllGuns;
    std::array<sky::Ref<zk_Gun>, kSlots> PlayerEquip;
    int m_Current = 0;
    int PreviousGun = -1;
    sky::Ref<zk_Gun> CurrentGun;
    float SwichTime = 1.0f;
    float PickUpTime = 2.5f;
    bool CanSwich = false;
    sky::Ref<sky::Animator> m_HeatAnimator;
    sky::Ref<sky::Transform> TrowPoint;
    zk_ClassLoadout m_AssaultClass;
    zk_ClassLoadout m_EngineerClass;
    zk_ClassLoadout m_ReconClass;
    zk_ClassLoadout m_SupportClass;

    zk_Gun* GetCurrentWeapon() const;
    bool CurrentGunAiming() const override;
    void ChangeGun(sky::GameObject* from, sky::GameObject* to);
    void PickUpGun(const zk_OnPickUpInfo& info);
    void ThrwoCurrent();
    void TakeWeapon(sky::GameObject& object);
    void OnReturnWeapon();
    void heatReloadAnim(int state);
    // Fills PlayerEquip from the chosen class; a class outside the four leaves it as it is.
    void EquipClass(int playerClass);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnUpdate() override;

    std::string TypeName() const override { return "zk_GunManager"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void InputUpdate();
    void SwitchTo(int slot);
    sky::GameObject* SlotObject(int slot) const;
    zk_PickUpManagerView* PickUpManager() const;
    sky::Routine SwitchRoutine(sky::Ref<sky::GameObject> from, sky::Ref<sky::GameObject> to, float wait,
                               int thrownId, std::array<int, 2> thrownState);
    void SetSwitchFlag(bool on);

    sky::Subscription m_pickUp;
};
