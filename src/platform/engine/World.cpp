/*
 * Owns the game objects and drives their hooks, routines and timers through the phases of a frame.
 * CreateObject lists an object, Awaken wakes its behaviours, and SetLive puts them on the phase
 * lists that the Run methods walk. Destruction first marks an object and takes it off the lists,
 * then parks it in the graveyard until RunEndOfFrame frees it, so pointers in use during the frame
 * stay valid. Hooks may create, destroy or reparent objects, so the loops that call them walk
 * copies or indexes, and removed phase entries become nulls until the loop has ended.
 */
#include "platform/engine/World.h"

#include <algorithm>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace sky {

// One started routine. `owner` serves for comparison and calls, while `ownerRef` tells whether it
// still exists. Stopping only sets a flag, and RunEndOfFrame erases the entry once it is not
// running, because a coroutine must not be destroyed while it executes.
struct World::RoutineEntry {
    std::uint64_t id;
    Behaviour* owner;
    std::weak_ptr<Object> ownerRef;
    Routine::Handle handle;
    bool stopped = false;
    bool running = false;

    // Destroying a suspended coroutine runs the destructors of its live locals, so a stopped
    // routine still releases what it holds.
    ~RoutineEntry() {
        if (handle) {
            handle.destroy();
        }
    }
};

// One call by name, due when the clock's timeAsDouble reaches `next`. Cancelled timers stay in the
// list until RunEndOfFrame, so the indexes RunTimers uses stay valid.
struct World::Timer {
    Behaviour* owner;
    std::weak_ptr<Object> ownerRef;
    std::string operation;
    double next;
    double repeat;  // < 0: fires once
    bool cancelled = false;
};

namespace {

template <class T>
void EraseNulls(std::vector<T*>& list) {
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
}

// Visits an object before its children, so the list DestroyObjectNow builds has parents first.
void ForEachInSubtree(GameObject& object, const std::function<void(GameObject&)>& visit) {
    visit(object);
    // Children may reparent themselves from a hook: walk a copy.
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        ForEachInSubtree(child->gameObject(), visit);
    }
}

// Returns a separate list, so a hook may add or remove components while the caller walks it. The
// pointers hold because a removed component goes to the graveyard first.
std::vector<Behaviour*> BehavioursOf(GameObject& object) {
    std::vector<Behaviour*> out;
    for (const auto& c : object.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && !b->destroyed()) {
            out.push_back(b);
        }
    }
    return out;
}

}  // namespace

World::World(App& app) : m_app(app) {}

World::~World() {
    Shutdown();
}

void World::Shutdown() {
    // A copy, because DestroyObjectNow erases each root from m_roots.
    const std::vector<GameObject*> roots = m_roots;
    // Collects the destroyed objects of all roots for one sweep over m_objects instead of a sweep
    // per root.
    m_deferPurge = true;
    for (GameObject* root : roots) {
        DestroyObjectNow(*root);
    }
    m_deferPurge = false;
    PurgeDestroyed();
    // Routines go before the graveyard, so locals destroyed with a coroutine can still reach
    // objects parked there.
    m_routines.clear();
    m_graveyard.clear();
}

// Catches everything, so one failing hook does not keep the others from running. The hook is not
// tried again: callers set flags such as m_awoken and m_started before the call, and these stay
// set.
template <class F>
void World::Guarded(Behaviour& behaviour, const char* hook, F&& call) {
    try {
        call();
    } catch (...) {
        ReportException(behaviour, hook, std::current_exception());
    }
}

void World::ReportException(const Component& component, std::string_view hook, std::exception_ptr error) {
    std::string what = "unknown exception";
    // Rethrowing is the way to get at the type inside an exception_ptr. Anything not derived from
    // std::exception keeps the default text.
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    m_app.log().Write(LogLevel::Error, fmt::format("{} on \"{}\" threw in {}: {}", component.TypeName(),
                                                   component.gameObject().name(), hook, what));
}

// ---------------------------------------------------------------------------------------------------
// Creation, copies and batches

GameObject& World::CreateObject(std::string name) {
    auto object = std::make_shared<GameObject>(*this, std::move(name), GameObject::Key{});
    // The object lives on the heap, so this reference survives the move of the pointer below and
    // later growth of m_objects.
    GameObject& ref = *object;
    ref.m_sceneId = m_sceneId;
    // Serials grow with age. ObjectsWithComponent lists are sorted by them, and OnComponentAdded
    // relies on that order for its binary search.
    ref.m_serial = ++m_nextSerial;
    m_byName.Add(ref, ref.m_name, ref.m_serial);
    if (TagIndexed(ref.m_tag)) {
        m_byTag.Add(ref, ref.m_tag, ref.m_serial);
    }
    // In a batch the flag makes OnComponentAdded and Activate hold back, so Awake waits for
    // EndBatch. The weak reference is taken here, before `object` is moved from.
    if (m_batchDepth > 0) {
        ref.m_pendingAwake = true;
        m_batchObjects.push_back(object);
    }
    m_objects.push_back(std::move(object));
    m_roots.push_back(&ref);
    ref.Attach(std::make_shared<Transform>());
    return ref;
}

