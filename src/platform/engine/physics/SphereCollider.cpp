/*
 * Keeps a sphere's centre and radius, hands them out as a shape description and calls ShapeChanged
 * after each is set.
 */
#include "platform/engine/physics/SphereCollider.h"

#include <nlohmann/json.hpp>

namespace sky {

void SphereCollider::SetCenter(const Vector3& center) {
    m_center = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

ColliderShape SphereCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.center = m_center;
    s.radius = m_radius;
    return s;
}

void SphereCollider::WriteState(nlohmann::json& out) const {
    // Runs first, so the sphere's fields are added to what the base wrote.
    Collider::WriteState(out);
    out["center"] = {m_center.x, m_center.y, m_center.z};
    out["radius"] = m_radius;
}

}  // namespace sky
