#pragma once

#include <functional>
#include <string>
#include <vector>

#include "charkit/AIDifficulty.h"
#include "charkit/CharacterRegistry.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Subscription.h"

namespace sky {

class CharacterMotor;
class ThirdPersonInput;
class WeaponHolder;

// A bot's mind, driving its character through the same input a player uses (scripted). It sees the
// characters of the registry that are in range, inside its field of view and not hidden behind
// something, and hears shots; it walks the navigation mesh to where it last saw or heard someone,
// strafes and fires when it sees its target, with an aim error that shrinks the longer it keeps the
// target in sight, throws a grenade now and then, takes cover behind what hides it from its target when
// hurt, and goes for the nearest loot the game points it to while it holds no gun. It acts only on the
// client that owns it, while `MayAct`, and fires only while its motor `IsEquipped`.
class CharacterAI : public Behaviour {
public:
    enum class State { Idle, Hunt, Attack, Cover, Loot };

    std::string TypeName() const override { return "CharacterAI"; }

    AIDifficulty Difficulty;
    bool MayAct = true;
    // The weapon entry selected when the bot starts (-1: leave it).
    int StartWeapon = -1;
    // Where the nearest loot is within `range` of `from`; the game fills it (false: none).
    std::function<bool(const Vector3& from, float range, Vector3& loot)> FindLoot;
    // Whether a character is an enemy (default: every other character).
    std::function<bool(const CharacterMotor& other)> IsEnemy;

    State state() const { return m_state; }
    CharacterMotor* target() const { return m_target; }
    // Seconds the current target has been in sight without a break.
    float timeOnTarget() const { return m_timeOnTarget; }
    float aimError() const;
    bool Sees(const CharacterMotor& other) const;
    const std::vector<Vector3>& path() const { return m_path; }

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void WriteState(nlohmann::json& out) const override;

private:
    bool IsOwner() const;
    void FindParts();
    void Perceive(float dt);
    void Decide();
    void Act(float dt);
    void Hear(const ShotNoise& noise);
    bool Armed();
    void MoveTo(const Vector3& destination, bool run);
    void Stop();
    void AimAt(const Vector3& point, float error);
    bool FindCover(const CharacterMotor* threat, Vector3& cover) const;
    void Wander();

    CharacterMotor* m_motor = nullptr;
    ThirdPersonInput* m_input = nullptr;
    WeaponHolder* m_weapons = nullptr;
    Subscription m_hearing;

    State m_state = State::Idle;
    CharacterMotor* m_target = nullptr;
    float m_timeOnTarget = 0.0f;
    float m_sinceSeen = 1e9f;
    bool m_hasLastKnown = false;
    Vector3 m_lastKnown{0.0f};
    float m_lastKnownAge = 0.0f;
    Vector3 m_aimJitter{0.0f};
    float m_jitterAge = 1e9f;

    std::vector<Vector3> m_path;
    std::size_t m_corner = 0;
    Vector3 m_destination{0.0f};
    float m_repathIn = 0.0f;
    float m_strafe = 1.0f;
    float m_strafeIn = 0.0f;
    float m_grenadeIn = 2.0f;
    bool m_throwNext = false;
    bool m_hasCover = false;
    Vector3 m_cover{0.0f};
    float m_wanderIn = 0.0f;
};

}  // namespace sky