void World::BeginBatch() {
    ++m_batchDepth;
}

void World::EndBatch() {
    // Batches nest and only the outermost end wakes objects. An end without a begin is ignored.
    if (m_batchDepth == 0 || --m_batchDepth > 0) {
        return;
    }
    std::vector<std::weak_ptr<GameObject>> batch;
    // Emptying the member first lets an Awake open a batch of its own without touching the list
    // being walked.
    batch.swap(m_batchObjects);
    // All flags are cleared before the first Awake, so a hook that activates another object of
    // this batch or adds a component to it takes effect at once.
    for (const auto& weak : batch) {
        if (auto object = weak.lock()) {
            object->m_pendingAwake = false;
        }
    }
    for (const auto& weak : batch) {
        auto object = weak.lock();
        // Checked at each object's turn, since an earlier Awake may have destroyed or deactivated
        // it. Children need no descent here: those created in the batch have entries of their own.
        if (object && !object->destroyed() && object->activeInHierarchy()) {
            Awaken(*object);
        }
    }
}

namespace {

// A component still to be copied. The copying waits until the whole tree of objects exists, so
// that references across the tree can be mapped.
struct PendingCopy {
    const Component* original;
    GameObject* target;
};

// Copies the objects and their poses, parents before children, and only notes the components for
// Clone. It has to run inside a batch, or copies could wake half built.
GameObject& CopyTree(World& world, const GameObject& original, Transform* parent, CloneContext& context,
                     std::vector<PendingCopy>& components) {
    GameObject& copy = world.CreateObject(original.name());
    copy.SetTag(original.tag());
    copy.SetLayer(original.layer());
    if (parent != nullptr) {
        copy.transform().SetParent(parent, false);
    }
    const Transform& from = original.transform();
    copy.transform().SetLocalPosition(from.localPosition());
    copy.transform().SetLocalRotation(from.localRotation());
    copy.transform().SetLocalScale(from.localScale());
    copy.SetActive(original.activeSelf());
    // Pairs both the object and its Transform with their copies, for the Resolve that Clone runs
    // at the end.
    context.Map(original, copy);
    context.Map(from, copy.transform());
    for (const auto& c : original.components()) {
        // The Transform is left out because CreateObject has already given the copy one, filled in
        // above.
        if (c != &from && !c->destroyed()) {
            components.push_back({c, &copy});
        }
    }
    for (const Transform* child : from.children()) {
        CopyTree(world, child->gameObject(), &copy.transform(), context, components);
    }
    return copy;
}

}  // namespace

GameObject& World::Clone(const GameObject& original) {
    // The batch holds back every Awake until references, name and pose are in place.
    BeginBatch();
    GameObject* top = nullptr;
    {
        CloneContext context;
        std::vector<PendingCopy> components;
        top = &CopyTree(*this, original, nullptr, context, components);
        for (const PendingCopy& pending : components) {
            if (pending.original->m_cloner == nullptr) {
                m_app.log().Write(LogLevel::Error,
                                  fmt::format("{} on \"{}\" cannot be copied; the copy lacks it",
                                              pending.original->TypeName(), original.name()));
                continue;
            }
            std::shared_ptr<Component> copy = pending.original->m_cloner(*pending.original);
            // The traits decide which phase lists SetLive uses, and the cloner lets the copy be
            // cloned in turn.
            copy->m_traits = pending.original->m_traits;
            copy->m_cloner = pending.original->m_cloner;
            context.Map(*pending.original, *copy);
            pending.target->Attach(std::move(copy));
        }
        // Has to follow the loop, since a component may refer to one that was copied after it.
        context.Resolve();
    }
    top->SetName(original.name() + "(Clone)");
    // The copy is a root, so it takes the original's world values: an unrotated, unscaled parent
    // at x = 10 and a local x of 1 put the copy at 11.
    top->transform().SetPositionAndRotation(original.transform().position(), original.transform().rotation());
    top->transform().SetLocalScale(original.transform().lossyScale());
    EndBatch();
    return *top;
}

// ---------------------------------------------------------------------------------------------------
// Life cycle

const std::vector<GameObject*>& World::ObjectsWithComponent(const std::type_index type,
                                                            const ComponentTest matches) {
    // The first request for a type scans all objects; later ones reuse the list, which
    // OnComponentAdded extends and PurgeDestroyed trims. DestroyComponentNow leaves it alone, so
    // an entry says that the object has had such a component, not that it still has one.
    const auto found = m_typed.find(type);
    if (found != m_typed.end()) {
        return found->second.objects;
    }
    TypedObjects& typed = m_typed[type];
    typed.matches = matches;
    // m_objects is in order of creation, so the new list starts out sorted by serial.
    for (const auto& object : m_objects) {
        const auto& components = object->m_components;
        if (std::any_of(components.begin(), components.end(),
                        [matches](const std::shared_ptr<Component>& c) { return matches(*c); })) {
            typed.objects.push_back(object.get());
        }
    }
    return typed.objects;
}

