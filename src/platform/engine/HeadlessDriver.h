#pragma once

#include <cstdint>
#include <functional>

namespace sky {

class App;

// Steps an App with a fixed frame time, as fast as the CPU allows: tests, the simulator and the
// headless game. Nothing here reads the wall clock, so a run is reproducible.
class HeadlessDriver {
public:
    static constexpr double kDefaultFrameTime = 1.0 / 60.0;

    explicit HeadlessDriver(App& app, double frameTime = kDefaultFrameTime);

    double frameTime() const { return m_frameTime; }
    void SetFrameTime(double seconds) { m_frameTime = seconds; }

    // Runs each frame through `frame` instead of stepping the App alone: a window steps, draws and
    // presents it, so a script plays in front of a person. `frame` returns false when the run must
    // end (the window closed); the driver then steps no more frames.
    void SetFrameRunner(std::function<bool(double frameSeconds)> frame) { m_frame = std::move(frame); }
    bool stopped() const { return m_stopped; }

    // Runs one frame.
    void Step();
    // Runs `count` frames, or fewer when the game asks to quit.
    void RunFrames(std::int64_t count);
    // Runs frames until `done` holds after a frame; false when `maxFrames` pass first.
    bool RunUntil(const std::function<bool()>& done, std::int64_t maxFrames);
    // Runs frames covering at least `seconds` of unscaled time.
    void RunSeconds(double seconds);

    std::int64_t framesRun() const { return m_framesRun; }

private:
    bool Ended() const;

    App& m_app;
    double m_frameTime;
    std::function<bool(double)> m_frame;
    bool m_stopped = false;
    std::int64_t m_framesRun = 0;
};

}  // namespace sky
