/*
 * Gives game code static calls for reading and setting timing, so no clock has to be passed
 * around; the class holds no data, and its methods ask the current App.
 */
#pragma once

#include <cstdint>

namespace sky {

// The game's view of its App's clock.
class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static void setFixedDeltaTime(float step);
    static float time();
    static float fixedTime();
    static float unscaledTime();
    static float timeSinceLevelLoad();
    static float realtimeSinceStartup();
    static float timeScale();
    static void setTimeScale(float scale);
    static std::int64_t frameCount();
    static int targetFrameRate();
    static void setTargetFrameRate(int fps);
};

}  // namespace sky
