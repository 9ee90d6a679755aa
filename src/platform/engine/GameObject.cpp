/*
 * Implements the parts of GameObject that need the World: lookups, cloning, activity, attaching
 * components and messages. The static lookups ask the current App's world, while Instantiate and
 * the member functions use the world the object belongs to. Setters change the object first and
 * then notify the world, passing the old value where it needs one. Messages reach behaviours
 * through DeliverMessage, which both send functions share.
 */
#include "platform/engine/GameObject.h"

#include <utility>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"

namespace sky {

World& CurrentWorld() {
    return App::Current().world();
}

// m_transform stays null until the first Attach, so transform() must not be used before that.
GameObject::GameObject(World& world, std::string name, Key) : m_world(&world), m_name(std::move(name)) {}

void GameObject::SetName(std::string name) {
    if (name == m_name) {
        return;
    }
    // The new name is in place before the world is told, and the old one is kept so that the world
    // gets both.
    const std::string old = std::exchange(m_name, std::move(name));
    m_world->OnRenamed(*this, old);
}

void GameObject::SetTag(std::string tag) {
    if (tag == m_tag) {
        return;
    }
    const std::string old = std::exchange(m_tag, std::move(tag));
    m_world->OnRetagged(*this, old);
}

GameObject::~GameObject() = default;

GameObject& GameObject::Create(std::string name) {
    return CurrentWorld().CreateObject(std::move(name));
}

GameObject* GameObject::Find(std::string_view name) {
    return CurrentWorld().FindActive(name);
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    World& world = CurrentWorld();
    // An indexed tag is answered from the index alone; the scan over all objects below serves only
    // tags without an index.
    if (world.TagIndexed(tag)) {
        for (GameObject* object : world.ObjectsTagged(tag)) {
            if (object->activeInHierarchy()) {
                return object;
            }
        }
        return nullptr;
    }
    for (const auto& object : world.objects()) {
        if (object->CompareTag(tag) && object->activeInHierarchy()) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    World& world = CurrentWorld();
    if (world.TagIndexed(tag)) {
        for (GameObject* object : world.ObjectsTagged(tag)) {
            if (object->activeInHierarchy()) {
                out.push_back(object);
            }
        }
        return out;
    }
    for (const auto& object : world.objects()) {
        if (object->CompareTag(tag) && object->activeInHierarchy()) {
            out.push_back(object.get());
        }
    }
    return out;
}

// A copy is made in the original's world; copying reads the original and changes the world.
GameObject& GameObject::Instantiate(const GameObject& original) {
    return original.m_world->Clone(original);
}

GameObject& GameObject::Instantiate(const GameObject& original, const Vector3& position,
                                    const Quaternion& rotation) {
    // The copy is placed before its Awake runs, as a designer expects.
    World& world = *original.m_world;
    world.BeginBatch();
    GameObject& copy = world.Clone(original);
    // This has to stay between BeginBatch and EndBatch, or Awake could see the position taken from
    // the original.
    copy.transform().SetPositionAndRotation(position, rotation);
    world.EndBatch();
    return copy;
}

GameObject& GameObject::Instantiate(const GameObject& original, Transform* parent) {
    World& world = *original.m_world;
    world.BeginBatch();
    GameObject& copy = world.Clone(original);
    // With no parent given, the copy stays where Clone put it.
    if (parent != nullptr) {
        copy.transform().SetParent(parent, true);
    }
    world.EndBatch();
    return copy;
}

void GameObject::SetLayer(int layer) {
    // Valid layers are 0..31; any other value is logged and the current layer is kept.
    if (layer < 0 || layer >= kLayerCount) {
        m_world->app().log().Write(LogLevel::Error, fmt::format("layer {} of \"{}\" is outside 0..{}", layer,
                                                                m_name, kLayerCount - 1));
        return;
    }
    m_layer = layer;
    // The physics re-files colliders whose layer changed when it next looks at what moved.
    if (m_transform->m_followers != 0 && m_transform->m_movedSlot < 0) {
        // Reached only when the transform has followers and holds no moved slot yet, so repeated
        // layer changes do not mark it twice.
        m_transform->MarkMoved();
    }
}

bool GameObject::activeInHierarchy() const {
    if (destroyed()) {
        return false;
    }
    // The object counts as active only if it and every ancestor have their own flag set, so one
    // inactive parent switches off the whole subtree.
    for (const Transform* t = m_transform; t != nullptr; t = t->parent()) {
        if (!t->gameObject().m_activeSelf) {
            return false;
        }
    }
    return true;
}

void GameObject::SetActive(bool active) {
    if (m_activeSelf == active || destroyed()) {
        return;
    }
    // This must be read before the flag changes, since activeInHierarchy looks at the flag. Under
    // an inactive parent it is false, and stays false whichever way the flag goes.
    const bool wasActive = activeInHierarchy();
    m_activeSelf = active;
    m_world->OnHierarchyActivityMaybeChanged(*this, wasActive);
}

// Sets the owner before the world hears of the component, so that its accessors already work by
// then.
void GameObject::Attach(std::shared_ptr<Component> component) {
    component->m_gameObject = this;
    Component& ref = *component;
    // The first component attached becomes the transform. The cast is unchecked, so that first one
    // must be a Transform.
    if (m_transform == nullptr) {
        m_transform = static_cast<Transform*>(component.get());
    }
    m_components.push_back(std::move(component));
    m_world->OnComponentAdded(ref);
}

bool GameObject::DeliverMessage(std::string_view operation, const std::any& argument) {
    bool delivered = false;
    // A handler may add or remove components: walk a snapshot.
    const std::vector<std::shared_ptr<Component>> snapshot = m_components;
    for (const auto& c : snapshot) {
        auto* b = dynamic_cast<Behaviour*>(c.get());
        // The snapshot's shared pointers keep the components alive, but an earlier handler may
        // have destroyed one, so that is tested at each step. The loop does not stop at the first
        // receiver: every remaining behaviour gets the message.
        if (b != nullptr && !b->destroyed() && b->ReceiveMessage(operation, argument)) {
            delivered = true;
        }
    }
    return delivered;
}

void GameObject::SendMessage(std::string_view operation, const std::any& argument,
                             SendMessageOptions options) {
    // An inactive object delivers nothing and therefore counts as having no receiver.
    const bool delivered = activeInHierarchy() && DeliverMessage(operation, argument);
    if (!delivered && options == SendMessageOptions::RequireReceiver) {
        m_world->app().log().Write(
            LogLevel::Error, fmt::format("message \"{}\" sent to \"{}\" has no receiver", operation, m_name));
    }
}

void GameObject::SendMessageUpwards(std::string_view operation, const std::any& argument,
                                    SendMessageOptions options) {
    bool delivered = false;
    for (Transform* t = m_transform; t != nullptr; t = t->parent()) {
        GameObject& object = t->gameObject();
        // Activity is tested per object: an inactive child is skipped while its active parent
        // still receives the message. The walk goes on to the root even after a delivery, and the
        // error is logged only if no object on the way took it.
        if (object.activeInHierarchy() && object.DeliverMessage(operation, argument)) {
            delivered = true;
        }
    }
    if (!delivered && options == SendMessageOptions::RequireReceiver) {
        m_world->app().log().Write(
            LogLevel::Error,
            fmt::format("message \"{}\" sent upwards from \"{}\" has no receiver", operation, m_name));
    }
}

// The pointers do not own the components, and the list does not follow later additions or
// removals.
std::vector<const Component*> GameObject::components() const {
    std::vector<const Component*> out;
    out.reserve(m_components.size());
    for (const auto& component : m_components) {
        out.push_back(component.get());
    }
    return out;
}

}  // namespace sky
