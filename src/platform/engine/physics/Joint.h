#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/Rigidbody.h"

namespace sky {

namespace physics_detail {
struct JointNode;
}

// Links the Rigidbody on its object to `connectedBody` (or to a fixed point in the world when there is
// none) at `anchor`, given in the object's local space. The connected side's anchor is taken from the
// pose the two bodies have when the joint is made. Linked bodies do not collide with each other.
class Joint : public Behaviour {
public:
    ~Joint() override;

    Rigidbody* connectedBody() const { return m_connectedBody.get(); }
    void SetConnectedBody(Rigidbody* body);
    const Vector3& anchor() const { return m_anchor; }
    void SetAnchor(const Vector3& anchor);
    // The main axis in local space: the hinge axis, or the twist axis of a character joint.
    const Vector3& axis() const { return m_axis; }
    void SetAxis(const Vector3& axis);

    void OnEnable() override;
    void OnDisable() override;

    void WriteState(nlohmann::json& out) const override;

protected:
    Joint() = default;
    Joint(const Joint& other);
    void Changed();

private:
    friend class PhysicsWorld;
    Ref<Rigidbody> m_connectedBody;
    Vector3 m_anchor{0.0f};
    Vector3 m_axis{1.0f, 0.0f, 0.0f};
    PhysicsWorld* m_world = nullptr;
    physics_detail::JointNode* m_node = nullptr;
};

}  // namespace sky
