#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace sky {

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// An object of a scene: a name, a tag, a layer, an active flag, a Transform and components.
class GameObject final : public Object {
public:
    static constexpr int kLayerCount = 32;

    // Creates an empty, active object at the root of the current App's scene.
    static GameObject& Create(std::string name = "GameObject");
    // Active objects only. A name with '/' is a path from a root object.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);
    // Every active component of type T in the current App's scene, in creation order.
    template <class T>
    static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
    template <class T>
    static T* FindObjectOfType(bool includeInactive = false);

    // A copy of `original` with its children and components, named with "(Clone)".
    static GameObject& Instantiate(const GameObject& original);
    static GameObject& Instantiate(const GameObject& original, const Vector3& position,
                                   const Quaternion& rotation);
    static GameObject& Instantiate(const GameObject& original, Transform* parent);

    ~GameObject() override;

    const std::string& name() const override { return m_name; }
    void SetName(std::string name);
    const std::string& tag() const { return m_tag; }
    void SetTag(std::string tag);
    bool CompareTag(std::string_view tag) const { return m_tag == tag; }
    int layer() const { return m_layer; }
    void SetLayer(int layer);

    bool activeSelf() const { return m_activeSelf; }
    bool activeInHierarchy() const;
    void SetActive(bool active);

    Transform& transform() { return *m_transform; }
    const Transform& transform() const { return *m_transform; }
    World& world() { return *m_world; }
    const World& world() const { return *m_world; }
    // Objects that survive scene loads report true.
    bool persistent() const { return m_persistent; }

    // --- components ---
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from sky::Component");
        auto component = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *component;
        if constexpr (std::is_base_of_v<Behaviour, T>) {
            component->m_traits = T::template ClassTraits<T>();
        }
        if constexpr (std::is_copy_constructible_v<T>) {
            component->m_cloner = [](const Component& original) -> std::shared_ptr<Component> {
                return std::make_shared<T>(static_cast<const T&>(original));
            };
        }
        Attach(std::move(component));
        return ref;
    }

    // A const object hands out its components as const.
    template <class T>
    T* GetComponent() {
        return FindComponent<T>();
    }
    template <class T>
    const T* GetComponent() const {
        return FindComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() {
        return FindComponents<T>();
    }
    template <class T>
    std::vector<const T*> GetComponents() const {
        const std::vector<T*> found = FindComponents<T>();
        return {found.begin(), found.end()};
    }

    // This object first, then its children depth-first; inactive objects only when asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) {
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    const T* GetComponentInChildren(bool includeInactive = false) const {
        return FindInChildren<T>(includeInactive);
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    std::vector<const T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return {out.begin(), out.end()};
    }

    // This object first, then each parent up to the root.
    template <class T>
    T* GetComponentInParent() {
        return FindInParent<T>();
    }
    template <class T>
    const T* GetComponentInParent() const {
        return FindInParent<T>();
    }

    const std::vector<std::shared_ptr<Component>>& components() { return m_components; }
    // A list of its own, since the object's list would hand out components that can be changed.
    std::vector<const Component*> components() const;

    // --- messages: named operations registered by behaviours ---
    void SendMessage(std::string_view operation, const std::any& argument = {},
                     SendMessageOptions options = SendMessageOptions::RequireReceiver);
    void SendMessageUpwards(std::string_view operation, const std::any& argument = {},
                            SendMessageOptions options = SendMessageOptions::RequireReceiver);

    bool IsDescendantOf(const GameObject& ancestor) const {
        return m_transform->IsChildOf(ancestor.transform());
    }

    // Only the World makes objects.
    class Key {
        friend class World;
        Key() = default;
    };
    GameObject(World& world, std::string name, Key);

private:
    friend class World;
    friend class Object;

    void Attach(std::shared_ptr<Component> component);
    // The objects of the current world that may hold a T (World::ObjectsWithComponent).
    template <class T>
    static const std::vector<GameObject*>& ObjectsWith();
    bool DeliverMessage(std::string_view operation, const std::any& argument);

    // The searches behind both the const and the mutable lookups; only those wrappers call them, and
    // they hand the result out as const when the object is.
    template <class T>
    T* FindComponent() const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed()) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const auto& c : m_components) {
            if (auto* t = dynamic_cast<T*>(c.get()); t != nullptr && !c->destroyed()) {
                out.push_back(t);
            }
        }
    }
    // Below an object that is active in the hierarchy, a child is when it is active itself (and not
    // destroyed): the searches test the chain of parents once, at the top.
    bool ActiveBelowActiveParent() const { return m_activeSelf && !destroyed(); }
    template <class T>
    T* FindInChildren(bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return nullptr;
        }
        return FindInSubtree<T>(includeInactive);
    }
    template <class T>
    T* FindInSubtree(bool includeInactive) const {
        if (T* own = FindComponent<T>()) {
            return own;
        }
        for (const Transform* child : m_transform->children()) {
            const GameObject& object = child->gameObject();
            if (!includeInactive && !object.ActiveBelowActiveParent()) {
                continue;
            }
            if (T* found = object.FindInSubtree<T>(includeInactive)) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    T* FindInParent() const {
        for (const Transform* t = m_transform; t != nullptr; t = t->parent()) {
            if (T* found = t->gameObject().FindComponent<T>()) {
                return found;
            }
        }
        return nullptr;
    }
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy()) {
            return;
        }
        CollectInSubtree(out, includeInactive);
    }
    template <class T>
    void CollectInSubtree(std::vector<T*>& out, bool includeInactive) const {
        AppendComponents(out);
        for (const Transform* child : m_transform->children()) {
            const GameObject& object = child->gameObject();
            if (includeInactive || object.ActiveBelowActiveParent()) {
                object.CollectInSubtree(out, includeInactive);
            }
        }
    }

    World* m_world;
    std::string m_name;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    bool m_activeSelf = true;
    bool m_persistent = false;
    bool m_pendingAwake = false;
    int m_sceneId = 0;
    // Its place in the order of creation, which the world's name and tag indexes keep.
    std::uint64_t m_serial = 0;
    Transform* m_transform = nullptr;
    std::vector<std::shared_ptr<Component>> m_components;
};

World& CurrentWorld();

template <class T>
const std::vector<GameObject*>& GameObject::ObjectsWith() {
    return CurrentWorld().ObjectsWithComponent(
        typeid(T), [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
}

template <class T>
std::vector<T*> GameObject::FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (const GameObject* object : ObjectsWith<T>()) {
        if (!includeInactive && !object->activeInHierarchy()) {
            continue;
        }
        object->AppendComponents(out);
    }
    return out;
}

template <class T>
T* GameObject::FindObjectOfType(bool includeInactive) {
    for (const GameObject* object : ObjectsWith<T>()) {
        if (!includeInactive && !object->activeInHierarchy()) {
            continue;
        }
        if (T* t = object->FindComponent<T>()) {
            return t;
        }
    }
    return nullptr;
}

}  // namespace sky
