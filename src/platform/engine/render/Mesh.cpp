/*
 * Stores mesh data as parallel arrays and keeps the bounds and the revision in step with them.
 * Edits that take effect end in Touch, which tells the holder of an uploaded copy to refresh it.
 * Positions must be set before triangles, because SetTriangles checks its indices against the
 * current positions.
 */
#include "platform/engine/render/Mesh.h"

#include <algorithm>

namespace sky {

void Mesh::SetVertices(std::vector<Vector3> vertices) {
    m_vertices = std::move(vertices);
    if (m_vertices.empty()) {
        m_bounds = Bounds{};
    } else {
        // Starting from the first vertex rather than zero keeps the origin out of the box: x
        // values of 2 and 5 give 2 to 5, not 0 to 5.
        Vector3 lo = m_vertices.front();
        Vector3 hi = lo;
        for (const Vector3& v : m_vertices) {
            lo = glm::min(lo, v);
            hi = glm::max(hi, v);
        }
        m_bounds = Bounds::FromMinMax(lo, hi);
    }
    Touch();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    m_normals = std::move(normals);
    Touch();
}

void Mesh::SetColors(std::vector<Color> colors) {
    m_colors = std::move(colors);
    Touch();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    m_uv = std::move(uv);
    Touch();
}

bool Mesh::SetTriangles(std::vector<std::uint32_t> indices) {
    if (indices.size() % 3 != 0) {
        return false;
    }
    const std::size_t count = m_vertices.size();
    // Checked before anything is stored, so a refusal leaves the revision alone too. An empty list
    // passes and clears the triangles.
    if (std::any_of(indices.begin(), indices.end(), [count](const std::uint32_t i) { return i >= count; })) {
        return false;
    }
    m_indices = std::move(indices);
    Touch();
    return true;
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(m_vertices.size(), Vector3{0.0f});
    for (std::size_t t = 0; t + 2 < m_indices.size(); t += 3) {
        const Vector3& a = m_vertices[m_indices[t]];
        const Vector3& b = m_vertices[m_indices[t + 1]];
        const Vector3& c = m_vertices[m_indices[t + 2]];
        // Clockwise seen from the front in a left-handed space: (b - a) x (c - a) points out.
        const Vector3 face = glm::cross(b - a, c - a);
        // The cross product is not normalised: its length is twice the triangle's area, so larger
        // faces weigh more in the sum.
        normals[m_indices[t]] += face;
        normals[m_indices[t + 1]] += face;
        normals[m_indices[t + 2]] += face;
    }
    for (Vector3& n : normals) {
        const float length = glm::length(n);
        // A vertex in no triangle, or whose faces are degenerate or cancel out, has no direction
        // to normalise and gets up instead of a division by zero.
        n = length > 1e-12f ? n / length : Vector3{0.0f, 1.0f, 0.0f};
    }
    m_normals = std::move(normals);
    Touch();
}

Vector3 Mesh::NormalAt(const std::size_t vertex) const {
    return vertex < m_normals.size() ? m_normals[vertex] : Vector3{0.0f, 1.0f, 0.0f};
}

Color Mesh::ColorAt(const std::size_t vertex) const {
    return vertex < m_colors.size() ? m_colors[vertex] : Color::White();
}

Vector2 Mesh::UVAt(const std::size_t vertex) const {
    return vertex < m_uv.size() ? m_uv[vertex] : Vector2{0.0f};
}

}  // namespace sky
