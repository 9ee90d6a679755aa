/*
 * Applies healing, hits and zone damage to the kit's health and reports death to CharacterCombat.
 * For the local hero, Update takes the healing switch curando from the store; when it turns on, a
 * timed heal starts. LateUpdate feeds the health while the switch is on, and a hit or the timer
 * ends the heal through EndHeal. A lethal hit, lethal zone damage and the kit's own death event
 * all lead to CharacterCombat::Die, which runs its sequence once.
 */
#include "inventory/character/CharacterHealing.h"

#include "charkit/CharacterAI.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/HitInfo.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "inventory/character/CharacterCombat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Collider.h"
#include "platform/relay/RelayView.h"

bool CharacterHealing::IsHumanKiller(const sky::GameObject* attacker) {
    if (attacker == nullptr || attacker->GetComponent<sky::CharacterAI>() != nullptr ||
        attacker->CompareTag("Bot")) {
        return false;
    }
    // An attacker without CharacterCombat counts as human. Ownership is not asked here; Die itself
    // checks whether the killer is this client's player.
    const CharacterCombat* combat = attacker->GetComponent<CharacterCombat>();
    return combat == nullptr || combat->tipobot != 1;
}

bool CharacterHealing::isOwner() const {
    const sky::RelayView* view = relayView();
    return view == nullptr || view->isMine();
}

bool CharacterHealing::isLocalHero() const {
    return m_combat != nullptr ? m_combat->isLocalHero() : isOwner();
}

void CharacterHealing::Start() {
    m_health = gameObject().GetComponent<sky::CharacterHealth>();
    m_motor = gameObject().GetComponent<sky::CharacterMotor>();
    m_combat = gameObject().GetComponent<CharacterCombat>();
    sky::Ref<CharacterHealing> self(this);
    if (m_health != nullptr) {
        Health2 = m_health->Health;
        m_hooks.Keep(m_health->Hit.Subscribe([self](const sky::HitInfo& hit) {
            if (self) {
                self->OnHit(hit);
            }
        }));
        m_hooks.Keep(m_health->Died.Subscribe([self] {
            if (self) {
                self->OnDied();
            }
        }));
    }
    // Decided once, and after m_combat is found, since isLocalHero relies on it. The hero's type
    // and ownership must be settled by now: a later change adds no subscription.
    if (isLocalHero()) {
        // A medical kit the local player walks over heals this character by the kit's amount.
        m_hooks.Keep(zk_EventHandler::Instance().OnPickUp.Subscribe([self](const int amount) {
            if (self && self->m_health != nullptr && !self->m_health->isDead() && amount > 0) {
                self->m_health->Change(static_cast<float>(amount));
            }
        }));
    }
    if (m_motor != nullptr) {
        m_hooks.Keep(m_motor->TriggerHook("zonamorte1").Subscribe([self](sky::Collider&) {
            if (self) {
                self->EnterDeathZone();
            }
        }));
        m_hooks.Keep(m_motor->TriggerHook("zonalivre").Subscribe([self](sky::Collider&) {
            if (self) {
                self->ShowDanger(false);
            }
        }));
    }
    if (animacaocura) {
        animacaocura->SetActive(false);
    }
}

void CharacterHealing::OnDestroy() {
    m_hooks.Clear();
}

void CharacterHealing::Update() {
    if (m_health == nullptr) {
        return;
    }
    Health2 = m_health->receivedHealth();
    if (isLocalHero()) {
        curando = StoreKeys::Read(StoreKeys::curando);
    } else if (!isOwner() && teste2 >= kDeadHits && !m_health->isDead()) {
        m_health->MarkDead();
    }
    // m_healing lets one timer start per heal, though curando stays 1 over many frames.
    if (curando == 1 && !m_healing) {
        StartHeal();
    } else if (curando != 1) {
        m_healing = false;
    }
}

void CharacterHealing::LateUpdate() {
    if (m_health == nullptr || m_health->isDead()) {
        return;
    }
    if (curando == 1) {
        // Regeneration is a rate per second: at 10, a frame of 0.02 s adds 0.2.
        m_health->Change(m_health->Regeneration * sky::Time::deltaTime());
        if (animacaocura && !animacaocura->activeSelf()) {
            animacaocura->SetActive(true);
        }
    } else if (animacaocura && animacaocura->activeSelf()) {
        animacaocura->SetActive(false);
    }
}

void CharacterHealing::StartHeal() {
    m_healing = true;
    StartRoutine(desligarcura(++m_heal));
}

// Say heal 3 is cut short by a hit and heal 4 begins: when the first timer wakes, 3 no longer
// equals m_heal, and heal 4 keeps its full time.
sky::Routine CharacterHealing::desligarcura(const int heal) {
    co_await sky::Seconds(kHealTime);
    // A heal cut short, or followed by a new one, is not this switch-off's to end.
    if (heal == m_heal && m_healing) {
        EndHeal();
    }
}

void CharacterHealing::EndHeal() {
    m_healing = false;
    curando = 0;
    if (isLocalHero()) {
        // Without this the next Update would read 1 from the store again and start a new heal.
        StoreKeys::Write(StoreKeys::curando, 0);
    }
}

void CharacterHealing::OnHit(const sky::HitInfo& hit) {
    ++teste2;
    teste = hit.damage;
    if (curando == 1) {
        EndHeal();
    }
    if (m_health->Health <= 0.0f && m_combat != nullptr) {
        // The killer goes in first, because Die reads it when it counts the kill.
        m_combat->killer = hit.attacker;
        m_combat->Die(IsHumanKiller(hit.attacker.get()));
    }
}

void CharacterHealing::OnDied() {
    // However the kit comes to mark the character dead, its death runs (once).
    if (m_combat != nullptr) {
        // After a lethal hit already handled by OnHit this call returns at once.
        m_combat->Die(false);
    }
}

void CharacterHealing::EnterDeathZone() {
    if (m_health == nullptr || m_health->isDead()) {
        return;
    }
    // Change takes a signed amount, so damage goes in as a negative one; the pickup hook in Start
    // lets through positive amounts only.
    m_health->Change(-kZoneDamage);
    if (m_health->Health <= 0.0f && m_combat != nullptr) {
        m_combat->Die(false);
    }
    ShowDanger(true);
}

void CharacterHealing::ShowDanger(const bool on) {
    if (tipoonline == 1 && zonaperigo && isLocalHero()) {
        zonaperigo->SetActive(on);
    }
}
