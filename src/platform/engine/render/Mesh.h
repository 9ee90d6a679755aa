#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/physics/PhysicsTypes.h"

namespace sky {

// Geometry a MeshRenderer draws: per-vertex positions, normals, colours and texture coordinates, and
// triangles as three indices each, wound clockwise seen from the front (as colliders and the
// navigation builder take them). The engine only holds the data; the window's renderer uploads it
// when a mesh is first drawn and again whenever its revision changes.
class Mesh {
public:
    explicit Mesh(std::string name = "Mesh") : m_name(std::move(name)) {}

    static std::shared_ptr<Mesh> Create(std::string name) { return std::make_shared<Mesh>(std::move(name)); }

    const std::string& name() const { return m_name; }

    const std::vector<Vector3>& vertices() const { return m_vertices; }
    const std::vector<Vector3>& normals() const { return m_normals; }
    const std::vector<Color>& colors() const { return m_colors; }
    const std::vector<Vector2>& uv() const { return m_uv; }
    const std::vector<std::uint32_t>& indices() const { return m_indices; }

    // Setting the positions recomputes the bounds. Normals, colours and coordinates left shorter than
    // the positions read as up, white and zero for the missing vertices.
    void SetVertices(std::vector<Vector3> vertices);
    void SetNormals(std::vector<Vector3> normals);
    void SetColors(std::vector<Color> colors);
    void SetUV(std::vector<Vector2> uv);
    // Indices past the vertices, or a count that is not a multiple of three, are refused: returns
    // false and keeps the triangles it had.
    bool SetTriangles(std::vector<std::uint32_t> indices);

    // Normals as the area-weighted average of the triangles around each vertex (shared vertices
    // come out smooth; a flat-shaded mesh gives each face its own vertices).
    void RecalculateNormals();

    // In the mesh's own space.
    const Bounds& bounds() const { return m_bounds; }
    std::size_t triangleCount() const { return m_indices.size() / 3; }
    // Changes with every edit, so a copy on the graphics card knows when it is stale.
    std::uint64_t revision() const { return m_revision; }

    Vector3 NormalAt(std::size_t vertex) const;
    Color ColorAt(std::size_t vertex) const;
    Vector2 UVAt(std::size_t vertex) const;

private:
    void Touch() { ++m_revision; }

    std::string m_name;
    std::vector<Vector3> m_vertices;
    std::vector<Vector3> m_normals;
    std::vector<Color> m_colors;
    std::vector<Vector2> m_uv;
    std::vector<std::uint32_t> m_indices;
    Bounds m_bounds;
    std::uint64_t m_revision = 1;
};

}  // namespace sky
