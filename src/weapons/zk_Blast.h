#pragma once

#include <string>

#include "core/zk_RelayHelper.h"

// How an explosion hurts: a normal one always, a shake one (an air-dropped kit's landing) only when
// the game data lets arriving kits cause damage.
enum class ExplosionType { Normal = 0, Shake = 1 };

// An explosion: on its first frame it hurts every player within its radius (less the farther from
// its centre), pushes the loose bodies around it and shakes the local player's view when near; a
// network copy only shows and pushes. It goes after half of DisappearIn.
class zk_Blast final : public zk_RelayHelper {
public:
    ExplosionType m_Type = ExplosionType::Normal;
    float explosionDamage = 50.0f;
    float explosionRadius = 50.0f;
    float DisappearIn = 3.0f;
    int WeaponID = 0;
    std::string WeaponName;
    bool isNetwork = false;
    // Impulse at the centre given to loose rigid bodies in the radius, falling off with distance.
    float explosionForce = 12.0f;

    // The integer part of damage × (radius − distance) / radius, within [0, integer part of damage].
    static int DamageAt(float damage, float radius, float distance);

    void Start() override;

    std::string TypeName() const override { return "zk_Blast"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void ApplyDamage();
    void PushBodies() const;
    bool Counts(const sky::RelayPlayer& player, const std::string& localTeam, bool freeForAll,
                bool selfDamage) const;
};
