#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/ObjectIndex.h"
#include "platform/engine/Routine.h"

namespace sky {

class App;
class GameObject;
class Component;
class Transform;
class GuiService;
class SceneManager;

// The objects of one App and the machinery that runs them: the life cycle, the per-frame hook lists,
// delayed routines, repeating timers and deferred destruction.
class World {
public:
    explicit World(App& app);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    App& app() { return m_app; }
    const App& app() const { return m_app; }

    GameObject& CreateObject(std::string name);
    // Copies an object with its children and components; handles inside the copy that named parts of
    // the original name the copy's parts. The copy's name gets "(Clone)".
    GameObject& Clone(const GameObject& original);

    // Objects built inside a batch get their Awake and OnEnable only when the batch ends, so a
    // builder can set a component's fields first, as a designer's values are set before Awake.
    void BeginBatch();
    void EndBatch();

    int currentSceneId() const { return m_sceneId; }

    const std::vector<std::shared_ptr<GameObject>>& objects() { return m_objects; }
    const std::vector<GameObject*>& roots() { return m_roots; }
    GameObject* FindActive(std::string_view nameOrPath) { return Find(nameOrPath, false); }
    const GameObject* FindActive(std::string_view nameOrPath) const { return Find(nameOrPath, false); }
    // An object by name, or by path "Root/Child/Leaf" from the roots. With `includeInactive`, an
    // inactive one answers when no active one does.
    GameObject* Find(std::string_view nameOrPath, bool includeInactive);
    const GameObject* Find(std::string_view nameOrPath, bool includeInactive) const;

    // Every live behaviour, in creation order, for services that deliver callbacks to whoever
    // implements them (network callbacks, for instance). The visitor must not create or destroy objects.
    void ForEachLive(const std::function<void(Behaviour&)>& visit);

    // The routines still running, of every behaviour.
    size_t routineCount() const;

    // Logs an exception thrown by a behaviour's hook with the object's name; the frame goes on.
    void ReportException(const Component& component, std::string_view hook, std::exception_ptr error);

    // Raised when an object is given another parent, for services that keep per-object state that
    // depends on its ancestors.
    Event<GameObject&> reparented;
    // The objects holding a component that `matches` accepts (one test per component type), in
    // creation order. The list is made by the first call for `type` and kept up to date from then on
    // as components are added and objects go, so finding the objects of a type costs a walk over
    // those objects only. An object whose matching component was destroyed may stay listed: callers
    // test the components themselves.
    using ComponentTest = bool (*)(const Component&);
    const std::vector<GameObject*>& ObjectsWithComponent(std::type_index type, ComponentTest matches);
    // Hands over the transforms with followed colliders whose pose changed since the last call
    // (Transform::AddFollowers), each once, in the order they first moved.
    void TakeMovedTransforms(std::vector<Transform*>& out);

private:
    // The engine's own calls: each class below drives the part of the world it owns, and nothing
    // else reaches these.
    friend class App;           // the frame phases and shutting down
    friend class SceneManager;  // clearing the scene on a load
    friend class GuiService;    // the interface passes
    friend class Object;        // destruction and surviving scene loads
    friend class GameObject;    // components added, activity changed
    friend class Transform;     // the root list
    friend class Behaviour;     // enabling, routines and timers

    // Quitting: disables and destroys every object, persistent ones included, with their hooks.
    void Shutdown();

    void Destroy(Object& object, double delaySeconds);
    void DestroyImmediate(Object& object);
    void MarkPersistent(GameObject& object);
    // Destroys every object that does not survive scene loads; `sceneId` becomes the current scene.
    void ClearScene(int nextSceneId);

    // --- frame phases, driven by the App ---
    void RunStarts();
    void RunFixedUpdate();
    void RunAfterFixedStep();
    void RunUpdate();
    void RunAfterUpdate();
    void RunLateUpdate();
    void RunEndOfFrame();
    // One immediate-mode interface pass: OnGUI of every live behaviour that overrides it, in the order
    // they became live (layout and repaint passes).
    void RunGui();

