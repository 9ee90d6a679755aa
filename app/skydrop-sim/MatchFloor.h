#pragma once

#include "SimMatch.h"

namespace sky::sim {

struct MatchFloorResult {
    double microsPerCharacterFrame = 0.0;
    // The most characters an App held at once, and what a frame of an App asked of the physics and
    // the navigation on average (the floor asks as much, frame for frame).
    int capsules = 0;
    double raysPerFrame = 0.0;
    double sweepsPerFrame = 0.0;
    double overlapsPerFrame = 0.0;
    double pathsPerFrame = 0.0;
    // Nearest-point look-ups and slides along the mesh besides the paths' own.
    double navPerFrame = 0.0;
    double seconds = 0.0;
};

// The floor of a match's cost: bare Bullet and Detour doing, frame for frame, the physics and path
// work of the match's Apps (a capsule for each character where it stood, and as many rays, sweeps,
// overlap tests, paths and mesh look-ups as the App's own physics and navigation answered in that
// frame), timed in the same run as the match.
MatchFloorResult MeasureMatchFloor(const SimMatchResult& match, const SimMatchOptions& options);

}  // namespace sky::sim