void World::OnComponentAdded(Component& component) {
    auto* behaviour = dynamic_cast<Behaviour*>(&component);
    GameObject& object = component.gameObject();
    for (auto& [type, typed] : m_typed) {
        if (!typed.matches(component)) {
            continue;
        }
        // By age: components come to old objects too.
        std::vector<GameObject*>& list = typed.objects;
        const auto at =
            std::lower_bound(list.begin(), list.end(), object.m_serial,
                             [](const GameObject* o, std::uint64_t serial) { return o->m_serial < serial; });
        // Keeps an object with several matching components in the list once. With serials 3, 7,
        // 12, object 7 is found and skipped, while object 9 goes in before 12.
        if (at == list.end() || *at != &object) {
            list.insert(at, &object);
        }
    }
    // Components of pending or inactive objects get their Awake later, from Awaken.
    if (behaviour == nullptr || object.m_pendingAwake || !object.activeInHierarchy()) {
        return;
    }
    // Set before the call, so that an Awake which leads back to Awaken for this object is not run
    // twice.
    behaviour->m_awoken = true;
    Guarded(*behaviour, "Awake", [behaviour] { behaviour->Awake(); });
    // Everything is read again because Awake may have destroyed or disabled the behaviour,
    // deactivated its object, or already brought it live.
    if (!behaviour->destroyed() && behaviour->m_enabled && object.activeInHierarchy() && !behaviour->m_live) {
        SetLive(*behaviour, true);
    }
}

void World::Awaken(GameObject& object) {
    // Index loop: an Awake may add components to its own object.
    for (size_t i = 0; i < object.m_components.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.m_components[i].get());
        if (b == nullptr || b->destroyed()) {
            continue;
        }
        // A behaviour awoken earlier only goes live again, so reactivating an object brings
        // OnEnable without a second Awake.
        if (!b->m_awoken) {
            b->m_awoken = true;
            Guarded(*b, "Awake", [b] { b->Awake(); });
        }
        if (!b->destroyed() && b->m_enabled && !b->m_live && object.activeInHierarchy()) {
            SetLive(*b, true);
        }
    }
}

void World::Activate(GameObject& object) {
    // Tested again for each child, as a parent's hook may have switched the branch off meanwhile.
    if (object.destroyed() || !object.activeInHierarchy() || object.m_pendingAwake) {
        return;
    }
    Awaken(object);
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        // A child switched off itself stays asleep along with everything below it.
        if (child->gameObject().activeSelf()) {
            Activate(child->gameObject());
        }
    }
}

void World::Deactivate(GameObject& object) {
    for (Behaviour* b : BehavioursOf(object)) {
        if (b->m_live) {
            SetLive(*b, false);
        }
    }
    // Routines end here and do not continue on reactivation. Timers are not cancelled and keep
    // firing on an inactive object.
    StopRoutinesOn(object);
    const std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        if (child->gameObject().activeSelf()) {
            Deactivate(child->gameObject());
        }
    }
}

// The caller passes the activity from before its change. Comparing it with the present one means
// that a switch below an inactive parent has no effect.
void World::OnHierarchyActivityMaybeChanged(GameObject& object, bool wasActive) {
    if (object.m_pendingAwake) {
        return;
    }
    const bool active = object.activeInHierarchy();
    if (wasActive && !active) {
        Deactivate(object);
    } else if (!wasActive && active) {
        Activate(object);
    }
}

void World::OnBehaviourEnabledChanged(Behaviour& behaviour) {
    GameObject& object = behaviour.gameObject();
    // Before Awake only the enabled flag changes; Awaken reads it when the time comes.
    if (object.m_pendingAwake || !behaviour.m_awoken) {
        return;
    }
    const bool live = behaviour.m_enabled && object.activeInHierarchy();
    if (live != behaviour.m_live) {
        SetLive(behaviour, live);
    }
}

