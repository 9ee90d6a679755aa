#include "platform/engine/HeadlessDriver.h"

#include <cmath>

#include "platform/engine/App.h"

namespace sky {

HeadlessDriver::HeadlessDriver(App& app, double frameTime) : m_app(app), m_frameTime(frameTime) {}

void HeadlessDriver::Step() {
    m_app.Step(m_frameTime);
    ++m_framesRun;
}

void HeadlessDriver::RunFrames(std::int64_t count) {
    for (std::int64_t i = 0; i < count && !m_app.quitRequested(); ++i) {
        Step();
    }
}

bool HeadlessDriver::RunUntil(const std::function<bool()>& done, std::int64_t maxFrames) {
    for (std::int64_t i = 0; i < maxFrames && !m_app.quitRequested(); ++i) {
        Step();
        const App::Scope scope(m_app);
        if (done()) {
            return true;
        }
    }
    return false;
}

void HeadlessDriver::RunSeconds(double seconds) {
    const auto frames = static_cast<std::int64_t>(std::ceil(seconds / m_frameTime - 1e-9));
    RunFrames(frames);
}

}  // namespace sky
