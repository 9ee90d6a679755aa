#pragma once

#include <string>

#include "charkit/HitInfo.h"
#include "platform/engine/Event.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayStream.h"

namespace sky {

// A character's health: `Health` out of `MaxHealth`, lowered by hits (times `DamageMultiplier`) while
// `TakesDamage`, raised by `Regeneration` per second while `Regenerating`, and dead once it reaches 0.
// Hit, Changed and Died tell the listeners; Died comes once.
//
// A hit found on one client reaches every copy through ApplyHit: it goes as one remote call to all, so
// each copy deals it exactly once. A call whose values are not finite or out of range is refused. The
// owner streams its health (one float); a copy keeps it as `receivedHealth`, takes it over once its
// own hits have settled (so heals made on the owner and hits a late joiner missed show too), and dies
// when the owner's health has reached 0.
class CharacterHealth : public RelayBehaviour, public RelayObservable {
public:
    // No single hit deals more than this; a call claiming more is refused.
    static constexpr float kMaxDamage = 100000.0f;

    CharacterHealth();
    CharacterHealth(const CharacterHealth&) = delete;
    CharacterHealth& operator=(const CharacterHealth&) = delete;

    std::string TypeName() const override { return "CharacterHealth"; }

    float Health = 100.0f;
    float MaxHealth = 100.0f;
    float Regeneration = 0.0f;
    float DamageMultiplier = 1.0f;
    bool TakesDamage = true;
    bool Regenerating = false;

    bool isDead() const { return m_dead; }
    float receivedHealth() const { return m_receivedHealth; }

    // Deals the hit here, on this copy only: false when nothing was dealt (dead, immune, no damage).
    bool Deal(const HitInfo& hit);
    // Deals the hit on every copy of the character (here at once).
    void ApplyHit(const HitInfo& hit);
    // Changes the health by `amount` (positive heals), clamped to [0, MaxHealth]; dies at 0.
    void Change(float amount);
    // Health 0 and the died notification, once.
    void MarkDead();
    // Back to full health and alive (a respawn).
    void Revive();

    Event<const HitInfo&> Hit;
    Event<float> Changed;
    // The health went up by this much (a heal or regeneration).
    Event<float> Healed;
    Event<> Died;

    void LateUpdate() override;
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo& info) override;
    void WriteState(nlohmann::json& out) const override;

private:
    void KitHit(float damage, int type, int attackerView, Vector3 position, Vector3 normal, float reaction);
    bool IsCopy() const;

    // A copy waits this long after its own last change before it takes the owner's value over, so an
    // update sent before a hit does not undo the hit for a moment.
    static constexpr float kSettle = 0.3f;

    bool m_dead = false;
    float m_receivedHealth = 100.0f;
    bool m_received = false;
    float m_lastLocalChange = -1e9f;
};

}  // namespace sky
