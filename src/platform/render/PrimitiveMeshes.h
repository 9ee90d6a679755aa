#pragma once

#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Primitive.h"

namespace sky {

// Triangles of a built-in shape with outward normals, sized as PrimitiveSize says: position then
// normal per vertex, three vertices a triangle.
struct MeshData {
    std::vector<Vector3> positions;
    std::vector<Vector3> normals;
};

MeshData BuildPrimitiveMesh(PrimitiveType type);

}  // namespace sky
