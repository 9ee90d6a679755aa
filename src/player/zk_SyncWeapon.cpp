/*
 * Forwards weapon events to the zk_PlayerSync on the root object of the hierarchy this component
 * sits in. The reference is looked up once in Awake, and a report that finds it empty does
 * nothing.
 */
#include "player/zk_SyncWeapon.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "player/zk_PlayerSync.h"

void zk_SyncWeapon::Awake() {
    m_sync = transform().root().gameObject().GetComponent<zk_PlayerSync>();
}

void zk_SyncWeapon::Firing(const std::string& type, const float spread, const sky::Vector3& position,
                           const sky::Quaternion& rotation) {
    if (zk_PlayerSync* sync = m_sync.get()) {
        sync->SendFire(type, spread, position, rotation);
    }
}

void zk_SyncWeapon::FiringGrenade(const float spread, const sky::Vector3& position,
                                  const sky::Quaternion& rotation, const sky::Vector3& angularVelocity) {
    if (zk_PlayerSync* sync = m_sync.get()) {
        sync->SendFireGrenade(spread, position, rotation, angularVelocity);
    }
}

void zk_SyncWeapon::SyncOffAmmoGrenade(const bool visible) {
    if (zk_PlayerSync* sync = m_sync.get()) {
        sync->SendOffAmmoGrenade(visible);
    }
}

// Assigns the state to a field of the sync instead of calling one of its Send methods, as the
// three reports above do.
void zk_SyncWeapon::SetWeaponState(const std::string& state) {
    if (zk_PlayerSync* sync = m_sync.get()) {
        sync->WeaponState = state;
    }
}
