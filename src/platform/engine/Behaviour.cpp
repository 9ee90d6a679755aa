/*
 * Passes a behaviour's routines, timers and enabled changes to the world of its game object, which
 * does the scheduling. Named operations are looked up here in the class tables and run on this
 * instance.
 */
#include "platform/engine/Behaviour.h"

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace sky {

// The awoken, started and live flags stay false, so a copy of a running behaviour begins its life
// cycle afresh.
Behaviour::Behaviour(const Behaviour& other)
    : Component(other), m_operations(other.m_operations), m_enabled(other.m_enabled) {}

void Behaviour::SetEnabled(bool enabled) {
    if (m_enabled == enabled) {
        return;
    }
    m_enabled = enabled;
    // The flag is already set when the world is told; a destroyed behaviour only records it.
    if (!destroyed()) {
        gameObject().world().OnBehaviourEnabledChanged(*this);
    }
}

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return gameObject().world().StartRoutine(*this, std::move(routine));
}

void Behaviour::StopRoutine(RoutineHandle handle) {
    if (handle) {
        gameObject().world().StopRoutine(*this, handle);
    }
}

void Behaviour::StopAllRoutines() {
    gameObject().world().StopRoutinesOf(*this);
}

void Behaviour::Invoke(std::string_view operation, float delaySeconds) {
    // A negative repeat marks a timer that fires once.
    gameObject().world().AddTimer(*this, std::string(operation), delaySeconds, -1.0);
}

void Behaviour::InvokeRepeating(std::string_view operation, float delaySeconds, float repeatSeconds) {
    // A repeat of zero or less would fire every frame forever; the engine treats it as once.
    gameObject().world().AddTimer(*this, std::string(operation), delaySeconds,
                                  repeatSeconds > 0.0f ? repeatSeconds : -1.0);
}

void Behaviour::CancelInvoke() {
    gameObject().world().CancelTimers(*this, {});
}

void Behaviour::CancelInvoke(std::string_view operation) {
    // An empty name means every timer to the world, so it is stopped here rather than cancelling
    // them all.
    if (!operation.empty()) {
        gameObject().world().CancelTimers(*this, operation);
    }
}

bool Behaviour::IsInvoking(std::string_view operation) const {
    return !operation.empty() && gameObject().world().HasTimer(*this, operation);
}

bool Behaviour::IsInvoking() const {
    return gameObject().world().HasTimer(*this, {});
}

bool Behaviour::HandlesMessage(std::string_view operation) const {
    return m_operations.Find(operation) != nullptr;
}

bool Behaviour::ReceiveMessage(std::string_view operation, const std::any& argument) {
    const Operation* handler = m_operations.Find(operation);
    if (handler == nullptr) {
        return false;
    }
    // A throwing handler is reported to the world and still counts as received, so the sender
    // never sees the exception.
    try {
        (*handler)(*this, argument);
    } catch (...) {
        gameObject().world().ReportException(*this, operation, std::current_exception());
    }
    return true;
}

}  // namespace sky
