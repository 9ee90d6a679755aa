#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

// What the gun tells the player's network presence: each shot, each launched grenade, whether the
// launcher shows a loaded grenade, and the weapon's state label. The player's weapon sync answers it
// when the player is networked; a local player without one fires all the same.
class zk_WeaponSyncView {
public:
    virtual ~zk_WeaponSyncView() = default;
    virtual void Firing(const std::string& type, float spread, const sky::Vector3& position,
                        const sky::Quaternion& rotation) = 0;
    virtual void FiringGrenade(float spread, const sky::Vector3& position, const sky::Quaternion& rotation,
                               const sky::Vector3& angularVelocity) = 0;
    virtual void SyncOffAmmoGrenade(bool visible) = 0;
    virtual void SetWeaponState(const std::string& state) = 0;
};
