// What loading "gameplay" costs headless: building the island from its layout (terrain, buildings,
// props, colliders, markers) and cutting its tiled navigation mesh from the static colliders, each
// timed on its own in the same run, against an empty scene's load as the floor.

#include <chrono>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "content/island/IslandBuilder.h"
#include "content/island/IslandLayout.h"
#include "platform/engine/App.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/navigation/NavMeshWorld.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace {

double Seconds(const std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void BM_IslandLoad(benchmark::State& state) {
    sky::App::Options options;
    options.name = "island-bench";
    options.consoleLog = false;
    sky::App app(options);
    const sky::App::Scope scope(app);
    const content::IslandLayout layout = content::IslandLayout::LoadDefault();
    app.scenes().Register("island", 0, [&layout] { content::IslandBuilder(layout).Build(); });
    app.scenes().Register("empty", 1, [] {});
    double build = 0.0;
    double navigation = 0.0;
    double empty = 0.0;
    int polygons = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        app.scenes().LoadSceneNow("island");
        build += Seconds(start);
        start = std::chrono::steady_clock::now();
        std::vector<sky::Vector3> vertices;
        std::vector<int> indices;
        app.Service<sky::PhysicsWorld>().CollectStaticGeometry(vertices, indices);
        const sky::NavBuildResult result =
            app.Service<sky::NavMeshWorld>().Build(vertices, indices, content::IslandNavigationSettings());
        navigation += Seconds(start);
        polygons = result.polygonCount;
        start = std::chrono::steady_clock::now();
        app.scenes().LoadSceneNow("empty");
        empty += Seconds(start);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["island_ms"] = 1000.0 * build / runs;
    state.counters["navmesh_ms"] = 1000.0 * navigation / runs;
    state.counters["empty_load_ms"] = 1000.0 * empty / runs;
    state.counters["nav_polygons"] = polygons;
}

BENCHMARK(BM_IslandLoad)->Name("Island/BuildAndNavigation")->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
