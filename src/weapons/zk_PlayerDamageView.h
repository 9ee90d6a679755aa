#pragma once

#include "weapons/zk_OnDamageInfo.h"

// A player's damage manager as what hurts players sees it: blasts and bots hand it a damage record,
// which it sends to every copy of the player; it tells whether the player still lives. It sits on
// the player object's root, so the attacker finds it with GetComponentInParent from any collider.
class zk_PlayerDamageView {
public:
    virtual ~zk_PlayerDamageView() = default;
    // Sends the hit to every copy of the player (nothing when this copy takes no damage).
    virtual void GetDamage(const zk_OnDamageInfo& info) = 0;
    virtual float Health() const = 0;
    virtual float MaxHealth() const = 0;
    virtual bool IsDead() const = 0;
};
