#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/navigation/NavBuildSettings.h"

class dtNavMesh;

namespace sky {

struct DetourMeshDeleter {
    void operator()(dtNavMesh* mesh) const;
};
using DetourMeshPtr = std::unique_ptr<dtNavMesh, DetourMeshDeleter>;

// What a build made, or why it made nothing.
struct NavBuildResult {
    bool ok = false;
    std::string error;
    // Tiles that hold polygons, and their polygons.
    int tileCount = 0;
    int polygonCount = 0;

    explicit operator bool() const { return ok; }
};

// Cuts a tiled Detour navigation mesh out of world-space triangles with Recast, one tile at a time.
// Triangles wind clockwise seen from their front (the engine's convention, as its meshes and
// colliders give them): a triangle is walkable when its front faces up within the slope limit.
class NavMeshBuilder {
public:
    explicit NavMeshBuilder(const NavBuildSettings& settings) : m_settings(settings) {}

    // The finished mesh, or null with `result.error` saying why (bad settings, empty or malformed
    // input, nothing walkable, a map too large for the tile grid).
    DetourMeshPtr Build(const std::vector<Vector3>& vertices, const std::vector<int>& indices,
                        NavBuildResult& result) const;

private:
    std::string CheckSettings() const;

    NavBuildSettings m_settings;
};

}  // namespace sky
