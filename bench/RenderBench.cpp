// Frame rate of the windowed front end on a busy scene (30 characters of primitives, 500 loot
// objects, a full interface) against an empty frame at 1280x720, both drawn in the same run and
// interleaved, so their ratio means the same on any machine. The "gameplay" cases draw the match's
// island: from the free camera's place above the coast (the aircraft's view), and the same busy
// moment on the ground at a landing area. Needs a display: run it under Xvfb
// (`xvfb-run -s "-screen 0 1280x720x24" build/bin/skydrop-bench --benchmark_filter=Render`) to measure
// Mesa's software OpenGL.

#ifdef SKYDROP_HAVE_RENDER

#include <chrono>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "content/ContentRegistry.h"
#include "content/island/IslandBuilder.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/GlWindow.h"

namespace {

constexpr double kFrameTime = 1.0 / 60.0;
constexpr int kWarmUpFrames = 5;

struct Client {
    std::unique_ptr<sky::App> app;
    std::unique_ptr<sky::FrontEnd> front;

    explicit Client(const std::string& scene, const bool highView = false) {
        sky::App::Options options;
        options.name = scene;
        options.consoleLog = false;
        options.seed = 7;
        app = std::make_unique<sky::App>(options);
        content::RegisterAll(*app);
        {
            const sky::App::Scope scope(*app);
            app->scenes().LoadSceneNow(scene);
            if (highView) {
                // The island alone from the aircraft's height, looking ahead and down: the match's own
                // cameras off, the free camera on.
                for (sky::Camera* camera : sky::GameObject::FindObjectsOfType<sky::Camera>(true)) {
                    camera->SetEnabled(camera->gameObject().name() == "Free Camera");
                }
                sky::GameObject* freeCamera = sky::GameObject::Find("Free Camera");
                const sky::Vector3 jump =
                    sky::GameObject::Find(content::island_names::kSpawn1)->transform().position();
                freeCamera->transform().SetPosition(jump + sky::Vector3{-300.0f, 0.0f, -300.0f});
                freeCamera->transform().SetRotation(sky::Quat::Euler(40.0f, 45.0f, 0.0f));
            }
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

// The island against an empty frame; range(0) 1 seen from the aircraft's height, 0 the busy moment
// on the ground.
void BM_RenderGameplayVsEmptyFrame(benchmark::State& state) {
    if (!sky::GlWindow::DisplayAvailable()) {
        state.SkipWithError("no display: run under Xvfb (xvfb-run)");
        return;
    }
    const bool high = state.range(0) == 1;
    Client gameplay(high ? "gameplay" : "GameplayBench", high);
    Client empty("EmptyBench");
    double gameplaySeconds = 0.0;
    double emptySeconds = 0.0;
    for (auto _ : state) {
        gameplaySeconds += gameplay.TimedFrame();
        emptySeconds += empty.TimedFrame();
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["gameplay_ms"] = 1000.0 * gameplaySeconds / frames;
    state.counters["gameplay_fps"] = frames / gameplaySeconds;
    state.counters["empty_fps"] = frames / emptySeconds;
    state.counters["gameplay_to_empty"] = gameplaySeconds / emptySeconds;
    const sky::SceneCounts& counts = gameplay.front->lastScene();
    state.counters["draw_calls"] = counts.drawCalls;
    state.counters["shadow_calls"] = counts.shadowDrawCalls;
    state.counters["drawn"] = counts.culling.visible;
    state.counters["culled"] = counts.culling.outsideFrustum + counts.culling.beyondDistance;
}

BENCHMARK(BM_RenderGameplayVsEmptyFrame)
    ->Name("Render/GameplayVsEmpty1280x720")
    ->ArgName("aircraft")
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);

}  // namespace

#endif
