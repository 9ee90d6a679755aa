/*
 * Generates the built-in shapes as plain triangle lists centred on the origin. BuildPrimitiveMesh
 * picks a builder, and each builder works out its corners and passes them through AddTriangle,
 * directly or by way of AddQuad. Vertices are repeated rather than shared, so neighbouring faces
 * can carry different normals. There is no state between calls, so a type gives the same mesh each
 * time.
 */
#include "platform/render/PrimitiveMeshes.h"

#include <cmath>

#include <glm/geometric.hpp>

namespace sky {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr int kSegments = 24;
// Must stay even: the equator has to fall between two rings so that StretchedSphere can move the
// halves apart. With 12, rings 0 to 5 form the upper half and 6 to 11 the lower.
constexpr int kRings = 12;

// The one place that appends vertices, which keeps positions and normals the same length and in
// step.
void AddTriangle(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& na,
                 const Vector3& nb, const Vector3& nc) {
    mesh.positions.insert(mesh.positions.end(), {a, b, c});
    mesh.normals.insert(mesh.normals.end(), {na, nb, nc});
}

// The corners go round the outline in order; the quad is split along the diagonal from a to c. One
// normal for all six vertices makes it shade flat.
void AddQuad(MeshData& mesh, const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d,
             const Vector3& normal) {
    AddTriangle(mesh, a, b, c, normal, normal, normal);
    AddTriangle(mesh, a, c, d, normal, normal, normal);
}

MeshData Cube() {
    MeshData mesh;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (const float sign : {-1.0f, 1.0f}) {
            Vector3 normal{0.0f};
            normal[axis] = sign;
            // The next two axes in cyclic order span the face: for axis 1 they are 2 and 0. The
            // three indices always differ, so every component of a corner gets set.
            const int u = (axis + 1) % 3;
            const int v = (axis + 2) % 3;
            Vector3 corners[4];
            // Both signs use the same corner order, so opposite faces wind opposite ways seen from
            // outside. The normal tells which side is out, and SceneRenderer draws with face
            // culling off.
            const float us[4] = {-h, h, h, -h};
            const float vs[4] = {-h, -h, h, h};
            for (int i = 0; i < 4; ++i) {
                corners[i][axis] = sign * h;
                corners[i][u] = us[i];
                corners[i][v] = vs[i];
            }
            AddQuad(mesh, corners[0], corners[1], corners[2], corners[3], normal);
        }
    }
    return mesh;
}

// A polar angle of 0 is straight up and pi straight down; azimuth turns from +X towards +Z. The
// point has length 1, so it serves as the normal too.
Vector3 SpherePoint(const float polar, const float azimuth) {
    return {std::sin(polar) * std::cos(azimuth), std::cos(polar), std::sin(polar) * std::sin(azimuth)};
}

