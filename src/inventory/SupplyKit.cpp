/*
 * Ties a kit to the scene's item manager and passes its pickup on to it. Start chooses the kind by
 * where the kit sits, and Taken later acts on that choice through the stored manager, or does
 * nothing when there is none.
 */
#include "inventory/SupplyKit.h"

#include "inventory/zk_ItemManager.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void SupplyKit::Start() {
    if (zk_ItemManager* manager = transform().root().gameObject().GetComponent<zk_ItemManager>()) {
        m_manager = static_cast<sky::Behaviour&>(*manager);
        typekit = 1;
        return;
    }
    sky::GameObject* holder = sky::GameObject::FindWithTag(zk_ItemManager::kTag);
    zk_ItemManager* manager = holder != nullptr ? holder->GetComponent<zk_ItemManager>() : nullptr;
    if (manager == nullptr) {
        sky::Debug::LogError(std::string(MissingManagerMessage()));
        sky::Object::Destroy(gameObject());
        return;
    }
    transform().SetParent(&holder->transform(), true);
    m_manager = static_cast<sky::Behaviour&>(*manager);
    typekit = 2;
    // The name is the key Taken gives to DestroyGO, so networkName must be set before Start. With
    // the count at 4 the kit becomes "Kit4" and the next one "Kit5".
    if (networkName.empty()) {
        gameObject().SetName("Kit" + std::to_string(zk_ItemManager::CurrentCount()));
        ++zk_ItemManager::CurrentCount();
    } else {
        gameObject().SetName(networkName);
    }
}

zk_ItemManager* SupplyKit::manager() const {
    // The downcast holds as long as m_manager refers to nothing but a zk_ItemManager, which is
    // what Start stores.
    return static_cast<zk_ItemManager*>(m_manager.get());
}

void SupplyKit::Taken() {
    zk_ItemManager* items = manager();
    if (items == nullptr) {
        return;
    }
    if (typekit == 2) {
        items->DestroyGO(gameObject().name());
    } else {
        items->DisableNew(m_id);
    }
}

bool SupplyKit::IsPlayer(const sky::GameObject& object) {
    return object.CompareTag("Player");
}
