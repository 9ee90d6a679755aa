#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

class CharacterMotor;
class Gun;
class MeleeWeapon;

// The character's weapon inventory: entries selected by number, 0 being bare hands and i >= 1 the
// entry i - 1, whose object is active exactly while it is in hand. The first six entries are the class
// objects in this order: melee, pistol, sniper, shotgun, rifle, automatic. What a weapon in hand does
// (a Gun or a MeleeWeapon on its object) is reported to the motor as its gun type and body value.
class WeaponHolder : public Behaviour {
public:
    enum Class { Melee = 0, Pistol, Sniper, Shotgun, Rifle, Automatic, kClassCount };
    static const char* ClassName(int weaponClass);

    std::string TypeName() const override { return "WeaponHolder"; }

    std::vector<Ref<GameObject>> Weapons;

    // 0: bare hands; i: entry i - 1. An index out of range is refused (false) and nothing changes.
    bool Select(int index);
    int current() const { return m_current; }
    int count() const { return static_cast<int>(Weapons.size()); }
    GameObject* currentObject();
    Gun* currentGun();
    MeleeWeapon* currentMelee();
    GameObject* ClassObject(int weaponClass);

    // Fires the gun in hand (or swings the melee weapon) when the character may: equipped and alive.
    bool Fire();
    bool Attack();
    bool Reload();

    Event<int> Selected;

    void Awake() override;
    void Start() override;
    void WriteState(nlohmann::json& out) const override;

private:
    CharacterMotor* Motor();
    bool MayUse();
    void Apply();

    int m_current = 0;
};

}  // namespace sky
