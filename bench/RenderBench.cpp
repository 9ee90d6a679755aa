// Frame rate of the windowed front end on a busy scene (30 characters of primitives, 500 loot
// objects, a full interface) against an empty frame at 1280x720, both drawn in the same run and
// interleaved, so their ratio means the same on any machine. Needs a display: run it under Xvfb
// (`xvfb-run -s "-screen 0 1280x720x24" build/bin/skydrop-bench --benchmark_filter=Render`) to measure
// Mesa's software OpenGL.

#ifdef SKYDROP_HAVE_RENDER

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "content/ContentRegistry.h"
#include "platform/engine/App.h"
#include "platform/engine/SceneManager.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/GlWindow.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kWarmUpFrames = 5;

struct Client {
    std::unique_ptr<sky::App> app;
    std::unique_ptr<sky::FrontEnd> front;

    explicit Client(const std::string& scene) {
        sky::App::Options options;
        options.name = scene;
        options.consoleLog = false;
        options.seed = 7;
        app = std::make_unique<sky::App>(options);
        content::RegisterAll(*app);
        {
            const sky::App::Scope scope(*app);
            app->scenes().LoadSceneNow(scene);
        }
        sky::FrontEnd::Options frontOptions;
        frontOptions.window.width = 1280;
        frontOptions.window.height = 720;
        frontOptions.window.vsync = false;
        frontOptions.window.title = "Skydrop bench " + scene;
        frontOptions.sound = false;
        frontOptions.announce = false;
        front = std::make_unique<sky::FrontEnd>(*app, frontOptions);
        for (int i = 0; i < kWarmUpFrames; ++i) {
            front->Frame(kFrameTime);
        }
    }
    ~Client() { front.reset(); }

    double TimedFrame() {
        const auto start = std::chrono::steady_clock::now();
        front->Frame(kFrameTime);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
};

void BM_RenderBusyVsEmptyFrame(benchmark::State& state) {
    if (!sky::GlWindow::DisplayAvailable()) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run)");
        return;
    }
    Client busy("RenderBench");
    Client empty("EmptyBench");
    double busySeconds = 0.0;
    double emptySeconds = 0.0;
    for (auto _ : state) {
        busySeconds += busy.TimedFrame();
        emptySeconds += empty.TimedFrame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["busy_fps"] = frames / busySeconds;
    state.counters["empty_fps"] = frames / emptySeconds;
    // How many empty frames one busy frame costs.
    state.counters["busy_to_empty"] = busySeconds / emptySeconds;
}

BENCHMARK(BM_RenderBusyVsEmptyFrame)
    ->Name("Render/BusyVsEmpty1280x720")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(60);

}  // namespace

#endif