// A sphere of `radius` split at the equator, its halves moved `stretch` up and down: a sphere when
// the stretch is 0, a capsule otherwise.
MeshData StretchedSphere(const float radius, const float stretch) {
    MeshData mesh;
    for (int ring = 0; ring < kRings; ++ring) {
        // Each ring spans 15 degrees from pole to pole, and each segment below spans 15 degrees
        // around the axis.
        const float p0 = kPi * static_cast<float>(ring) / kRings;
        const float p1 = kPi * static_cast<float>(ring + 1) / kRings;
        const float offset = ring < kRings / 2 ? stretch : -stretch;
        for (int seg = 0; seg < kSegments; ++seg) {
            const float a0 = 2.0f * kPi * static_cast<float>(seg) / kSegments;
            const float a1 = 2.0f * kPi * static_cast<float>(seg + 1) / kSegments;
            const Vector3 n00 = SpherePoint(p0, a0);
            const Vector3 n01 = SpherePoint(p0, a1);
            const Vector3 n10 = SpherePoint(p1, a0);
            const Vector3 n11 = SpherePoint(p1, a1);
            // Only positions are shifted; the normals stay those of the unmoved sphere, so a
            // capsule's caps shade like a ball.
            const Vector3 shift{0.0f, offset, 0.0f};
            // At each pole two corners of the patch meet, so one of its two triangles has
            // practically no area and shows nothing.
            AddTriangle(mesh, n00 * radius + shift, n10 * radius + shift, n11 * radius + shift, n00, n10,
                        n11);
            AddTriangle(mesh, n00 * radius + shift, n11 * radius + shift, n01 * radius + shift, n00, n11,
                        n01);
        }
    }
    // A capsule of radius 0.5 and stretch 0.5 has its straight part from y -0.5 to 0.5 and reaches
    // from -1 to 1.
    if (stretch > 0.0f) {
        // The band between the two halves.
        for (int seg = 0; seg < kSegments; ++seg) {
            const float a0 = 2.0f * kPi * static_cast<float>(seg) / kSegments;
            const float a1 = 2.0f * kPi * static_cast<float>(seg + 1) / kSegments;
            const Vector3 n0{std::cos(a0), 0.0f, std::sin(a0)};
            const Vector3 n1{std::cos(a1), 0.0f, std::sin(a1)};
            const Vector3 up{0.0f, stretch, 0.0f};
            AddTriangle(mesh, n0 * radius + up, n0 * radius - up, n1 * radius - up, n0, n0, n1);
            AddTriangle(mesh, n0 * radius + up, n1 * radius - up, n1 * radius + up, n0, n1, n1);
        }
    }
    return mesh;
}

// Each segment adds two side triangles with normals pointing out from the axis and one triangle to
// each cap with a vertical normal, which keeps the rim sharp.
MeshData Cylinder() {
    MeshData mesh;
    const float r = 0.5f;
    const Vector3 up{0.0f, 1.0f, 0.0f};
    for (int seg = 0; seg < kSegments; ++seg) {
        const float a0 = 2.0f * kPi * static_cast<float>(seg) / kSegments;
        const float a1 = 2.0f * kPi * static_cast<float>(seg + 1) / kSegments;
        const Vector3 n0{std::cos(a0), 0.0f, std::sin(a0)};
        const Vector3 n1{std::cos(a1), 0.0f, std::sin(a1)};
        AddTriangle(mesh, n0 * r + up, n0 * r - up, n1 * r - up, n0, n0, n1);
        AddTriangle(mesh, n0 * r + up, n1 * r - up, n1 * r + up, n0, n1, n1);
        // Here up is both the cap's centre and its normal. That works only because the half height
        // is 1; another height needs a separate normal.
        AddTriangle(mesh, up, n1 * r + up, n0 * r + up, up, up, up);
        AddTriangle(mesh, -up, n0 * r - up, n1 * r - up, -up, -up, -up);
    }
    return mesh;
}

MeshData Plane() {
    MeshData mesh;
    const float h = 5.0f;
    AddQuad(mesh, {-h, 0.0f, -h}, {-h, 0.0f, h}, {h, 0.0f, h}, {h, 0.0f, -h}, {0.0f, 1.0f, 0.0f});
    return mesh;
}

MeshData Quad() {
    MeshData mesh;
    const float h = 0.5f;
    AddQuad(mesh, {-h, -h, 0.0f}, {h, -h, 0.0f}, {h, h, 0.0f}, {-h, h, 0.0f}, {0.0f, 0.0f, -1.0f});
    return mesh;
}

}  // namespace

MeshData BuildPrimitiveMesh(const PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere:
            return StretchedSphere(0.5f, 0.0f);
        case PrimitiveType::Capsule:
            return StretchedSphere(0.5f, 0.5f);
        case PrimitiveType::Cylinder:
            return Cylinder();
        case PrimitiveType::Cube:
            return Cube();
        case PrimitiveType::Plane:
            return Plane();
        case PrimitiveType::Quad:
            return Quad();
    }
    // Reached only by a value outside the listed types, such as one cast from an integer.
    return Cube();
}

}  // namespace sky
