/*
 * Numbers the kits under the manager, hides and restores them by id, and destroys run-time kits by
 * name. DisableNew and DestroyGO send an RPC when there is a relay view and otherwise call the
 * same handler directly, so both routes end in DisableGO or DestroyGOSync. DisableGO appends to
 * m_Objects and m_info together and Update erases from both at one index, so the two vectors must
 * keep equal length and order.
 */
#include "inventory/zk_ItemManager.h"

#include <nlohmann/json.hpp>

#include "inventory/zk_AmmoKit.h"
#include "inventory/zk_MedicalKit.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/relay/RelayView.h"

namespace {

// Its own type gives the count its own slot, held by the App rather than in a process-wide static.
struct KitCount {
    int value = 0;
};

}  // namespace

int& zk_ItemManager::CurrentCount() {
    return sky::App::Current().Slot<KitCount>().value;
}

void zk_ItemManager::Awake() {
    RegisterRpc("DisableGO", &zk_ItemManager::DisableGO);
    RegisterRpc("DestroyGOSync", &zk_ItemManager::DestroyGOSync);
    // Both loops share one counter: two medical kits and three ammunition kits get ids 0 to 1 and
    // 2 to 4. Clients must find the kits in the same order, or an id sent by RPC would name
    // different kits.
    for (zk_MedicalKit* kit : gameObject().GetComponentsInChildren<zk_MedicalKit>(true)) {
        kit->m_id = each_id++;
        m_allmedkit.emplace_back(*kit);
    }
    for (zk_AmmoKit* kit : gameObject().GetComponentsInChildren<zk_AmmoKit>(true)) {
        kit->m_id = each_id++;
        m_allammo.emplace_back(*kit);
    }
}

void zk_ItemManager::Update() {
    const float dt = sky::Time::deltaTime();
    for (std::size_t i = 0; i < m_info.size(); ++i) {
        m_info[i] -= dt;
        if (m_info[i] > 0.0f) {
            continue;
        }
        // An empty reference is not reactivated, but its entry is still removed from both vectors.
        if (m_Objects[i]) {
            m_Objects[i]->SetActive(true);
        }
        // The entry that moves into this index is handled next frame, as the countdown always was.
        m_Objects.erase(m_Objects.begin() + static_cast<std::ptrdiff_t>(i));
        m_info.erase(m_info.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

void zk_ItemManager::DisableNew(const int id) {
    if (sky::RelayView* view = relayView()) {
        view->RPC("DisableGO", sky::RpcTarget::AllBuffered, id);
    } else {
        DisableGO(id);
    }
}

void zk_ItemManager::DestroyGO(const std::string& name) {
    if (sky::RelayView* view = relayView()) {
        view->RPC("DestroyGOSync", sky::RpcTarget::All, name);
    } else {
        DestroyGOSync(name);
    }
}

// Returns null for an id that no living kit carries, which DisableGO treats as nothing to do.
sky::GameObject* zk_ItemManager::KitObject(const int id) const {
    for (const sky::Ref<zk_MedicalKit>& kit : m_allmedkit) {
        if (kit && kit->m_id == id) {
            return &kit->gameObject();
        }
    }
    for (const sky::Ref<zk_AmmoKit>& kit : m_allammo) {
        if (kit && kit->m_id == id) {
            return &kit->gameObject();
        }
    }
    return nullptr;
}

void zk_ItemManager::DisableGO(const int id) {
    sky::GameObject* kit = KitObject(id);
    if (kit == nullptr) {
        return;
    }
    if (!PickSound.empty()) {
        if (auto clip = sky::SoundBank::Current().Get(PickSound)) {
            sky::AudioSource::PlayClipAtPoint(clip, kit->transform().position());
        }
    }
    m_Objects.emplace_back(*kit);
    m_info.push_back(TimeToRespawn);
    kit->SetActive(false);
}

void zk_ItemManager::DestroyGOSync(const std::string& name) {
    // The name comes from another client: only a kit made while playing, under this manager, goes by
    // it, never whatever else in the scene happens to carry that name.
    for (SupplyKit* kit : gameObject().GetComponentsInChildren<SupplyKit>(true)) {
        // Run-time kits have typekit 2. One already destroyed is passed over, so a repeated call
        // can reach another kit of the same name; each call destroys one at most.
        if (kit->typekit == 2 && kit->gameObject().name() == name && !kit->gameObject().destroyed()) {
            sky::Object::Destroy(kit->gameObject());
            return;
        }
    }
}

void zk_ItemManager::WriteState(nlohmann::json& out) const {
    out["hidden"] = m_Objects.size();
    out["each_id"] = each_id;
    out["TimeToRespawn"] = TimeToRespawn;
}