void World::SetLive(Behaviour& behaviour, bool live) {
    // The flag changes before any hook runs, so a hook that toggles enabled is compared with the
    // new state.
    behaviour.m_live = live;
    if (live) {
        const std::uint32_t traits = behaviour.m_traits;
        if (traits & Traits::kUpdate) {
            m_update.push_back(&behaviour);
        }
        if (traits & Traits::kFixedUpdate) {
            m_fixedUpdate.push_back(&behaviour);
        }
        if (traits & Traits::kLateUpdate) {
            m_lateUpdate.push_back(&behaviour);
        }
        if (traits & Traits::kGui) {
            m_gui.push_back(&behaviour);
        }
        // Start is queued once, by weak reference. A behaviour disabled before its Start is queued
        // again when it next goes live.
        if (!behaviour.m_started && !behaviour.m_startQueued) {
            behaviour.m_startQueued = true;
            m_pendingStarts.push_back(behaviour.weak_from_this());
        }
        // The order mirrors the one for switching off, so OnLiveChanged(true) has run before
        // OnEnable, and OnLiveChanged(false) waits until OnDisable is done.
        Guarded(behaviour, "OnLiveChanged", [&behaviour] { behaviour.OnLiveChanged(true); });
        Guarded(behaviour, "OnEnable", [&behaviour] { behaviour.OnEnable(); });
    } else {
        RemoveFromPhases(behaviour);
        Guarded(behaviour, "OnDisable", [&behaviour] { behaviour.OnDisable(); });
        Guarded(behaviour, "OnLiveChanged", [&behaviour] { behaviour.OnLiveChanged(false); });
    }
}

void World::RemoveFromPhases(Behaviour& behaviour) {
    for (auto* list : {&m_update, &m_fixedUpdate, &m_lateUpdate, &m_gui}) {
        // The slot is set to null instead of erased, because a phase loop may be walking this list
        // by index and would skip an entry if the rest moved up.
        const auto it = std::find(list->begin(), list->end(), &behaviour);
        if (it != list->end()) {
            *it = nullptr;
            m_phasesDirty = true;
        }
    }
}

// Closes the gaps while keeping the order. It belongs after a phase loop, never inside one, since
// it shifts the entries.
void World::CompactPhases() {
    if (!m_phasesDirty) {
        return;
    }
    EraseNulls(m_update);
    EraseNulls(m_fixedUpdate);
    EraseNulls(m_lateUpdate);
    EraseNulls(m_gui);
    m_phasesDirty = false;
}

// ---------------------------------------------------------------------------------------------------
// Destruction

void World::Destroy(Object& object, double delaySeconds) {
    if (object.destroyed()) {
        return;
    }
    // Both queues hold weak references, so an object freed before its turn just drops out. A delay
    // of zero or less means the end of the frame.
    if (delaySeconds > 0.0) {
        m_delayedDestroys.push_back({object.weak_from_this(), m_app.clock().timeAsDouble() + delaySeconds});
    } else {
        m_endOfFrameDestroys.push_back(object.weak_from_this());
    }
}

void World::DestroyImmediate(Object& object) {
    if (object.destroyed()) {
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        DestroyObjectNow(*go);
    } else if (auto* component = dynamic_cast<Component*>(&object)) {
        DestroyComponentNow(*component);
    }
}

void World::DestroyObjectNow(GameObject& object) {
    if (object.destroyed()) {
        return;
    }
    // OnDisable comes before OnDestroy, and only for objects that had woken.
    if (object.activeInHierarchy() && !object.m_pendingAwake) {
        Deactivate(object);
    }
    std::vector<GameObject*> subtree;
    ForEachInSubtree(object, [&subtree](GameObject& o) { subtree.push_back(&o); });
    // OnDestroy runs for the whole subtree before the loop below marks any of it destroyed, so a
    // hook can still use its parents and children.
    for (GameObject* o : subtree) {
        for (Behaviour* b : BehavioursOf(*o)) {
            StopRoutinesOf(*b);
            CancelTimers(*b, {});
            // A behaviour that never had its Awake gets no OnDestroy either.
            if (b->m_awoken) {
                Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
            }
        }
    }
    for (GameObject* o : subtree) {
        o->m_destroyed = true;
        m_doomed.push_back(o);
        for (const auto& c : o->m_components) {
            c->m_destroyed = true;
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                RemoveFromPhases(*b);
            }
        }
    }
    Transform& t = object.transform();
    // Only the top is unlinked. Links inside the subtree stay, as all of it goes together.
    if (t.m_parent != nullptr) {
        t.m_parent->RemoveChild(t);
        t.m_parent = nullptr;
    } else {
        RemoveRoot(object);
    }
    if (!m_deferPurge) {
        PurgeDestroyed();
    }
}

void World::OnRenamed(GameObject& object, const std::string_view oldName) {
    // The object already carries its new name, so the old entry can be found only under the name
    // passed in.
    m_byName.Remove(object, oldName, object.m_serial);
    m_byName.Add(object, object.m_name, object.m_serial);
}

bool World::TagIndexed(const std::string_view tag) {
    return tag != "Untagged";
}

void World::OnRetagged(GameObject& object, const std::string_view oldTag) {
    if (TagIndexed(oldTag)) {
        m_byTag.Remove(object, oldTag, object.m_serial);
    }
    if (TagIndexed(object.m_tag)) {
        m_byTag.Add(object, object.m_tag, object.m_serial);
    }
}

