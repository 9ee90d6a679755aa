/*
 * Declares a sphere collider whose getters read stored fields directly, while its setters also
 * announce the change.
 */
#pragma once

#include "platform/engine/physics/Collider.h"

namespace sky {

class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;

    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& center);
    float radius() const { return m_radius; }
    void SetRadius(float radius);

    ColliderShape shape() const override;
    std::string TypeName() const override { return "SphereCollider"; }
    void WriteState(nlohmann::json& out) const override;

private:
    Vector3 m_center{0.0f};
    // A new sphere is 2 * 0.5 = 1 unit across.
    float m_radius = 0.5f;
};

}  // namespace sky
