#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscriptions.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class CharacterHealth;
class CharacterMotor;
class Collider;
class GameObject;
struct HitInfo;
}  // namespace sky

class CharacterCombat;

// The battle-royale character's additions to the kit's health: the heal the heal button starts (the
// store's "curando" set to 1), which raises `Health` by the kit's `Regeneration` per second for 5
// seconds unless a hit ends it first; the zone volumes ("zonamorte1" costs 5 health and shows the
// danger indicator, "zonalivre" hides it); and the death by health, whose killer counts as a human
// player when it is a character that no AI drives.
//
// Each heal has its own switch-off: a heal started after another one ended (or was cut by a hit) runs
// its full 5 seconds. Only the local player's own hero reads and writes "curando".
class CharacterHealing : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "CharacterHealing"; }

    static constexpr float kHealTime = 5.0f;
    static constexpr float kZoneDamage = 5.0f;
    // A copy that took this many hits here is dead here, whatever its owner streams.
    static constexpr int kDeadHits = 21;

    // --- scene values ---
    sky::Ref<sky::GameObject> animacaocura;
    int tipoonline = 0;
    sky::Ref<sky::GameObject> zonaperigo;

    // --- state ---
    int curando = 0;
    float teste = 0.0f;
    int teste2 = 0;
    float Health2 = 100.0f;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    bool healing() const { return m_healing; }
    // A kill by `attacker` is a human player's: it is a character no AI drives.
    static bool IsHumanKiller(const sky::GameObject* attacker);

private:
    bool isOwner() const;
    bool isLocalHero() const;
    void OnHit(const sky::HitInfo& hit);
    void OnDied();
    void EnterDeathZone();
    void ShowDanger(bool on);
    void StartHeal();
    void EndHeal();
    sky::Routine desligarcura(int heal);

    sky::CharacterHealth* m_health = nullptr;
    sky::CharacterMotor* m_motor = nullptr;
    CharacterCombat* m_combat = nullptr;
    bool m_healing = false;
    int m_heal = 0;
    sky::Subscriptions m_hooks;
};
