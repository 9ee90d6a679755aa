/*
 * Keeps one selected number and derives the rest from it: which entry's object is active, which
 * gun or melee component is in hand, and what the motor is told. Select and the two startup hooks
 * funnel into Apply, which pushes that state out. Fire, Attack and Reload look their component up
 * afresh on each call, so nothing has to be refreshed when the list changes, and they ask MayUse
 * before acting.
 */
#include "charkit/WeaponHolder.h"

#include <nlohmann/json.hpp>

#include "charkit/CharacterMotor.h"
#include "charkit/Gun.h"
#include "charkit/MeleeWeapon.h"

namespace sky {

const char* WeaponHolder::ClassName(const int weaponClass) {
    // Indexed by the Class values, so the order must follow that enum.
    static constexpr const char* kNames[] = {"melee", "pistol", "sniper", "shotgun", "rifle", "automatic"};
    return weaponClass >= 0 && weaponClass < kClassCount ? kNames[weaponClass] : "";
}

void WeaponHolder::Awake() {
    Apply();
}

void WeaponHolder::Start() {
    Apply();
}

CharacterMotor* WeaponHolder::Motor() {
    return gameObject().GetComponent<CharacterMotor>();
}

bool WeaponHolder::Select(const int index) {
    // Numbers are one-based, so count() itself is valid: with six entries 0 to 6 pass and 7 is
    // refused.
    if (index < 0 || index > count()) {
        return false;
    }
    // Reselecting the current number succeeds without an event. On a change, Apply runs before the
    // event, so listeners find the new weapon already in hand.
    if (index != m_current) {
        m_current = index;
        Apply();
        Selected.Invoke(index);
    }
    return true;
}

void WeaponHolder::Apply() {
    for (int i = 0; i < count(); ++i) {
        if (GameObject* weapon = Weapons[static_cast<std::size_t>(i)].get()) {
            weapon->SetActive(i + 1 == m_current);
        }
    }
    CharacterMotor* motor = Motor();
    if (motor == nullptr) {
        return;
    }
    if (const Gun* gun = currentGun()) {
        motor->SetWeaponInHand(gun->GunType, gun->BodyValue);
    } else if (const MeleeWeapon* melee = currentMelee()) {
        motor->SetWeaponInHand(melee->GunType, melee->BodyValue);
    } else {
        motor->SetWeaponInHand(CharacterMotor::kNoGun, 0);
    }
}

GameObject* WeaponHolder::currentObject() {
    // Checked again here because the public list can shrink after a selection.
    return m_current >= 1 && m_current <= count() ? Weapons[static_cast<std::size_t>(m_current - 1)].get()
                                                  : nullptr;
}

GameObject* WeaponHolder::ClassObject(const int weaponClass) {
    // Zero-based, unlike the selection numbers: class 1 is selected as 2.
    return weaponClass >= 0 && weaponClass < count() ? Weapons[static_cast<std::size_t>(weaponClass)].get()
                                                     : nullptr;
}

Gun* WeaponHolder::currentGun() {
    GameObject* object = currentObject();
    return object != nullptr ? object->GetComponentInChildren<Gun>(true) : nullptr;
}

MeleeWeapon* WeaponHolder::currentMelee() {
    GameObject* object = currentObject();
    return object != nullptr ? object->GetComponentInChildren<MeleeWeapon>(true) : nullptr;
}

bool WeaponHolder::MayUse() {
    const CharacterMotor* motor = Motor();
    // A holder without a motor has no restrictions.
    return motor == nullptr ||
           (motor->IsEquipped && !motor->isDead() && !motor->isRolling() && !motor->isClimbing());
}

bool WeaponHolder::Fire() {
    if (!MayUse()) {
        return false;
    }
    if (Gun* gun = currentGun()) {
        // Firing an empty gun starts a reload instead and reports false, since no shot left.
        if (gun->LoadedBullets <= 0) {
            gun->Reload();
            return false;
        }
        return gun->Fire();
    }
    return Attack();
}

bool WeaponHolder::Attack() {
    if (!MayUse()) {
        return false;
    }
    if (MeleeWeapon* melee = currentMelee()) {
        return melee->Attack();
    }
    // Bare hands, or a gun's butt: the fists on the holder's own object.
    if (MeleeWeapon* fists = gameObject().GetComponent<MeleeWeapon>()) {
        return fists->Attack();
    }
    return false;
}

bool WeaponHolder::Reload() {
    Gun* gun = currentGun();
    // The permission is asked before the gun, so a refused reload does not start.
    return gun != nullptr && MayUse() && gun->Reload();
}

void WeaponHolder::WriteState(nlohmann::json& out) const {
    out["current"] = m_current;
}

}  // namespace sky
