#include "platform/engine/render/Frustum.h"

#include <cmath>

namespace sky {

Frustum::Frustum(const glm::mat4& viewProjection) {
    // A clip-space point is inside when -w <= x, y, z <= w: each plane is the last row plus or minus
    // another row.
    const auto row = [&viewProjection](const int i) {
        return Vector4{viewProjection[0][i], viewProjection[1][i], viewProjection[2][i],
                       viewProjection[3][i]};
    };
    const Vector4 w = row(3);
    for (int axis = 0; axis < 3; ++axis) {
        const auto index = static_cast<std::size_t>(axis * 2);
        m_planes[index] = w + row(axis);
        m_planes[index + 1] = w - row(axis);
    }
    for (Vector4& plane : m_planes) {
        const float length = glm::length(Vector3(plane));
        if (length > 0.0f) {
            plane /= length;
        }
    }
}

bool Frustum::Intersects(const Bounds& box) const {
    for (const Vector4& plane : m_planes) {
        const Vector3 normal(plane);
        // The distance of the box's farthest corner along the plane's normal.
        const float reach = box.extents.x * std::fabs(normal.x) + box.extents.y * std::fabs(normal.y) +
                            box.extents.z * std::fabs(normal.z);
        if (glm::dot(normal, box.center) + plane.w + reach < 0.0f) {
            return false;
        }
    }
    return true;
}

bool Frustum::Contains(const Vector3& point) const {
    for (const Vector4& plane : m_planes) {
        if (glm::dot(Vector3(plane), point) + plane.w < 0.0f) {
            return false;
        }
    }
    return true;
}

}  // namespace sky
