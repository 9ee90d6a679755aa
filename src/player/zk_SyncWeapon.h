#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "weapons/zk_WeaponSyncView.h"

class zk_PlayerSync;

// The owner's side of the shot replay: the gun reports each shot, launch and launcher change here,
// and it sends them through the player sync (when the player has one) to every copy.
class zk_SyncWeapon final : public sky::Behaviour, public zk_WeaponSyncView {
public:
    void Firing(const std::string& type, float spread, const sky::Vector3& position,
                const sky::Quaternion& rotation) override;
    void FiringGrenade(float spread, const sky::Vector3& position, const sky::Quaternion& rotation,
                       const sky::Vector3& angularVelocity) override;
    void SyncOffAmmoGrenade(bool visible) override;
    void SetWeaponState(const std::string& state) override;

    void Awake() override;

    std::string TypeName() const override { return "zk_SyncWeapon"; }

private:
    sky::Ref<zk_PlayerSync> m_sync;
};
