#pragma once

#include <chrono>
#include <cstdint>

namespace sky {

// The time of one App. The App advances it once per frame and around each fixed step; everything the
// game reads through Time comes from here.
class Clock {
public:
    // A stall longer than this counts as this much, so one hitch never runs hundreds of fixed steps.
    static constexpr double kMaxFrameTime = 1.0 / 3.0;

    explicit Clock(bool simulatedRealTime);

    // Frame-level values; inside a fixed step deltaTime reads as the fixed step and time as the
    // fixed-step time.
    float deltaTime() const { return static_cast<float>(m_inFixedStep ? m_fixedDeltaTime : m_deltaTime); }
    float unscaledDeltaTime() const { return static_cast<float>(m_unscaledDeltaTime); }
    float fixedDeltaTime() const { return static_cast<float>(m_fixedDeltaTime); }
    float time() const { return static_cast<float>(m_inFixedStep ? m_fixedTime : m_time); }
    double timeAsDouble() const { return m_inFixedStep ? m_fixedTime : m_time; }
    float fixedTime() const { return static_cast<float>(m_fixedTime); }
    float unscaledTime() const { return static_cast<float>(m_unscaledTime); }
    double unscaledTimeAsDouble() const { return m_unscaledTime; }
    float timeSinceLevelLoad() const { return static_cast<float>(timeAsDouble() - m_levelLoadTime); }
    // Wall-clock seconds since start; a simulated device reads its unscaled time instead so that runs
    // are reproducible.
    float realtimeSinceStartup() const;
    float timeScale() const { return static_cast<float>(m_timeScale); }
    std::int64_t frameCount() const { return m_frameCount; }
    int targetFrameRate() const { return m_targetFrameRate; }
    bool inFixedStep() const { return m_inFixedStep; }

    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float step);
    void SetTargetFrameRate(int fps) { m_targetFrameRate = fps; }

    // --- driven by the App ---
    // Starts a frame of `unscaledSeconds` (capped). Returns the number of fixed steps due this frame.
    int BeginFrame(double unscaledSeconds);
    void BeginFixedStep();
    void EndFixedStep();
    void MarkLevelLoaded() { m_levelLoadTime = m_time; }
    // Makes the frame under way the first frame of a fresh clock, as if the App had just started:
    // times, the frame count and the fixed steps read as they did then. For what starts the App's
    // run over (a replay that re-runs from its start), so what the game times goes as it went.
    void RestartAsFirstFrame();

private:
    bool m_simulatedRealTime;
    std::chrono::steady_clock::time_point m_start;
    double m_deltaTime = 0.0;
    double m_unscaledDeltaTime = 0.0;
    double m_fixedDeltaTime = 0.02;
    double m_time = 0.0;
    double m_fixedTime = 0.0;
    double m_unscaledTime = 0.0;
    double m_levelLoadTime = 0.0;
    double m_timeScale = 1.0;
    std::int64_t m_frameCount = 0;
    int m_targetFrameRate = -1;
    bool m_inFixedStep = false;
};

}  // namespace sky