void World::TakeMovedTransforms(std::vector<Transform*>& out) {
    out.clear();
    // Swapping hands over the list and keeps the caller's emptied buffer for the next round, which
    // saves allocations.
    out.swap(m_movedTransforms);
    for (Transform* t : out) {
        if (t != nullptr) {
            // Touch lists a transform only while its slot is negative, so without this reset it
            // would not be reported again.
            t->m_movedSlot = -1;
        }
    }
}

void World::PurgeDestroyed() {
    if (m_doomed.empty()) {
        return;
    }
    // Only the objects destroyed since the last sweep are looked up, by address: the sweep over the
    // object list reads the list alone, not every object.
    std::sort(m_doomed.begin(), m_doomed.end());
    const auto doomed = [this](const std::shared_ptr<GameObject>& o) {
        return std::binary_search(m_doomed.begin(), m_doomed.end(), o.get());
    };
    for (const auto& o : m_objects) {
        if (doomed(o)) {
            m_byName.Remove(*o, o->m_name, o->m_serial);
            if (TagIndexed(o->m_tag)) {
                m_byTag.Remove(*o, o->m_tag, o->m_serial);
            }
            // The graveyard shares ownership, so the objects outlive the erase below, and the
            // sweep over the typed lists can still ask them whether they are destroyed.
            m_graveyard.push_back(o);
        }
    }
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(), doomed), m_objects.end());
    for (auto& [type, typed] : m_typed) {
        std::erase_if(typed.objects, [](const GameObject* o) { return o->destroyed(); });
    }
    m_doomed.clear();
}

void World::DestroyComponentNow(Component& component) {
    if (component.destroyed()) {
        return;
    }
    GameObject& object = component.gameObject();
    // The rest of this class calls transform() on objects without a check, so an object must keep
    // it for life.
    if (&component == &object.transform()) {
        m_app.log().Write(
            LogLevel::Error,
            fmt::format("the Transform of \"{}\" cannot be destroyed; destroy the object", object.name()));
        return;
    }
    if (auto* b = dynamic_cast<Behaviour*>(&component)) {
        if (b->m_live) {
            SetLive(*b, false);
        }
        StopRoutinesOf(*b);
        CancelTimers(*b, {});
        if (b->m_awoken) {
            Guarded(*b, "OnDestroy", [b] { b->OnDestroy(); });
        }
        RemoveFromPhases(*b);
    }
    component.m_destroyed = true;
    auto& list = object.m_components;
    const auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& c) { return c.get() == &component; });
    if (it != list.end()) {
        // Parked instead of freed, because the call may come from one of the component's own
        // methods.
        m_graveyard.push_back(*it);
        list.erase(it);
    }
}

void World::ProcessDestroys(bool endOfFrame) {
    const double now = m_app.clock().timeAsDouble();
    for (auto& delayed : m_delayedDestroys) {
        // A delay of 2 asked for at time 10 is due in the first call at 12 or later. The reset
        // empties the entry so that the sweep below drops it, together with entries whose object
        // is already gone.
        if (delayed.when <= now) {
            m_endOfFrameDestroys.push_back(delayed.object);
            delayed.object.reset();
        }
    }
    std::erase_if(m_delayedDestroys, [](const DelayedDestroy& d) { return d.object.expired(); });
    // Without endOfFrame, due objects are only moved to the queue and destroyed later.
    if (!endOfFrame) {
        return;
    }
    // A destroy hook may ask for more destruction; keep going until nothing is left.
    while (!m_endOfFrameDestroys.empty()) {
        std::vector<std::weak_ptr<Object>> batch;
        batch.swap(m_endOfFrameDestroys);
        for (const auto& weak : batch) {
            if (auto object = weak.lock()) {
                DestroyImmediate(*object);
            }
        }
    }
}

void World::MarkPersistent(GameObject& object) {
    if (object.transform().parent() != nullptr) {
        m_app.log().Write(LogLevel::Warning, fmt::format("\"{}\" is not a root object and is not kept across "
                                                         "scene loads; keep its root instead",
                                                         object.name()));
        return;
    }
    // Marks the subtree as it is now. ClearScene looks only at roots, so the marks below matter
    // once a child becomes a root itself.
    ForEachInSubtree(object, [](GameObject& o) { o.m_persistent = true; });
}

void World::ClearScene(int nextSceneId) {
    const std::vector<GameObject*> roots = m_roots;
    m_deferPurge = true;
    for (GameObject* root : roots) {
        // The copied list may name a root that another root's OnDestroy has destroyed meanwhile.
        if (!root->destroyed() && !root->m_persistent) {
            DestroyObjectNow(*root);
        }
    }
    m_deferPurge = false;
    PurgeDestroyed();
    // Changed last, so objects created by OnDestroy hooks still carry the old scene's id.
    m_sceneId = nextSceneId;
}

// ---------------------------------------------------------------------------------------------------
// Roots and lookups

void World::AddRoot(GameObject& object) {
    m_roots.push_back(&object);
}

