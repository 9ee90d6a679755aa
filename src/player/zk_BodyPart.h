#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "weapons/zk_DamageReceiver.h"

class zk_PlayerDamageManager;

// A hit box of a player (a collider tagged "BodyPart"): it turns a hit into a damage record for the
// player's damage manager. Its value is added to the weapon's damage, not multiplied by it.
class zk_BodyPart final : public sky::Behaviour, public zk_DamageReceiver {
public:
    float multiplier = 1.0f;
    bool TakeHeatShot = false;
    sky::Ref<zk_PlayerDamageManager> HealtScript;

    void GetDamage(float damage, const std::string& from, const std::string& weapon,
                   const sky::Vector3& direction, int weaponID) override;

    std::string TypeName() const override { return "zk_BodyPart"; }
};
