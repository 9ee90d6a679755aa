#pragma once

#include <string>

#include "platform/engine/MathTypes.h"

// One hit on a player, as the attacker's client found it: how much, from whom, with what and from
// where. The player's damage manager sends it to every copy of the victim.
struct zk_OnDamageInfo {
    float mDamage = 10.0f;
    // The attacker's nickname ("AI" for a bot).
    std::string mFrom;
    // The weapon list's name of the weapon, or "FallDown".
    std::string mWeapon;
    // World position of the attacker: the weapon, the shooter's root or a blast's centre.
    sky::Vector3 mDirection{0.0f};
    // The hit box was a head box.
    bool mHeatShot = false;
    // Index in the game data's AllWeapons.
    int mWeaponID = 5;
    // Actor number of the attacking player when a blast hurt; 0 for none. It is not sent: every copy
    // learns the attacker from the call itself.
    int mActor = 0;
};