void World::RemoveRoot(GameObject& object) {
    std::erase(m_roots, &object);
}

int World::RootIndex(const GameObject& object) const {
    const auto it = std::find(m_roots.begin(), m_roots.end(), &object);
    return it == m_roots.end() ? -1 : static_cast<int>(it - m_roots.begin());
}

void World::SetRootIndex(GameObject& object, int index) {
    std::erase(m_roots, &object);
    // The object is already out of the list, so the index counts the others: moving A to 2 in A,
    // B, C leaves B, C and gives B, C, A. An index of 9 is clamped to 2 as well.
    const int clamped = std::clamp(index, 0, static_cast<int>(m_roots.size()));
    m_roots.insert(m_roots.begin() + clamped, &object);
}

GameObject* World::Find(const std::string_view nameOrPath, const bool includeInactive) {
    return FindObject(nameOrPath, includeInactive);
}

const GameObject* World::Find(const std::string_view nameOrPath, const bool includeInactive) const {
    return FindObject(nameOrPath, includeInactive);
}

GameObject* World::FindObject(std::string_view nameOrPath, const bool includeInactive) const {
    const auto usable = [includeInactive](const GameObject& object) {
        return includeInactive ? !object.destroyed() : object.activeInHierarchy();
    };
    // Any slash makes this a path from a root: "/A/B/C" splits into the root name "A" and the rest
    // "B/C", which the root's Transform resolves.
    if (nameOrPath.find('/') != std::string_view::npos) {
        std::string_view path = nameOrPath;
        while (!path.empty() && path.front() == '/') {
            path.remove_prefix(1);
        }
        const size_t slash = path.find('/');
        const std::string_view rootName = path.substr(0, slash);
        const std::string_view rest =
            slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        // Roots may share a name, so the search goes on until one of them leads to a usable
        // object.
        for (GameObject* root : m_roots) {
            if (root->name() != rootName) {
                continue;
            }
            Transform* found = rest.empty() ? &root->transform() : root->transform().Find(rest);
            if (found != nullptr && usable(found->gameObject())) {
                return &found->gameObject();
            }
        }
        return nullptr;
    }
    GameObject* inactive = nullptr;
    for (GameObject* object : m_byName.Find(nameOrPath)) {
        if (!usable(*object)) {
            continue;
        }
        // An active object wins even when an inactive one of the same name comes first; the first
        // inactive one is kept as the fallback.
        if (object->activeInHierarchy()) {
            return object;
        }
        if (inactive == nullptr) {
            inactive = object;
        }
    }
    return inactive;
}

// ---------------------------------------------------------------------------------------------------
// Frame phases

void World::RunStarts() {
    // A Start may bring further behaviours live, and these start in the same call. Swapping the
    // queue out keeps their entries apart from the batch being walked.
    while (!m_pendingStarts.empty()) {
        std::vector<std::weak_ptr<Object>> batch;
        batch.swap(m_pendingStarts);
        for (const auto& weak : batch) {
            auto object = weak.lock();
            // The cast holds because SetLive queues only behaviours; an expired reference yields
            // null.
            auto* b = static_cast<Behaviour*>(object.get());
            if (b == nullptr || b->destroyed()) {
                continue;
            }
            // Cleared even when Start cannot run yet, or SetLive would not queue the behaviour
            // again.
            b->m_startQueued = false;
            if (b->m_started) {
                continue;
            }
            if (!b->m_live) {
                // Disabled before its first frame: Start waits for the next enable.
                continue;
            }
            b->m_started = true;
            Guarded(*b, "Start", [b] { b->Start(); });
        }
    }
}

void World::RunFixedUpdate() {
    // The size is read each round because hooks may append. A behaviour that goes live during the
    // loop is reached but skipped until RunStarts has started it.
    for (size_t i = 0; i < m_fixedUpdate.size(); ++i) {
        Behaviour* b = m_fixedUpdate[i];
        if (b != nullptr && b->m_started) {
            Guarded(*b, "FixedUpdate", [b] { b->FixedUpdate(); });
        }
    }
    CompactPhases();
}

void World::RunAfterFixedStep() {
    ResumeRoutines(WaitKind::NextFixedStep);
}

void World::RunUpdate() {
    for (size_t i = 0; i < m_update.size(); ++i) {
        Behaviour* b = m_update[i];
        if (b != nullptr && b->m_started) {
            Guarded(*b, "Update", [b] { b->Update(); });
        }
    }
    CompactPhases();
}

void World::RunAfterUpdate() {
    // Routines waiting for a frame, a time or a condition resume before the timers fire.
    ResumeRoutines(WaitKind::NextFrame);
    RunTimers();
}

void World::RunLateUpdate() {
    for (size_t i = 0; i < m_lateUpdate.size(); ++i) {
        Behaviour* b = m_lateUpdate[i];
        if (b != nullptr && b->m_started) {
            Guarded(*b, "LateUpdate", [b] { b->LateUpdate(); });
        }
    }
    CompactPhases();
}

