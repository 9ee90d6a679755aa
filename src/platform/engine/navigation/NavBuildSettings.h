#pragma once

namespace sky {

// How a navigation mesh is cut from geometry: the agent it is made for and the voxel grid it is
// rasterised into. Lengths are metres, the slope is degrees.
struct NavBuildSettings {
    float agentRadius = 0.5f;
    float agentHeight = 2.0f;
    // The highest step the agent walks up.
    float agentMaxClimb = 0.4f;
    float agentMaxSlope = 45.0f;
    // Horizontal and vertical voxel size. Smaller cells follow walls closer and cost more to build.
    float cellSize = 0.25f;
    float cellHeight = 0.2f;
    // Width of one square tile, in cells. Each tile is built on its own, so a large map is many
    // small builds and a later rebuild of one area touches only its tiles.
    int tileSize = 64;
    // Regions smaller than this many cells (islands on roofs, ledges) are dropped.
    int minRegionArea = 8 * 8;
    int mergeRegionArea = 20 * 20;
    // Longest polygon edge along walls, in metres, and how far a simplified wall may stray, in cells.
    float maxEdgeLength = 12.0f;
    float maxSimplificationError = 1.3f;
    // Spacing of the height samples of the detail mesh, in cells, and their largest error, in cell
    // heights: the agent's height follows the ground to about this precision.
    float detailSampleDistance = 6.0f;
    float detailSampleMaxError = 1.0f;
    // Threads the tiles are built on; 0: one per core, at most 8. The mesh does not depend on it.
    int buildThreads = 0;

    bool operator==(const NavBuildSettings&) const = default;
};

}  // namespace sky
