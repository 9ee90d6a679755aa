#pragma once

#include <array>
#include <cstdint>

#include "platform/engine/MathTypes.h"

namespace sky {

// The random generator of one App. The sequence depends only on the seed: the generator is
// xoshiro128** and every mapping below uses integer arithmetic or exactly rounded float operations
// (no library distributions, no sin/cos), so a seeded match replays identically on every compiler and
// standard library.
class RandomGen {
public:
    explicit RandomGen(std::uint32_t seed = 0);

    // Restarts the sequence of `seed`.
    void InitState(std::uint32_t seed);

    // A uniform integer in [min, max). With max == min the result is min; with max < min the bounds
    // swap their roles, giving a value in (max, min], as the engine does.
    int Range(int min, int max);
    // A uniform float in [min, max], both ends included; the bounds may come in either order.
    float Range(float min, float max);

    // A uniform float in [0, 1], both ends included.
    float value();
    // Uniform points inside (or on the edge of) the unit circle and the unit sphere.
    Vector2 insideUnitCircle();
    Vector3 insideUnitSphere();
    // A uniform point on the unit sphere (a uniform direction).
    Vector3 onUnitSphere();
    // A uniformly distributed rotation.
    Quaternion rotation();

    // The next raw 32 bits of the sequence.
    std::uint32_t NextUInt();

    // The mapping behind value(): 0 gives 0, the largest 32-bit value gives 1.
    static float UnitFromBits(std::uint32_t bits);

private:
    // A uniform integer in [0, span) without modulo bias; span must be at least 1.
    std::uint32_t Below(std::uint32_t span);
    float Signed();

    std::array<std::uint32_t, 4> m_state{};
};

}  // namespace sky