    // --- routines and timers of behaviours ---
    RoutineHandle StartRoutine(Behaviour& owner, Routine routine);
    void StopRoutine(const Behaviour& owner, RoutineHandle handle);
    void StopRoutinesOf(const Behaviour& owner);
    void StopRoutinesOn(const GameObject& object);

    void AddTimer(Behaviour& owner, std::string operation, double delay, double repeat);
    void CancelTimers(const Behaviour& owner, std::string_view operation);
    bool HasTimer(const Behaviour& owner, std::string_view operation) const;

    // --- the hierarchy ---
    void AddRoot(GameObject& object);
    void RemoveRoot(GameObject& object);
    int RootIndex(const GameObject& object) const;
    void SetRootIndex(GameObject& object, int index);
    void OnComponentAdded(Component& component);
    void OnHierarchyActivityMaybeChanged(GameObject& object, bool wasActive);
    void OnBehaviourEnabledChanged(Behaviour& behaviour);

    // Both Finds in one place; only they may hand out what it finds.
    GameObject* FindObject(std::string_view nameOrPath, bool includeInactive) const;
    // --- the indexes by name and by tag (the default tag, which nearly every object has, is not
    // indexed: a search for it walks the objects) ---
    void OnRenamed(GameObject& object, std::string_view oldName);
    void OnRetagged(GameObject& object, std::string_view oldTag);
    static bool TagIndexed(std::string_view tag);
    const std::vector<GameObject*>& ObjectsTagged(std::string_view tag) const { return m_byTag.Find(tag); }

    struct RoutineEntry;
    struct Timer;
    struct DelayedDestroy {
        std::weak_ptr<Object> object;
        double when;
    };

    void Activate(GameObject& object);
    void Deactivate(GameObject& object);
    void SetLive(Behaviour& behaviour, bool live);
    void Awaken(GameObject& object);
    void RemoveFromPhases(Behaviour& behaviour);
    void DestroyObjectNow(GameObject& object);
    // Drops destroyed objects from the object list (once per batch of destruction).
    void PurgeDestroyed();
    void DestroyComponentNow(Component& component);
    void CompactPhases();
    void ProcessDestroys(bool endOfFrame);
    void ResumeRoutines(WaitKind kind);
    bool Drive(RoutineEntry& entry);
    void RunTimers();
    template <class F>
    void Guarded(Behaviour& behaviour, const char* hook, F&& call);

    App& m_app;
    // Before the objects, so it outlives their transforms.
    std::vector<Transform*> m_movedTransforms;
    std::vector<std::shared_ptr<GameObject>> m_objects;
    // Destroyed since the object list was last swept of them.
    std::vector<GameObject*> m_doomed;
    std::vector<GameObject*> m_roots;
    ObjectIndex m_byName;
    ObjectIndex m_byTag;
    struct TypedObjects {
        ComponentTest matches = nullptr;
        std::vector<GameObject*> objects;
    };
    std::unordered_map<std::type_index, TypedObjects> m_typed;
    std::uint64_t m_nextSerial = 0;
    int m_sceneId = 1;
    int m_batchDepth = 0;
    std::vector<std::weak_ptr<GameObject>> m_batchObjects;

    std::vector<Behaviour*> m_update;
    std::vector<Behaviour*> m_fixedUpdate;
    std::vector<Behaviour*> m_lateUpdate;
    std::vector<Behaviour*> m_gui;
    std::vector<std::weak_ptr<Object>> m_pendingStarts;
    bool m_phasesDirty = false;

    std::vector<std::unique_ptr<RoutineEntry>> m_routines;
    std::uint64_t m_nextRoutineId = 1;
    std::vector<Timer> m_timers;
    std::vector<std::weak_ptr<Object>> m_endOfFrameDestroys;
    std::vector<DelayedDestroy> m_delayedDestroys;
    // Destroyed objects and components stay allocated until the frame ends, so a hook that destroys
    // its own object can still return through it.
    std::vector<std::shared_ptr<Object>> m_graveyard;
    int m_routineLoopDepth = 0;
    bool m_deferPurge = false;
};

}  // namespace sky
