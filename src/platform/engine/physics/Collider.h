#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace sky {

class PhysicsWorld;
class Rigidbody;

namespace physics_detail {
struct ColliderNode;
}

// The geometry of a collider in its object's local space, before the transform's scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule, Mesh };
    Kind kind = Kind::Box;
    Vector3 center{0.0f};
    Vector3 size{1.0f};
    float radius = 0.5f;
    float height = 2.0f;
    // Capsule axis: 0 = X, 1 = Y, 2 = Z.
    int direction = 1;
    // A character capsule stands upright whatever its object's rotation.
    bool upright = false;
    const std::vector<Vector3>* vertices = nullptr;
    const std::vector<int>* indices = nullptr;
};

// A shape of an object in the physics world. On an object (or below one) with a Rigidbody it is part
// of that body; otherwise it is static and follows its transform when moved from code. The enabled
// flag takes it in and out of the world; a trigger only reports contacts and never pushes.
class Collider : public Behaviour {
public:
    ~Collider() override;

    bool isTrigger() const { return m_isTrigger; }
    void SetIsTrigger(bool trigger);

    // The body this collider belongs to: the nearest Rigidbody on its object or a parent.
    Rigidbody* attachedRigidbody();
    const Rigidbody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;

    virtual ColliderShape shape() const = 0;
    // Character controllers are colliders that move by sweeps, not by the solver.
    virtual bool isController() const { return false; }

    void OnEnable() override;
    void OnDisable() override;

    void WriteState(nlohmann::json& out) const override;

protected:
    Collider() = default;
    Collider(const Collider& other) : Behaviour(other), m_isTrigger(other.m_isTrigger) {}

    // Called by subclasses when their geometry changes.
    void ShapeChanged();
    // The world this collider is registered with; null while it is disabled or inactive.
    PhysicsWorld* physicsWorld() const { return m_world; }

private:
    friend class PhysicsWorld;
    bool m_isTrigger = false;
    PhysicsWorld* m_world = nullptr;
    physics_detail::ColliderNode* m_node = nullptr;
};

}  // namespace sky
