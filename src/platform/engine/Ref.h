#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/engine/Object.h"

namespace sky {

// While an object is being copied, handles copied with it that point inside the copied hierarchy are
// moved to the matching object of the copy, as a designer expects of a template that names its own
// parts (a gun naming its muzzle child).
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* Active();
    void Map(const Object& original, Object& copy) { m_map[&original] = &copy; }
    Object* Lookup(const Object* original) const {
        const auto it = m_map.find(original);
        return it == m_map.end() ? nullptr : it->second;
    }
    void Defer(std::function<void()> fixup) { m_fixups.push_back(std::move(fixup)); }
    // Rewrites every handle copied so far; called once the whole copy exists.
    void Resolve();

private:
    CloneContext* m_previous;
    std::unordered_map<const Object*, Object*> m_map;
    std::vector<std::function<void()>> m_fixups;
};

// A handle to a scene object or component that may be destroyed under it.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Assign(object); }
    Ref(T& object) { Assign(&object); }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) { Assign(other.get()); }
    Ref(const Ref& other) : m_ptr(other.m_ptr), m_raw(other.m_raw) { RemapIfCloning(); }
    Ref& operator=(const Ref& other) {
        m_ptr = other.m_ptr;
        m_raw = other.m_raw;
        return *this;
    }
    Ref& operator=(T* object) {
        Assign(object);
        return *this;
    }
    Ref& operator=(T& object) {
        Assign(&object);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        m_ptr.reset();
        m_raw = nullptr;
        return *this;
    }

    T* get() const {
        if (m_raw == nullptr || m_ptr.expired() || m_raw->destroyed()) {
            return nullptr;
        }
        return m_raw;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& other) const { return get() == other.get(); }
    bool operator==(const T* other) const { return get() == other; }

private:
    void Assign(T* object) {
        if (object == nullptr) {
            m_ptr.reset();
            m_raw = nullptr;
            return;
        }
        m_ptr = object->weak_from_this();
        m_raw = object;
    }

    void RemapIfCloning() {
        CloneContext* context = CloneContext::Active();
        if (context == nullptr || m_raw == nullptr) {
            return;
        }
        const Object* original = m_raw;
        context->Defer([this, context, original] {
            if (Object* copy = context->Lookup(original)) {
                Assign(dynamic_cast<T*>(copy));
            }
        });
    }

    std::weak_ptr<Object> m_ptr;
    T* m_raw = nullptr;
};

}  // namespace sky
