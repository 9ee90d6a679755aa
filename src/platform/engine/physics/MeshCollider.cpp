/*
 * Checks a triangle mesh before taking it over, then exposes it to the physics code through
 * shape(). All checks run before either member is touched, so a rejected mesh changes nothing and
 * sends no notice.
 */
#include "platform/engine/physics/MeshCollider.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"

namespace sky {

void MeshCollider::SetMesh(std::vector<Vector3> vertices, std::vector<int> indices) {
    if (indices.size() % 3 != 0) {
        Debug::LogError(fmt::format("MeshCollider on \"{}\": {} indices do not make whole triangles", name(),
                                    indices.size()));
        return;
    }
    for (const int i : indices) {
        // With 4 vertices, index 3 passes and 4 is rejected. An empty index list skips this loop
        // and is accepted.
        if (i < 0 || static_cast<size_t>(i) >= vertices.size()) {
            Debug::LogError(fmt::format("MeshCollider on \"{}\": index {} is outside the {} vertices", name(),
                                        i, vertices.size()));
            return;
        }
    }
    m_vertices = std::move(vertices);
    m_indices = std::move(indices);
    ShapeChanged();
}

ColliderShape MeshCollider::shape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Mesh;
    // The shape borrows this collider's vectors, so it must not outlive the collider.
    s.vertices = &m_vertices;
    s.indices = &m_indices;
    return s;
}

void MeshCollider::WriteState(nlohmann::json& out) const {
    Collider::WriteState(out);
    out["vertices"] = m_vertices.size();
    out["triangles"] = m_indices.size() / 3;
}

}  // namespace sky
