#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// Hurts every character standing outside the safe zone: each `Interval` seconds, `Damage` to each
// living, landed character outside the circle. The client that owns a character decides (the
// player's own client, the master for the bots) and deals the hit on every copy at once, so every
// client counts the same hits and the same deaths whatever its own view of the edge. The characters
// the bot mind drives get a ZoneSeeker, so that they walk in before it hurts.
class ZoneCharacterDamage : public sky::Behaviour {
public:
    // The hit kind the zone's hits carry, apart from every weapon's.
    static constexpr int kZoneHit = 100;

    ZoneCharacterDamage();
    std::string TypeName() const override { return "ZoneCharacterDamage"; }

    float Interval = 2.0f;
    float Damage = 5.0f;

    void Start() override;
    void Tick();
};
