/*
 * Spends the kit only on a player whose health can be read and is below maximum. The checks come
 * before any change, so a refused pickup leaves Alredy unset and the kit in place. Once they pass,
 * the event is raised at most once per enabling, and Taken follows.
 */
#include "inventory/zk_MedicalKit.h"

#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"
#include "weapons/zk_PlayerDamageView.h"

namespace {

// The battle-royale character keeps its hit points in the kit's health; the first-person player in
// its damage manager.
bool HealthOf(const sky::GameObject& root, float& health, float& maxHealth) {
    // CharacterHealth wins if the object has both kinds. The two outputs are written only when the
    // result is true.
    if (const sky::CharacterHealth* character = root.GetComponent<sky::CharacterHealth>()) {
        health = character->Health;
        maxHealth = character->MaxHealth;
        return true;
    }
    for (const sky::Behaviour* behaviour : root.GetComponents<sky::Behaviour>()) {
        if (const auto* player = dynamic_cast<const zk_PlayerDamageView*>(behaviour)) {
            health = player->Health();
            maxHealth = player->MaxHealth();
            return true;
        }
    }
    return false;
}

}  // namespace

void zk_MedicalKit::OnEnable() {
    Alredy = false;
}

void zk_MedicalKit::OnTriggerEnter(sky::Collider& other) {
    if (!IsPlayer(other.gameObject())) {
        return;
    }
    // The collider may sit on a child of the character, so health is looked up on the root of its
    // hierarchy.
    const sky::GameObject& root = other.transform().root().gameObject();
    float health = 0.0f;
    float maxHealth = 0.0f;
    if (!HealthOf(root, health, maxHealth)) {
        sky::Debug::Log("can't get damage");
        return;
    }
    // At 100 of 100 the kit stays; at 99 the event still carries the whole m_amount, so limiting
    // the total is left to its receiver.
    if (health >= maxHealth) {
        return;
    }
    if (!Alredy) {
        Alredy = true;
        zk_EventHandler::PickUpEvent(m_amount);
    }
    Taken();
}

void zk_MedicalKit::WriteState(nlohmann::json& out) const {
    out["m_amount"] = m_amount;
    out["m_id"] = m_id;
    out["typekit"] = typekit;
    out["Alredy"] = Alredy;
}
