/*
 * Keeps a collider registered with the App's PhysicsWorld while it is enabled, and passes edits on
 * to that world. OnEnable adds it, while OnDisable and the destructor remove it if m_world is set.
 * Edits made without a world are just stored. World bounds are worked out from shape() and the
 * transform at each call, so they need no registration.
 */
#include "platform/engine/physics/Collider.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace sky {

Collider::~Collider() {
    if (m_world != nullptr) {
        m_world->Remove(*this);
    }
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == m_isTrigger) {
        return;
    }
    m_isTrigger = trigger;
    if (m_world != nullptr) {
        m_world->Changed(*this, true);
    }
}

void Collider::ShapeChanged() {
    if (m_world != nullptr) {
        m_world->Changed(*this, false);
    }
}

Rigidbody* Collider::attachedRigidbody() {
    return gameObject().GetComponentInParent<Rigidbody>();
}

const Rigidbody* Collider::attachedRigidbody() const {
    return gameObject().GetComponentInParent<Rigidbody>();
}

Bounds Collider::bounds() const {
    const ColliderShape s = shape();
    const Transform& t = transform();
    std::vector<Vector3> points;
    if (s.kind == ColliderShape::Kind::Mesh) {
        if (s.vertices != nullptr) {
            for (const Vector3& v : *s.vertices) {
                points.push_back(t.TransformPoint(v));
            }
        }
    } else {
        Vector3 half = s.size * 0.5f;
        if (s.kind == ColliderShape::Kind::Sphere) {
            half = Vector3(s.radius);
        } else if (s.kind == ColliderShape::Kind::Capsule) {
            half = Vector3(s.radius);
            // A direction outside 0 to 2 falls back to Y, and the half height is at least the
            // radius: radius 0.5 with height 2 gives 1 along the axis, with height 0.6 it gives
            // 0.5.
            half[s.direction < 0 || s.direction > 2 ? 1 : s.direction] = std::max(s.height * 0.5f, s.radius);
        }
        // The bits of corner choose the signs: corner 5 (binary 101) is +x, -y, +z.
        for (int corner = 0; corner < 8; ++corner) {
            const Vector3 local =
                s.center + Vector3((corner & 1) ? half.x : -half.x, (corner & 2) ? half.y : -half.y,
                                   (corner & 4) ? half.z : -half.z);
            // An upright shape takes position and scale but no rotation. Other shapes have their
            // local box corners turned, so a rotated sphere can get a box larger than itself.
            points.push_back(s.upright ? t.position() + local * t.lossyScale() : t.TransformPoint(local));
        }
    }
    // A mesh without vertices gives a zero-sized box at the object's position.
    if (points.empty()) {
        return {t.position(), Vector3(0.0f)};
    }
    Vector3 lo = points.front();
    Vector3 hi = points.front();
    for (const Vector3& p : points) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Bounds::FromMinMax(lo, hi);
}

void Collider::OnEnable() {
    gameObject().world().app().Service<PhysicsWorld>().Add(*this);
}

void Collider::OnDisable() {
    // No trigger or collision exit is sent for pairs this collider is in (see PhysicsWorld).
    if (m_world != nullptr) {
        m_world->Remove(*this);
    }
}

void Collider::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["isTrigger"] = m_isTrigger;
}

}  // namespace sky
