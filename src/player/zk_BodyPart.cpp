/*
 * Packs a hit on one box into a zk_OnDamageInfo and passes it to the linked damage manager;
 * without one the hit is dropped.
 */
#include "player/zk_BodyPart.h"

#include "player/zk_PlayerDamageManager.h"

void zk_BodyPart::GetDamage(const float damage, const std::string& from, const std::string& weapon,
                            const sky::Vector3& direction, const int weaponID) {
    zk_PlayerDamageManager* manager = HealtScript.get();
    if (manager == nullptr) {
        return;
    }
    zk_OnDamageInfo info;
    // With the default multiplier of 1, a hit of 25 is passed on as 26.
    info.mDamage = multiplier + damage;
    info.mFrom = from;
    info.mWeapon = weapon;
    info.mDirection = direction;
    info.mHeatShot = TakeHeatShot;
    info.mWeaponID = weaponID;
    manager->GetDamage(info);
}
