/*
 * Takes hits, heals and deaths for one character and brings remote copies in line with their
 * owner. ApplyHit either deals a hit on the spot or sends it as KitHit, which checks the
 * arguments, rebuilds the hit and passes it to Deal. The owner's health arrives through
 * OnRelaySerializeView, which only stores it; LateUpdate decides when to act on it. Once m_dead is
 * set, hits and changes are ignored until Revive.
 */
#include "charkit/CharacterHealth.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "charkit/CharacterMotor.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace sky {

namespace {

bool Finite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

CharacterHealth::CharacterHealth() {
    // ApplyHit sends its call under this same string, so the two must change together.
    RegisterRpc("KitHit", &CharacterHealth::KitHit);
}

// With no relay view the character counts as its own owner, so it still regenerates.
bool CharacterHealth::IsCopy() const {
    const RelayView* view = relayView();
    return view != nullptr && !view->isMine();
}

bool CharacterHealth::Deal(const HitInfo& hit) {
    // The damage test is negated so that NaN is turned away too.
    if (m_dead || !TakesDamage || Health <= 0.0f || !(hit.damage > 0.0f)) {
        return false;
    }
    const CharacterMotor* motor = gameObject().GetComponent<CharacterMotor>();
    // Damage 20 with a DamageMultiplier of 1.5 and a BlockDamageFactor of 0.5 takes 20 * 1.5 * 0.5
    // = 15, so 100 drops to 85.
    const float guard = motor != nullptr && motor->isBlocking() ? motor->BlockDamageFactor : 1.0f;
    Health = std::clamp(Health - hit.damage * DamageMultiplier * guard, 0.0f, MaxHealth);
    m_lastLocalChange = Time::time();
    Hit.Invoke(hit);
    Changed.Invoke(Health);
    if (Health <= 0.0f) {
        MarkDead();
    }
    return true;
}

void CharacterHealth::ApplyHit(const HitInfo& hit) {
    RelayView* view = relayView();
    RelayClient* client = app().FindService<RelayClient>();
    if (view == nullptr || client == nullptr || !client->inRoom() || view->viewID() == 0) {
        Deal(hit);
        return;
    }
    // The attacker travels as a view id; with 0, KitHit leaves the attacker unset.
    int attackerView = 0;
    if (const GameObject* attacker = hit.attacker.get()) {
        if (const RelayView* av = attacker->GetComponentInParent<RelayView>()) {
            attackerView = av->viewID();
        }
    }
    view->RPC("KitHit", RpcTarget::All, hit.damage, hit.type, attackerView, hit.position, hit.normal,
              hit.reactionDelay);
}

void CharacterHealth::KitHit(const float damage, const int type, const int attackerView,
                             const Vector3 position, const Vector3 normal, const float reaction) {
    if (!std::isfinite(damage) || damage < 0.0f || damage > kMaxDamage || !Finite(position) ||
        !Finite(normal) || !std::isfinite(reaction) || reaction < 0.0f || reaction > 10.0f || type < 0 ||
        type > 255 || attackerView < 0) {
        Debug::LogWarning("A hit with values out of range was refused on " + gameObject().name());
        return;
    }
    HitInfo hit;
    hit.damage = damage;
    hit.type = type;
    hit.position = position;
    hit.normal = normal;
    hit.reactionDelay = reaction;
    hit.target = &gameObject();
    if (attackerView > 0) {
        if (RelayClient* client = app().FindService<RelayClient>()) {
            if (RelayView* view = client->FindView(attackerView)) {
                hit.attacker = &view->gameObject();
            }
        }
    }
    Deal(hit);
}

void CharacterHealth::Change(const float amount) {
    if (m_dead) {
        return;
    }
    // Health 95 of 100 changed by 10 ends at 100, so Healed reports 5, not 10.
    const float before = Health;
    Health = std::clamp(Health + amount, 0.0f, MaxHealth);
    m_lastLocalChange = Time::time();
    Changed.Invoke(Health);
    if (Health > before) {
        Healed.Invoke(Health - before);
    }
    if (Health <= 0.0f) {
        MarkDead();
    }
}

void CharacterHealth::MarkDead() {
    if (m_dead) {
        return;
    }
    // Set before Died goes out, so a listener that calls back into here returns at once.
    m_dead = true;
    Health = 0.0f;
    Died.Invoke();
}

void CharacterHealth::Revive() {
    m_dead = false;
    Health = MaxHealth;
    // A copy left with a received 0 would die again in its next LateUpdate.
    m_receivedHealth = MaxHealth;
    m_received = false;
    Changed.Invoke(Health);
}

void CharacterHealth::LateUpdate() {
    if (m_dead) {
        return;
    }
    if (IsCopy()) {
        // The owner's death is taken at once, without the kSettle wait.
        if (m_receivedHealth <= 0.0f) {
            MarkDead();
        } else if (m_received && Time::time() - m_lastLocalChange > kSettle &&
                   std::fabs(Health - m_receivedHealth) > 1e-3f) {
            // m_lastLocalChange stays as it is, so later owner updates are taken over without a
            // new wait.
            Health = m_receivedHealth;
            Changed.Invoke(Health);
        }
        return;
    }
    if (Regenerating && Regeneration > 0.0f && Health < MaxHealth) {
        Change(Regeneration * Time::deltaTime());
    }
}

void CharacterHealth::OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo&) {
    if (stream.isWriting()) {
        stream.SendNext(Value(Health));
        return;
    }
    const Value value = stream.ReceiveNext();
    const float* health = value.Get<float>();
    // A refused update leaves the last accepted value in place.
    if (health == nullptr || !std::isfinite(*health) || *health < 0.0f || *health > MaxHealth) {
        Debug::LogWarning("A health update out of range was refused on " + gameObject().name());
        return;
    }
    m_receivedHealth = *health;
    m_received = true;
}

void CharacterHealth::WriteState(nlohmann::json& out) const {
    out["Health"] = Health;
    out["MaxHealth"] = MaxHealth;
    out["dead"] = m_dead;
}

}  // namespace sky
