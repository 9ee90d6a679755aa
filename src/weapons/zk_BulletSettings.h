#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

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
