#pragma once

#include <vector>

#include "platform/engine/MathTypes.h"

namespace sky {

// The result of a query that finds a point on the navigation mesh.
struct NavMeshHit {
    Vector3 position{0.0f};
    // Up at a sampled point; the edge's normal, pointing back into the mesh, where a ray stopped.
    Vector3 normal{0.0f};
    float distance = 0.0f;
    // The area bit of the polygon at the point (1 << area).
    int mask = 0;
    bool hit = false;
};

enum class NavMeshPathStatus {
    // The path reaches the destination.
    PathComplete,
    // The destination cannot be reached; the path ends at the nearest reachable point.
    PathPartial,
    // No path: a point lies off the mesh, or there is no mesh.
    PathInvalid,
};

// The corners of a path on the navigation mesh, from start to end: walking straight from one
// corner to the next keeps on the mesh.
struct NavMeshPath {
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    // Length of the line through the corners.
    float Length() const;
};

}  // namespace sky
