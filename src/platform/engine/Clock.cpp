#include "platform/engine/Clock.h"

#include <algorithm>
#include <cmath>

namespace sky {

Clock::Clock(bool simulatedRealTime)
    : m_simulatedRealTime(simulatedRealTime), m_start(std::chrono::steady_clock::now()) {}

float Clock::realtimeSinceStartup() const {
    if (m_simulatedRealTime) {
        return static_cast<float>(m_unscaledTime);
    }
    const auto elapsed = std::chrono::steady_clock::now() - m_start;
    return std::chrono::duration<float>(elapsed).count();
}

void Clock::SetTimeScale(float scale) {
    m_timeScale = std::max(0.0, static_cast<double>(scale));
}

void Clock::SetFixedDeltaTime(float step) {
    // A zero or negative step would never let a frame finish its fixed steps.
    m_fixedDeltaTime = std::max(1e-4, static_cast<double>(step));
}

int Clock::BeginFrame(double unscaledSeconds) {
    const double dt = std::clamp(unscaledSeconds, 0.0, kMaxFrameTime);
    ++m_frameCount;
    m_unscaledDeltaTime = dt;
    m_unscaledTime += dt;
    m_deltaTime = dt * m_timeScale;
    m_time += m_deltaTime;
    // Fixed steps cover the scaled time up to the frame's time; the epsilon keeps float drift from
    // dropping a step that is exactly due.
    const double due = (m_time - m_fixedTime) / m_fixedDeltaTime;
    return std::max(0, static_cast<int>(std::floor(due + 1e-9)));
}

void Clock::RestartAsFirstFrame() {
    m_frameCount = 1;
    m_unscaledTime = m_unscaledDeltaTime;
    m_time = m_deltaTime;
    m_fixedTime = std::floor(m_deltaTime / m_fixedDeltaTime + 1e-9) * m_fixedDeltaTime;
    m_levelLoadTime = 0.0;
    m_start =
        std::chrono::steady_clock::now() - std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                               std::chrono::duration<double>(m_unscaledDeltaTime));
}

void Clock::BeginFixedStep() {
    m_fixedTime += m_fixedDeltaTime;
    m_inFixedStep = true;
}

void Clock::EndFixedStep() {
    m_inFixedStep = false;
}

}  // namespace sky
