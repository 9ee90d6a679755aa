#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Object.h"

namespace sky {

class App;
class GameObject;
class Transform;

// Which per-frame hooks a behaviour's class overrides, found at compile time when it is added, so the
// engine only calls the hooks that do something. Bits from kFirstClassTrait up are free for
// frameworks built on the engine (the game's own dispatcher uses them).
namespace Traits {
inline constexpr std::uint32_t kUpdate = 1u << 0;
inline constexpr std::uint32_t kFixedUpdate = 1u << 1;
inline constexpr std::uint32_t kLateUpdate = 1u << 2;
inline constexpr std::uint32_t kGui = 1u << 3;
inline constexpr int kFirstClassTrait = 8;
}  // namespace Traits

// Something attached to a GameObject. Components are created only through GameObject::AddComponent.
class Component : public Object {
public:
    ~Component() override = default;

    // A const component hands out its object and transform as const.
    GameObject& gameObject() { return *m_gameObject; }
    const GameObject& gameObject() const { return *m_gameObject; }
    Transform& transform();
    const Transform& transform() const;
    // The App this component lives in. It is where the component lives, not part of its state, so a
    // const component reaches the App's services too.
    App& app() const;
    const std::string& name() const override;
    const std::string& tag() const;
    bool CompareTag(std::string_view tag) const;
    std::uint32_t traits() const { return m_traits; }

    // The class name shown in state dumps and error messages.
    virtual std::string TypeName() const;
    // Adds the component's observable state to a state dump; components with state worth checking
    // from a script override it.
    virtual void WriteState(nlohmann::json& out) const;

protected:
    Component() = default;
    // A copy belongs to no object until the engine attaches it.
    Component(const Component& other) : Object(other) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* m_gameObject = nullptr;
    std::uint32_t m_traits = 0;
    std::shared_ptr<Component> (*m_cloner)(const Component&) = nullptr;
};

}  // namespace sky
