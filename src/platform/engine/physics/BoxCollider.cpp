/*
 * Stores the box's centre and size and describes them as a ColliderShape on request. Each setter
 * writes its field before calling ShapeChanged, so a shape read from then on has the new value.
 */
#include "platform/engine/physics/BoxCollider.h"

#include <nlohmann/json.hpp>

namespace sky {

void BoxCollider::SetCenter(const Vector3& center) {
    m_center = center;
    ShapeChanged();
}

void BoxCollider::SetSize(const Vector3& size) {
    m_size = size;
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    s.center = m_center;
    s.size = m_size;
    return s;
}

void BoxCollider::WriteState(nlohmann::json& out) const {
    Collider::WriteState(out);
    out["center"] = {m_center.x, m_center.y, m_center.z};
    out["size"] = {m_size.x, m_size.y, m_size.z};
}

}  // namespace sky
