#include "inventory/zk_MedicalKit.h"

#include <nlohmann/json.hpp>

#include "charkit/CharacterHealth.h"
#include "core/zk_EventHandler.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Collider.h"

void zk_MedicalKit::OnEnable() {
    Alredy = false;
}

void zk_MedicalKit::OnTriggerEnter(sky::Collider& other) {
    if (!IsPlayer(other.gameObject())) {
        return;
    }
    const sky::GameObject& root = other.transform().root().gameObject();
    const sky::CharacterHealth* health = root.GetComponent<sky::CharacterHealth>();
    if (health == nullptr) {
        sky::Debug::Log("can't get damage");
        return;
    }
    if (health->Health >= health->MaxHealth) {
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
