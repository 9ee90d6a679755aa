/*
 * Collects coloured triangles and hands them over as one flat-shaded mesh. Every solid is broken
 * down to single triangles, which are moved into place, given one normal and appended to three
 * parallel arrays. Shading differences between faces are baked into the vertex colours. A caller
 * sets the placement, adds shapes, repeats that as needed and finishes at the end.
 */
#include "content/island/LowPolyMesh.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

}  // namespace

// Alpha is kept, and nothing is clamped: a factor above 1 can push a channel past 1.
sky::Color Shade(const sky::Color& color, const float factor) {
    return {color.r * factor, color.g * factor, color.b * factor, color.a};
}

sky::Color MixColor(const sky::Color& a, const sky::Color& b, const float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Reads 0xRRGGBB: 0xE8D49A becomes about (0.91, 0.83, 0.60), fully opaque.
sky::Color Hex(const unsigned int rgb) {
    return {static_cast<float>((rgb >> 16) & 0xFFu) / 255.0f, static_cast<float>((rgb >> 8) & 0xFFu) / 255.0f,
            static_cast<float>(rgb & 0xFFu) / 255.0f, 1.0f};
}

// Replaces the previous placement instead of adding to it, and leaves triangles already added
// where they are. The turn is applied before the move, so a shape spins about its own origin and
// not the world's.
void LowPolyMesh::SetPlacement(const sky::Vector3& position, const float yawDegrees) {
    // Yaw about +Y in the engine's left-handed space: +Z turns towards +X.
    // The same turn as Quat::Euler(0, yaw, 0): +Z towards +X.
    m_placement = glm::rotate(glm::translate(glm::mat4(1.0f), position), glm::radians(yawDegrees),
                              sky::Vector3{0.0f, 1.0f, 0.0f});
}

void LowPolyMesh::Triangle(const sky::Vector3& a, const sky::Vector3& b, const sky::Vector3& c,
                           const sky::Color& color) {
    const sky::Vector3 pa = Place(a);
    const sky::Vector3 pb = Place(b);
    const sky::Vector3 pc = Place(c);
    // Taken from the placed corners, so the normal needs no turning of its own. The corner order
    // decides which way it points: swapping two corners turns the facet over.
    const sky::Vector3 face = glm::cross(pb - pa, pc - pa);
    const float length = glm::length(face);
    // Corners on one line or at one point have no direction to face, and the division below would
    // fail. Such triangles are dropped.
    if (length < 1e-9f) {
        return;
    }
    const sky::Vector3 normal = face / length;
    // Corners are never shared between triangles, as a shared one could hold only one normal and
    // the facets' hard edges would be lost. The three arrays must grow together, because Finish
    // pairs them by index.
    m_positions.insert(m_positions.end(), {pa, pb, pc});
    m_normals.insert(m_normals.end(), {normal, normal, normal});
    m_colors.insert(m_colors.end(), {color, color, color});
}

// Corners go round the outline in order and should lie in one plane; otherwise the surface folds
// along a-c.
void LowPolyMesh::Quad(const sky::Vector3& a, const sky::Vector3& b, const sky::Vector3& c,
                       const sky::Vector3& d, const sky::Color& color) {
    Triangle(a, b, c, color);
    Triangle(a, c, d, color);
}

void LowPolyMesh::Box(const sky::Vector3& center, const sky::Vector3& size, const sky::Color& color) {
    const sky::Vector3 h = size * 0.5f;
    const sky::Vector3 lo = center - h;
    const sky::Vector3 hi = center + h;
    // Picks a corner by side: 0 is the low end of an axis, anything else the high end.
    const auto p = [&](const int x, const int y, const int z) {
        return sky::Vector3{x != 0 ? hi.x : lo.x, y != 0 ? hi.y : lo.y, z != 0 ? hi.z : lo.z};
    };
    const sky::Color side = Shade(color, 0.92f);
    // Each face clockwise seen from outside.
    Quad(p(0, 1, 0), p(0, 1, 1), p(1, 1, 1), p(1, 1, 0), color);               // top
    Quad(p(0, 0, 0), p(1, 0, 0), p(1, 0, 1), p(0, 0, 1), Shade(color, 0.7f));  // bottom
    Quad(p(0, 0, 0), p(0, 1, 0), p(1, 1, 0), p(1, 0, 0), side);                // -z
    Quad(p(1, 0, 1), p(1, 1, 1), p(0, 1, 1), p(0, 0, 1), side);                // +z
    Quad(p(0, 0, 1), p(0, 1, 1), p(0, 1, 0), p(0, 0, 0), side);                // -x
    Quad(p(1, 0, 0), p(1, 1, 0), p(1, 1, 1), p(1, 0, 1), side);                // +x
}

// The ridge runs along x, and size.y is the rise from eave to ridge with the centre halfway up.
// The overhang widens x and z only: a depth of 6 with 0.5 of overhang spans 7 m, while the eaves
// stay at the same height.
void LowPolyMesh::GableRoof(const sky::Vector3& center, const sky::Vector3& size, const float overhang,
                            const sky::Color& color, const sky::Color& gable) {
    const float x0 = center.x - size.x * 0.5f - overhang;
    const float x1 = center.x + size.x * 0.5f + overhang;
    const float z0 = center.z - size.z * 0.5f - overhang;
    const float z1 = center.z + size.z * 0.5f + overhang;
    const float eave = center.y - size.y * 0.5f;
    const float ridge = center.y + size.y * 0.5f;
    const float zm = center.z;
    // Two slopes, clockwise from above-outside.
    Quad({x0, eave, z0}, {x0, ridge, zm}, {x1, ridge, zm}, {x1, eave, z0}, color);
    Quad({x1, eave, z1}, {x1, ridge, zm}, {x0, ridge, zm}, {x0, eave, z1}, Shade(color, 0.85f));
    // Gable ends (inset by the overhang, on the walls' planes).
    const float gx0 = x0 + overhang;
    const float gx1 = x1 - overhang;
    const float gz0 = z0 + overhang;
    const float gz1 = z1 - overhang;
    Triangle({gx0, eave, gz1}, {gx0, ridge, zm}, {gx0, eave, gz0}, gable);
    Triangle({gx1, eave, gz0}, {gx1, ridge, zm}, {gx1, eave, gz1}, gable);
    // Underside of the eaves, so the roof reads solid from below.
    Quad({x0, eave, z0}, {x1, eave, z0}, {x1, eave, z1}, {x0, eave, z1}, Shade(color, 0.55f));
}

void LowPolyMesh::Cone(const sky::Vector3& base, const float radius, const sky::Vector3& tip, const int sides,
                       const sky::Color& color) {
    // With fewer than three sides there is no solid, and with none nothing is added.
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const sky::Vector3 p0 = base + sky::Vector3{std::cos(a0) * radius, 0.0f, std::sin(a0) * radius};
        const sky::Vector3 p1 = base + sky::Vector3{std::cos(a1) * radius, 0.0f, std::sin(a1) * radius};
        // Faces alternate a touch in brightness, so the facets show even in flat light.
        Triangle(p0, tip, p1, i % 2 == 0 ? color : Shade(color, 0.9f));
        // One slice of the base, wound the other way round so that it faces down.
        Triangle(p1, base, p0, Shade(color, 0.6f));
    }
}

