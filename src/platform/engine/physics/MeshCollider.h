#pragma once

#include <vector>

#include "platform/engine/physics/Collider.h"

namespace sky {

// A static triangle mesh (ground, buildings): local vertices and three indices a triangle.
class MeshCollider final : public Collider {
public:
    MeshCollider() = default;
    MeshCollider(const MeshCollider&) = default;

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<int>& indices() const { return m_indices; }
    // Indices out of range or a count that is not a multiple of three are rejected (logged, mesh kept).
    void SetMesh(std::vector<Vector3> vertices, std::vector<int> indices);

    ColliderShape shape() const override;
    std::string TypeName() const override { return "MeshCollider"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::vector<Vector3> m_vertices;
    std::vector<int> m_indices;
};

}  // namespace sky
