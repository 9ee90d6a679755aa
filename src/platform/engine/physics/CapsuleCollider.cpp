/*
 * Stores a capsule's dimensions and hands them out as a ColliderShape. Setters store first and
 * then call ShapeChanged, so the new value is in place by the time of that call.
 */
#include "platform/engine/physics/CapsuleCollider.h"

#include <nlohmann/json.hpp>

namespace sky {

void CapsuleCollider::SetCenter(const Vector3& center) {
    m_center = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int direction) {
    // Anything outside 0 to 2 falls back to the Y axis: 3 and -1 both become 1, while 2 is kept.
    m_direction = direction < 0 || direction > 2 ? 1 : direction;
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.center = m_center;
    s.radius = m_radius;
    s.height = m_height;
    s.direction = m_direction;
    return s;
}

void CapsuleCollider::WriteState(nlohmann::json& out) const {
    Collider::WriteState(out);
    out["center"] = {m_center.x, m_center.y, m_center.z};
    out["radius"] = m_radius;
    out["height"] = m_height;
    out["direction"] = m_direction;
}

}  // namespace sky
