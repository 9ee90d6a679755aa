/*
 * Declares the capsule form of Collider, whose fields change through setters that announce the new
 * shape.
 */
#pragma once

#include "platform/engine/physics/Collider.h"

namespace sky {

// A capsule of total `height` (caps included) along `direction` (0 = X, 1 = Y, 2 = Z).
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;

    const Vector3& center() const { return m_center; }
    void SetCenter(const Vector3& center);
    float radius() const { return m_radius; }
    void SetRadius(float radius);
    float height() const { return m_height; }
    void SetHeight(float height);
    int direction() const { return m_direction; }
    void SetDirection(int direction);

    ColliderShape shape() const override;
    std::string TypeName() const override { return "CapsuleCollider"; }
    void WriteState(nlohmann::json& out) const override;

private:
    Vector3 m_center{0.0f};
    float m_radius = 0.5f;
    // With the default radius of 0.5 the two caps take 1.0 of this height, which leaves a straight
    // middle part 1.0 long.
    float m_height = 2.0f;
    // Stays within 0 to 2, because SetDirection replaces other values before storing them.
    int m_direction = 1;
};

}  // namespace sky
