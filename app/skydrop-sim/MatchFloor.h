#pragma once

#include "SimMatch.h"

namespace sky::sim {

struct MatchFloorResult {
    double microsPerCharacterFrame = 0.0;
    // The most characters an App held at once, and what a frame of an App cast and planned on average.
    int capsules = 0;
    double castsPerFrame = 0.0;
    double pathsPerFrame = 0.0;
    double seconds = 0.0;
};

// The floor of a match's cost: bare Bullet and Detour doing, frame for frame, the physics and path
// work of the match's characters (as many capsules swept, rays cast and paths planned), timed in the
// same run as the match.
MatchFloorResult MeasureMatchFloor(const SimMatchResult& match, const SimMatchOptions& options);

}  // namespace sky::sim
