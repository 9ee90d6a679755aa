#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

namespace sky {
class Transform;
}

// What a gun hands a new bullet or grenade.
struct zk_BulletSettings {
    std::string WeaponName;
    float Damage = 0.0f;
    // World position of the shooter's root: the direction a hit came from.
    sky::Vector3 Position{0.0f};
    float ImpactForce = 0.0f;
    float MaxSpread = 0.0f;
    float Spread = 0.0f;
    float Speed = 0.0f;
    float LifeTime = 1.5f;
    int WeaponID = 0;
    // A replay of another player's shot: effects only, never damage.
    bool isNetwork = false;
};

// The flight direction of a new bullet or grenade: the muzzle's forward, thrown off by a random spread
// of up to `maxSpread` on each side, scaled by `spread`.
sky::Vector3 SpreadDirection(const sky::Transform& muzzle, float maxSpread, float spread);
