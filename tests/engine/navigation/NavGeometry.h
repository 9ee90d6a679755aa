#pragma once

#include <vector>

#include "platform/engine/MathTypes.h"

// Triangle soups for navigation tests, wound as the engine's meshes are (clockwise seen from the
// front), so upward faces are walkable.
struct NavGeometry {
    std::vector<sky::Vector3> vertices;
    std::vector<int> indices;

    // A rectangle centred on `centre` spanning 2 * u by 2 * v, facing along Cross(v, u).
    void AddQuad(const sky::Vector3& centre, const sky::Vector3& u, const sky::Vector3& v) {
        const int first = static_cast<int>(vertices.size());
        vertices.push_back(centre - u - v);
        vertices.push_back(centre - u + v);
        vertices.push_back(centre + u + v);
        vertices.push_back(centre + u - v);
        indices.insert(indices.end(), {first, first + 1, first + 2, first, first + 2, first + 3});
    }

    // An upward-facing floor at height y over [minX, maxX] x [minZ, maxZ].
    void AddFloor(float minX, float maxX, float minZ, float maxZ, float y) {
        const sky::Vector3 centre((minX + maxX) * 0.5f, y, (minZ + maxZ) * 0.5f);
        AddQuad(centre, sky::Vector3((maxX - minX) * 0.5f, 0, 0), sky::Vector3(0, 0, (maxZ - minZ) * 0.5f));
    }

    // A closed box with outward faces.
    void AddBox(const sky::Vector3& centre, const sky::Vector3& size) {
        const sky::Vector3 h = size * 0.5f;
        const sky::Vector3 x(h.x, 0, 0);
        const sky::Vector3 y(0, h.y, 0);
        const sky::Vector3 z(0, 0, h.z);
        AddQuad(centre + y, x, z);
        AddQuad(centre - y, z, x);
        AddQuad(centre + x, z, y);
        AddQuad(centre - x, y, z);
        AddQuad(centre + z, y, x);
        AddQuad(centre - z, x, y);
    }
};
