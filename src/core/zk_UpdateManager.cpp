/*
 * Calls the update methods of registered behaviours from one place, phase by phase. AddItem puts a
 * behaviour into the list of each phase it overrides and RemoveSpecificItem takes it out again;
 * both reach the manager through a slot of the current App. The manager's own Update, FixedUpdate
 * and LateUpdate hand the matching list to Dispatch, which calls nothing until a frame later than
 * the one Awake ran in. Each list has a separate count beside it, and the two have to change
 * together.
 */
#include "core/zk_UpdateManager.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/World.h"

namespace {

// The per-App stand-in for the static reference to the scene's manager.
struct CachedManager {
    sky::Ref<zk_UpdateManager> manager;
};

// Dispatch stops at the smaller of the count and the list's size, so an entry added without
// raising the count would not be reached.
void Append(std::vector<sky::Ref<zk_PulseBehaviour>>& list, int& count, zk_PulseBehaviour& behaviour) {
    list.emplace_back(behaviour);
    ++count;
}

// Compares addresses and takes out the first match, keeping the order of the rest. A behaviour
// that is not in the list changes nothing, so callers can try all three lists without asking which
// phases it overrides.
void Remove(std::vector<sky::Ref<zk_PulseBehaviour>>& list, int& count, const zk_PulseBehaviour& behaviour) {
    const auto it = std::find_if(list.begin(), list.end(), [&](const sky::Ref<zk_PulseBehaviour>& entry) {
        return entry.get() == &behaviour;
    });
    if (it != list.end()) {
        list.erase(it);
        --count;
    }
}

}  // namespace

zk_UpdateManager* zk_UpdateManager::instance() {
    auto& cached = sky::App::Current().Slot<CachedManager>();
    // Only a found manager ends the search: while a scene has none, every call looks through the
    // scene again.
    if (!cached.manager) {
        cached.manager = sky::GameObject::FindObjectOfType<zk_UpdateManager>();
    }
    return cached.manager.get();
}

void zk_UpdateManager::AddItem(zk_PulseBehaviour& behaviour) {
    zk_UpdateManager* manager = instance();
    if (manager == nullptr) {
        sky::Debug::LogError("\"" + behaviour.gameObject().name() +
                             "\" is dispatched but its scene has no zk_UpdateManager");
        return;
    }
    // The three tests are independent, so a behaviour may land in several lists, or in none if it
    // overrides no phase.
    if (behaviour.overridesUpdate()) {
        Append(manager->regularArray, manager->regularUpdateArrayCount, behaviour);
    }
    if (behaviour.overridesFixedUpdate()) {
        Append(manager->fixedArray, manager->fixedUpdateArrayCount, behaviour);
    }
    if (behaviour.overridesLateUpdate()) {
        Append(manager->lateArray, manager->lateUpdateArrayCount, behaviour);
    }
}

void zk_UpdateManager::RemoveSpecificItem(zk_PulseBehaviour& behaviour) {
    // A registered behaviour is only ever in the cached manager's lists, and a destroyed manager has
    // emptied them; no search is needed (it would make tearing a scene down quadratic).
    zk_UpdateManager* manager = sky::App::Current().Slot<CachedManager>().manager.get();
    if (manager == nullptr) {
        return;
    }
    Remove(manager->regularArray, manager->regularUpdateArrayCount, behaviour);
    Remove(manager->fixedArray, manager->fixedUpdateArrayCount, behaviour);
    Remove(manager->lateArray, manager->lateUpdateArrayCount, behaviour);
}

void zk_UpdateManager::RemoveSpecificItemAndDestroyIt(zk_PulseBehaviour& behaviour) {
    // Leaving the lists comes first, so a walk in progress no longer reaches the behaviour once
    // its object is handed over for destruction.
    RemoveSpecificItem(behaviour);
    sky::Object::Destroy(behaviour.gameObject());
}

void zk_UpdateManager::Awake() {
    m_createdFrame = sky::Time::frameCount();
}

bool zk_UpdateManager::CheckInitialized() {
    // With Awake in frame 100, calls during frame 100 return false and the first one in frame 101
    // sets the flag, which then stays set.
    if (!Initializate && sky::Time::frameCount() > m_createdFrame) {
        Initializate = true;
    }
    return Initializate;
}

void zk_UpdateManager::Dispatch(std::vector<sky::Ref<zk_PulseBehaviour>>& list, const int& count,
                                void (zk_PulseBehaviour::*call)(), bool enabledOnly, const char* phase) {
    if (!CheckInitialized()) {
        return;
    }
    // The count is a reference, so changes made by the called behaviours are seen here. The second
    // bound keeps the index valid if the public count is ever larger than the list.
    for (int i = 0; i < count && i < static_cast<int>(list.size()); ++i) {
        // Fetched anew at each step, because a call may add entries and make the vector move its
        // storage.
        zk_PulseBehaviour* behaviour = list[static_cast<size_t>(i)].get();
        if (behaviour == nullptr || (enabledOnly && !behaviour->enabled())) {
            continue;
        }
        // An exception ends only the call that threw it: it is reported with the phase name and
        // the walk goes on to the next entry.
        try {
            (behaviour->*call)();
        } catch (...) {
            gameObject().world().ReportException(*behaviour, phase, std::current_exception());
        }
    }
}

void zk_UpdateManager::Update() {
    // This phase alone skips disabled behaviours; a disabled one that is still registered keeps
    // getting its fixed and late calls.
    Dispatch(regularArray, regularUpdateArrayCount, &zk_PulseBehaviour::OnUpdate, true, "OnUpdate");
}

void zk_UpdateManager::FixedUpdate() {
    Dispatch(fixedArray, fixedUpdateArrayCount, &zk_PulseBehaviour::OnFixedUpdate, false, "OnFixedUpdate");
}

void zk_UpdateManager::LateUpdate() {
    Dispatch(lateArray, lateUpdateArrayCount, &zk_PulseBehaviour::OnLateUpdate, false, "OnLateUpdate");
}

void zk_UpdateManager::OnDestroy() {
    regularArray.clear();
    fixedArray.clear();
    lateArray.clear();
    regularUpdateArrayCount = 0;
    fixedUpdateArrayCount = 0;
    lateUpdateArrayCount = 0;
}

void zk_UpdateManager::WriteState(nlohmann::json& out) const {
    out["regularUpdateArrayCount"] = regularUpdateArrayCount;
    out["fixedUpdateArrayCount"] = fixedUpdateArrayCount;
    out["lateUpdateArrayCount"] = lateUpdateArrayCount;
    out["Initializate"] = Initializate;
}