// `visit` must not create objects: this walks m_objects itself, and growth would invalidate the
// loop.
void World::ForEachLive(const std::function<void(Behaviour&)>& visit) {
    for (const auto& object : m_objects) {
        if (object->destroyed() || !object->activeInHierarchy()) {
            continue;
        }
        for (const auto& c : object->components()) {
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b != nullptr && b->isActiveAndEnabled()) {
                visit(*b);
            }
        }
    }
}

void World::RunGui() {
    for (size_t i = 0; i < m_gui.size(); ++i) {
        Behaviour* b = m_gui[i];
        if (b != nullptr && b->m_started) {
            Guarded(*b, "OnGUI", [b] { b->OnGUI(); });
        }
    }
    CompactPhases();
}

void World::RunEndOfFrame() {
    // The order matters: end-of-frame routines may still ask for destruction, the destroys stop
    // routines and cancel timers, and only then are those entries swept and the graveyard freed.
    ResumeRoutines(WaitKind::EndOfFrame);
    ProcessDestroys(true);
    std::erase_if(m_routines, [](const auto& r) { return r->stopped && !r->running; });
    std::erase_if(m_timers, [](const Timer& t) { return t.cancelled; });
    m_graveyard.clear();
}

// ---------------------------------------------------------------------------------------------------
// Routines

RoutineHandle World::StartRoutine(Behaviour& owner, Routine routine) {
    if (!routine.valid()) {
        return {};
    }
    if (owner.destroyed() || !owner.gameObject().activeInHierarchy()) {
        m_app.log().Write(LogLevel::Error,
                          fmt::format("a routine of \"{}\" cannot start: the object is inactive",
                                      owner.gameObject().name()));
        return {};
    }
    auto entry = std::make_unique<RoutineEntry>();
    entry->id = m_nextRoutineId++;
    entry->owner = &owner;
    entry->ownerRef = owner.weak_from_this();
    entry->handle = routine.Release();
    // Entries are held by pointer, so this reference stays valid when the routine starts others
    // and m_routines grows.
    RoutineEntry& ref = *entry;
    m_routines.push_back(std::move(entry));
    ++m_routineLoopDepth;
    // Runs the routine up to its first wait before returning, so a routine without waits is over
    // by the time the caller gets its handle.
    if (Drive(ref)) {
        ref.stopped = true;
    }
    --m_routineLoopDepth;
    return RoutineHandle{ref.id};
}

// Resumes the innermost routine and keeps going until the chain has to wait or ends; true means
// that it is over. If A waits on B and B on C, C is resumed first, and B as soon as C is done.
bool World::Drive(RoutineEntry& entry) {
    // The chain from the started routine down to the one it is waiting on.
    std::vector<Routine::Handle> chain{entry.handle};
    while (chain.back().promise().child) {
        chain.push_back(chain.back().promise().child);
    }
    entry.running = true;
    bool finished = false;
    while (true) {
        Routine::Handle leaf = chain.back();
        leaf.promise().wait = WaitKind::None;
        leaf.resume();
        // The routine may have been stopped by its own code or by a destroy it caused, so this is
        // asked before looking at what it waits for.
        if (entry.stopped) {
            finished = true;
            break;
        }
        // An exception in a nested routine ends the whole chain; it is logged, not passed to the
        // routine waiting on it.
        if (leaf.promise().exception) {
            if (auto owner = entry.ownerRef.lock()) {
                ReportException(*entry.owner, "a routine", leaf.promise().exception);
            }
            finished = true;
            break;
        }
        if (leaf.done()) {
            if (chain.size() == 1) {
                finished = true;
                break;
            }
            chain.pop_back();
            // The finished child is destroyed and unlinked before its parent resumes, so the
            // parent can wait on another.
            chain.back().promise().child.destroy();
            chain.back().promise().child = nullptr;
            continue;
        }
        if (leaf.promise().wait == WaitKind::Child) {
            chain.push_back(leaf.promise().child);
            continue;
        }
        break;
    }
    entry.running = false;
    return finished;
}

