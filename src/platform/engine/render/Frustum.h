#pragma once

#include <array>

#include <glm/mat4x4.hpp>

#include "platform/engine/MathTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace sky {

// The six planes of a view volume, taken from a view-projection matrix with depth -1..1 (as
// Camera::projectionMatrix makes it). Each plane's normal points inwards.
class Frustum {
public:
    explicit Frustum(const glm::mat4& viewProjection);

    // False only when the box lies wholly outside one plane: a box it keeps may still be just
    // outside a corner, never the other way round.
    bool Intersects(const Bounds& box) const;
    bool Contains(const Vector3& point) const;

private:
    std::array<Vector4, 6> m_planes{};
};

}  // namespace sky
