/*
 * Gives objects their ids and forwards destruction and persistence requests to the World an object
 * belongs to. A CloneContext acts as a scope: constructing one makes it the thread's active
 * context and destroying it restores the previous one, so contexts must end in reverse order of
 * construction.
 */
#include "platform/engine/Object.h"

#include <atomic>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/World.h"

namespace sky {

namespace {

std::uint64_t NextInstanceId() {
    // Relaxed order is enough, since ids need only be unique across threads.
    static std::atomic<std::uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

thread_local CloneContext* t_cloneContext = nullptr;

World& WorldOf(Object& object) {
    if (auto* go = dynamic_cast<GameObject*>(&object)) {
        return go->world();
    }
    // Whatever is not a GameObject is taken to be a Component without a check, so another direct
    // subclass of Object needs its own branch.
    return static_cast<Component&>(object).gameObject().world();
}

}  // namespace

Object::Object() : m_instanceId(NextInstanceId()) {}
// A copy is a new object: it gets a fresh id and starts out not destroyed.
Object::Object(const Object&) : std::enable_shared_from_this<Object>(), m_instanceId(NextInstanceId()) {}

void Object::Destroy(Object& object, float delaySeconds) {
    WorldOf(object).Destroy(object, delaySeconds);
}

void Object::DestroyImmediate(Object& object) {
    WorldOf(object).DestroyImmediate(object);
}

void Object::DontDestroyOnLoad(GameObject& object) {
    object.world().MarkPersistent(object);
}

CloneContext::CloneContext() : m_previous(t_cloneContext) {
    t_cloneContext = this;
}

CloneContext::~CloneContext() {
    t_cloneContext = m_previous;
}

CloneContext* CloneContext::Active() {
    return t_cloneContext;
}

void CloneContext::Resolve() {
    // Copies made while resolving are not copies of the hierarchy.
    t_cloneContext = m_previous;
    for (const auto& fixup : m_fixups) {
        fixup();
    }
    m_fixups.clear();
    t_cloneContext = this;
}

}  // namespace sky
