/*
 * Declares the box form of Collider, whose shape() is assembled from two stored vectors.
 */
#pragma once

#include "platform/engine/physics/Collider.h"

namespace sky {

class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& center);
    const Vector3& size() const { return m_size; }
    void SetSize(const Vector3& size);

    ColliderShape shape() const override;
    std::string TypeName() const override { return "BoxCollider"; }
    void WriteState(nlohmann::json& out) const override;

private:
    // The defaults give a unit cube around the local origin, reaching from -0.5 to 0.5 on each
    // axis.
    Vector3 m_center{0.0f};
    Vector3 m_size{1.0f};
};

}  // namespace sky