void LowPolyMesh::Prism(const sky::Vector3& base, const float radius, const float height, const int sides,
                        const sky::Color& color) {
    const sky::Vector3 up{0.0f, height, 0.0f};
    for (int i = 0; i < sides; ++i) {
        const float a0 = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(sides);
        const float a1 = 2.0f * kPi * static_cast<float>(i + 1) / static_cast<float>(sides);
        const sky::Vector3 p0 = base + sky::Vector3{std::cos(a0) * radius, 0.0f, std::sin(a0) * radius};
        const sky::Vector3 p1 = base + sky::Vector3{std::cos(a1) * radius, 0.0f, std::sin(a1) * radius};
        Quad(p0, p0 + up, p1 + up, p1, i % 2 == 0 ? color : Shade(color, 0.9f));
        // Only the top is capped. The prism is open underneath, so its foot has to rest on or in
        // something.
        Triangle(p0 + up, base + up, p1 + up, color);
    }
}

std::shared_ptr<sky::Mesh> LowPolyMesh::Finish(std::string name) const {
    auto mesh = sky::Mesh::Create(std::move(name));
    // The indices just count up, since each triangle owns its three corners: a box is 12 triangles
    // and 36 vertices.
    std::vector<std::uint32_t> indices(m_positions.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint32_t>(i);
    }
    // The arrays are passed on but not emptied, so more shapes can be added and a second mesh
    // finished that also holds the first ones.
    mesh->SetVertices(m_positions);
    mesh->SetNormals(m_normals);
    mesh->SetColors(m_colors);
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

}  // namespace content
