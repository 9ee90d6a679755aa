#pragma once

#include <cstdint>

#include "platform/engine/MathTypes.h"

namespace sky {

// The game's static random calls. Each forwards to the generator of the current App (see RandomGen
// for the ranges and the determinism they promise), so every device in a process draws its own
// sequence.
class Random {
public:
    Random() = delete;

    static void InitState(std::uint32_t seed);
    static int Range(int min, int max);
    static float Range(float min, float max);
    static float value();
    static Vector2 insideUnitCircle();
    static Vector3 insideUnitSphere();
    static Vector3 onUnitSphere();
    static Quaternion rotation();
};

}  // namespace sky
