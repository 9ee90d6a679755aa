#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/engine/ClassTable.h"
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"

namespace sky {

class Collider;
struct Collision;
struct ControllerColliderHit;

// A component with the engine's life cycle. The engine calls, in order: Awake when the object is
// first active, OnEnable each time the behaviour becomes active and enabled, Start before its first
// frame, then FixedUpdate per fixed step, Update per frame and LateUpdate after every Update; OnDisable
// when it stops being active and enabled, and OnDestroy when it is destroyed. The per-frame hooks are
// called only for classes that override them.
class Behaviour : public Component {
public:
    ~Behaviour() override = default;

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Physics contacts of this object's colliders (and of colliders on children of its body).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    // A character controller on this object touched a collider while moving.
    virtual void OnControllerColliderHit(const ControllerColliderHit& /*hit*/) {}
    // The pointer pressed, dragged or released on a collider of this object.
    virtual void OnMouseDown() {}
    virtual void OnMouseDrag() {}
    virtual void OnMouseUp() {}
    // The animator's inverse-kinematics pass, once per animated layer.
    virtual void OnAnimatorIK(int /*layer*/) {}
    // The immediate-mode interface pass; called only for classes that override it.
    virtual void OnGUI() {}

    bool enabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in the hierarchy, and past Awake.
    bool isActiveAndEnabled() const { return m_live; }

    // --- delayed routines (stop when the object is deactivated or destroyed) ---
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // --- named operations: messages and repeating timers call the operations a class registers ---
    void Invoke(std::string_view operation, float delaySeconds);
    void InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds);
    void CancelInvoke();
    void CancelInvoke(std::string_view operation);
    bool IsInvoking(std::string_view operation) const;
    bool IsInvoking() const;

    // Calls the registered operation; returns false when this class has none of that name.
    bool ReceiveMessage(std::string_view operation, const std::any& argument);
    bool HandlesMessage(std::string_view operation) const;

    // The classes' hooks found at compile time (see Traits). A framework class may hide this with a
    // version that adds its own bits.
    template <class T>
    static constexpr std::uint32_t ClassTraits() {
        std::uint32_t traits = 0;
        if constexpr (!std::is_same_v<decltype(&T::Update), void (Behaviour::*)()>) {
            traits |= Traits::kUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Behaviour::*)()>) {
            traits |= Traits::kFixedUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Behaviour::*)()>) {
            traits |= Traits::kLateUpdate;
        }
        if constexpr (!std::is_same_v<decltype(&T::OnGUI), void (Behaviour::*)()>) {
            traits |= Traits::kGui;
        }
        return traits;
    }

protected:
    Behaviour() = default;
    Behaviour(const Behaviour& other);

    // For the platform's own base classes, never game code (which has OnEnable and OnDisable): told
    // when the behaviour goes live (active and enabled, just before OnEnable) and when it stops (just
    // after OnDisable), so a service can keep a registry of the behaviours it calls.
    virtual void OnLiveChanged(bool /*live*/) {}

    // Registers an operation by name for messages and timers, in the class's own table (the first
    // instance fills it). Handlers take the object they run on, so a copied behaviour keeps working.
    template <class T>
    void RegisterOperation(std::string_view name, void (T::*operation)()) {
        m_operations.Use<T>().Add(name, [operation] {
            return Operation(
                [operation](Behaviour& self, const std::any&) { (static_cast<T&>(self).*operation)(); });
        });
    }
    template <class T, class A>
    void RegisterOperation(std::string_view name, void (T::*operation)(A)) {
        using Arg = std::remove_cvref_t<A>;
        m_operations.Use<T>().Add(name, [operation] {
            return Operation([operation](Behaviour& self, const std::any& argument) {
                if (const Arg* value = std::any_cast<Arg>(&argument)) {
                    (static_cast<T&>(self).*operation)(*value);
                } else {
                    (static_cast<T&>(self).*operation)(Arg{});
                }
            });
        });
    }

private:
    friend class World;
    friend class GameObject;

    using Operation = std::function<void(Behaviour&, const std::any&)>;
    ClassTables<Operation> m_operations;
    bool m_enabled = true;
    bool m_awoken = false;
    bool m_started = false;
    bool m_startQueued = false;
    bool m_live = false;
};

}  // namespace sky