void World::ResumeRoutines(WaitKind kind) {
    const Clock& clock = m_app.clock();
    const std::int64_t frame = clock.frameCount();
    ++m_routineLoopDepth;
    for (size_t i = 0; i < m_routines.size(); ++i) {
        RoutineEntry& entry = *m_routines[i];
        if (entry.stopped || entry.running) {
            continue;
        }
        auto owner = entry.ownerRef.lock();
        // An inactive owner ends the routine for good; it is not paused.
        if (!owner || owner->destroyed() || !entry.owner->gameObject().activeInHierarchy()) {
            entry.stopped = true;
            continue;
        }
        Routine::Handle leaf = entry.handle;
        // Only the innermost routine has a wait to test; those above it wait on their child.
        while (leaf.promise().child) {
            leaf = leaf.promise().child;
        }
        const auto& p = leaf.promise();
        bool ready = false;
        switch (p.wait) {
            case WaitKind::NextFrame:
                ready = kind == WaitKind::NextFrame && frame > p.frame;
                break;
            case WaitKind::Seconds:
                // The tolerance absorbs rounding: ten steps of 0.1 add up to slightly less than
                // 1.0, which would otherwise cost another frame.
                ready =
                    kind == WaitKind::NextFrame && frame > p.frame && clock.timeAsDouble() >= p.until - 1e-6;
                break;
            case WaitKind::RealSeconds:
                ready = kind == WaitKind::NextFrame && frame > p.frame &&
                        clock.unscaledTimeAsDouble() >= p.until - 1e-6;
                break;
            case WaitKind::Until:
                // A missing predicate counts as fulfilled. The predicate is not called until the
                // phase and frame tests have passed.
                ready = kind == WaitKind::NextFrame && frame > p.frame && (!p.predicate || p.predicate());
                break;
            case WaitKind::NextFixedStep:
                ready = kind == WaitKind::NextFixedStep && clock.fixedTime() > p.until;
                break;
            case WaitKind::EndOfFrame:
                ready = kind == WaitKind::EndOfFrame;
                break;
            case WaitKind::None:
            case WaitKind::Child:
                break;
        }
        if (ready && Drive(entry)) {
            entry.stopped = true;
        }
    }
    --m_routineLoopDepth;
}

void World::StopRoutine(const Behaviour& owner, RoutineHandle handle) {
    for (auto& entry : m_routines) {
        // Both id and owner must match, so a behaviour cannot stop another's routine. Entries are
        // only marked, because Drive or ResumeRoutines may be using them.
        if (entry->id == handle.id && entry->owner == &owner) {
            entry->stopped = true;
        }
    }
}

void World::StopRoutinesOf(const Behaviour& owner) {
    for (auto& entry : m_routines) {
        if (entry->owner == &owner) {
            entry->stopped = true;
        }
    }
}

void World::StopRoutinesOn(const GameObject& object) {
    for (auto& entry : m_routines) {
        // The expiry test has to come first, since the raw owner pointer is dereferenced after it.
        if (!entry->stopped && !entry->ownerRef.expired() && &entry->owner->gameObject() == &object) {
            entry->stopped = true;
        }
    }
}

size_t World::routineCount() const {
    return static_cast<size_t>(
        std::count_if(m_routines.begin(), m_routines.end(), [](const auto& r) { return !r->stopped; }));
}

// ---------------------------------------------------------------------------------------------------
// Timers

void World::AddTimer(Behaviour& owner, std::string operation, double delay, double repeat) {
    m_timers.push_back(
        {&owner, owner.weak_from_this(), std::move(operation), m_app.clock().timeAsDouble() + delay, repeat});
}

void World::CancelTimers(const Behaviour& owner, std::string_view operation) {
    for (Timer& t : m_timers) {
        // An empty operation matches all timers of the owner, which is how the destroy methods
        // cancel everything.
        if (t.owner == &owner && (operation.empty() || t.operation == operation)) {
            t.cancelled = true;
        }
    }
}

bool World::HasTimer(const Behaviour& owner, std::string_view operation) const {
    return std::any_of(m_timers.begin(), m_timers.end(), [&](const Timer& t) {
        return !t.cancelled && t.owner == &owner && (operation.empty() || t.operation == operation);
    });
}

void World::RunTimers() {
    const double now = m_app.clock().timeAsDouble();
    // Index loop: an operation may start new timers.
    for (size_t i = 0; i < m_timers.size(); ++i) {
        if (m_timers[i].cancelled || m_timers[i].next > now + 1e-6) {
            continue;
        }
        auto owner = m_timers[i].ownerRef.lock();
        if (!owner || owner->destroyed()) {
            m_timers[i].cancelled = true;
            continue;
        }
        Behaviour* b = m_timers[i].owner;
        // A copy, because the call below may add timers and move the list's storage. For the same
        // reason the timer is reached by index each time.
        const std::string operation = m_timers[i].operation;
        // The next time counts from the one that was due, so late frames add no drift: due at 1.0
        // with a period of 0.5 and run at 1.2, it is next due at 1.5. After a long frame it fires
        // once per call until it has caught up. A period of 0 fires once.
        if (m_timers[i].repeat > 0.0) {
            m_timers[i].next += m_timers[i].repeat;
        } else {
            m_timers[i].cancelled = true;
        }
        // The timer is updated before this call, so an operation can cancel itself or add a new
        // timer under its own name.
        if (!b->ReceiveMessage(operation, {})) {
            m_app.log().Write(LogLevel::Error, fmt::format("\"{}\" has no operation \"{}\" to invoke",
                                                           b->gameObject().name(), operation));
        }
    }
}

}  // namespace sky
