#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

// Anything a shot or a stab can hurt: a body part of a player, a practice target. The gun finds it
// on the object it hit or on one of that object's parents.
class zk_DamageReceiver {
public:
    virtual ~zk_DamageReceiver() = default;
    // `from` is the attacker's position, the direction the hit came from.
    virtual void GetDamage(float damage, const std::string& attacker, const std::string& weaponName,
                           const sky::Vector3& from, int weaponId) = 0;
};
