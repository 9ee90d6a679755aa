/*
 * Drives an App frame by frame: the run loops all go through Step, and once a frame runner returns
 * false m_stopped stays set, so later calls run no frame.
 */
#include "platform/engine/HeadlessDriver.h"

#include <cmath>

#include "platform/engine/App.h"

namespace sky {

HeadlessDriver::HeadlessDriver(App& app, double frameTime) : m_app(app), m_frameTime(frameTime) {}

void HeadlessDriver::Step() {
    if (m_stopped) {
        return;
    }
    if (m_frame) {
        m_stopped = !m_frame(m_frameTime);
    } else {
        m_app.Step(m_frameTime);
    }
    ++m_framesRun;
}

bool HeadlessDriver::Ended() const {
    return m_stopped || m_app.quitRequested();
}

void HeadlessDriver::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count && !Ended(); ++i) {
        Step();
    }
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames && !Ended(); ++i) {
        Step();
        const App::Scope scope(m_app);
        if (done()) {
            return true;
        }
    }
    return false;
}

void HeadlessDriver::RunSeconds(double seconds) {
    // The 1e-9 absorbs division rounding, so a whole number of frames is not rounded up by one: at
    // 1/60, 0.5 s gives 30 frames and 0.51 s (30.6) gives 31.
    const auto frames = static_cast<std::int64_t>(std::ceil(seconds / m_frameTime - 1e-9));
    RunFrames(frames);
}

}  // namespace sky
