#pragma once

#include <cstdint>

namespace sky {

class App;

// The physics and navigation queries an App has answered so far; the difference of two readings is
// the work done in between, which a benchmark's floor replays in bare Bullet and Detour.
struct WorkCounts {
    std::uint64_t rays = 0;
    std::uint64_t sweeps = 0;
    std::uint64_t overlaps = 0;
    std::uint64_t paths = 0;
    std::uint64_t navPoints = 0;
    std::uint64_t navMoves = 0;

    static WorkCounts Of(App& app);
    WorkCounts operator-(const WorkCounts& earlier) const;
};

}  // namespace sky
