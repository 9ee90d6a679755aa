// Frame cost of the game's dispatcher (zk_UpdateManager driving zk_PulseBehaviour) and of the engine's
// own per-frame calls, each set against a floor: a plain loop making the same virtual calls on the same
// objects. Both sides of a pair run in one process, interleaved, so their ratio means the same on any
// machine; the absolute times do not.

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <benchmark/benchmark.h>
#include <fmt/core.h>

#include "core/zk_PulseBehaviour.h"
#include "core/zk_UpdateManager.h"
#include "platform/engine/App.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace {

constexpr int kBehaviourCount = 2000;
constexpr double kFrameTime = 1.0 / 60.0;
constexpr float kArenaHalfSize = 400.0f;
// Frames run after building a scene so that every Start has run and the dispatcher is live.
constexpr int kWarmUpFrames = 3;
constexpr double kRatioGoal = 1.5;

constexpr const char* kPulseDispatched = "PulseDispatch/zk_UpdateManager";
constexpr const char* kPulseFloor = "PulseDispatch/floor";
constexpr const char* kEngineDispatched = "EngineDispatch/World";
constexpr const char* kEngineFloor = "EngineDispatch/floor";

// ---------------------------------------------------------------------------------------------------
// The per-object work, shared by every behaviour of both families so the pairs compare dispatch only.

struct Motion {
    sky::Vector3 velocity{0.0f};
    float travelled = 0.0f;
    std::int64_t calls = 0;
};

// A spread of speeds and headings that does not depend on any random generator.
Motion MakeMotion(int index) {
    const float angle = static_cast<float>(index) * 2.399963f;  // the golden angle: no two alike
    const float speed = 2.0f + static_cast<float>(index % 7);
    Motion motion;
    motion.velocity = {std::cos(angle) * speed, static_cast<float>(index % 3) - 1.0f,
                       std::sin(angle) * speed};
    return motion;
}

void Move(sky::Transform& transform, Motion& motion) {
    transform.SetLocalPosition(transform.localPosition() + motion.velocity * sky::Time::deltaTime());
    ++motion.calls;
}

// The odometer a stamina or trail system would read, advanced per fixed step.
void Meter(Motion& motion) {
    motion.travelled += glm::length(motion.velocity) * sky::Time::fixedDeltaTime();
    ++motion.calls;
}

// An object leaving the arena comes back in on the other side, so positions stay bounded however long
// the benchmark runs.
void Wrap(sky::Transform& transform, Motion& motion) {
    sky::Vector3 position = transform.localPosition();
    for (int axis = 0; axis < 3; ++axis) {
        if (position[axis] > kArenaHalfSize) {
            position[axis] -= 2.0f * kArenaHalfSize;
        } else if (position[axis] < -kArenaHalfSize) {
            position[axis] += 2.0f * kArenaHalfSize;
        }
    }
    transform.SetLocalPosition(position);
    ++motion.calls;
}

// ---------------------------------------------------------------------------------------------------
// The two families: the game's dispatched behaviours and plain engine behaviours, each with a share that
// also works per fixed step or after the frame, as a real scene has.

class PulseMover : public zk_PulseBehaviour {
public:
    Motion motion;
    void OnUpdate() override { Move(transform(), motion); }
};

class PulseMeteredMover final : public PulseMover {
public:
    void OnFixedUpdate() override { Meter(motion); }
};

class PulseWrappedMover final : public PulseMover {
public:
    void OnLateUpdate() override { Wrap(transform(), motion); }
};

class EngineMover : public sky::Behaviour {
public:
    Motion motion;
    void Update() override { Move(transform(), motion); }
};

class EngineMeteredMover final : public EngineMover {
public:
    void FixedUpdate() override { Meter(motion); }
};

class EngineWrappedMover final : public EngineMover {
public:
    void LateUpdate() override { Wrap(transform(), motion); }
};

enum class Role { Move, MoveAndMeter, MoveAndWrap };

// Seven in ten only move, two in ten also meter per fixed step, one in ten also wraps after the frame;
// the roles are interleaved, so consecutive calls go to different classes as in a built scene.
Role RoleOf(int index) {
    const int slot = index % 10;
    if (slot < 2) {
        return Role::MoveAndMeter;
    }
    return slot == 2 ? Role::MoveAndWrap : Role::Move;
}

// The fixed steps a frame owes, by the engine clock's rule, for floor loops that have no clock.
class FixedStepCounter {
public:
    explicit FixedStepCounter(double fixedStep) : m_fixedStep(fixedStep) {}

    int BeginFrame() {
        m_time += kFrameTime;
        const double due = (m_time - m_fixedTime) / m_fixedStep;
        const int steps = std::max(0, static_cast<int>(std::floor(due + 1e-9)));
        m_fixedTime += steps * m_fixedStep;
        return steps;
    }

private:
    double m_fixedStep;
    double m_time = 0.0;
    double m_fixedTime = 0.0;
};

sky::App::Options QuietOptions(std::string name) {
    sky::App::Options options;
    options.name = std::move(name);
    options.consoleLog = false;
    return options;
}

// The calls the floor makes each frame: lists of base pointers to the scene's own behaviours.
template <class Base>
struct FloorLists {
    std::vector<Base*> update;
    std::vector<Base*> fixed;
    std::vector<Base*> late;
};

// One App holding kBehaviourCount behaviours of one family, each on its own object.
class Scene {
public:
    explicit Scene(const std::string& name) : m_app(QuietOptions(name)) {}
    virtual ~Scene() = default;
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    Scene(Scene&&) = delete;
    Scene& operator=(Scene&&) = delete;

    sky::App& app() { return m_app; }

    void Step() { m_app.Step(kFrameTime); }

    // Calls received by all behaviours so far.
    std::int64_t TotalCalls() const {
        std::int64_t total = 0;
        for (const Motion* motion : m_motions) {
            total += motion->calls;
        }
        return total;
    }

protected:
    void Track(const Motion& motion) { m_motions.push_back(&motion); }
    void WarmUp() {
        for (int i = 0; i < kWarmUpFrames; ++i) {
            Step();
        }
    }

private:
    sky::App m_app;
    std::vector<const Motion*> m_motions;
};

class PulseScene final : public Scene {
public:
    PulseScene() : Scene("pulse-bench") {
        const sky::App::Scope scope(app());
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        for (int i = 0; i < kBehaviourCount; ++i) {
            Add(sky::GameObject::Create(fmt::format("Mover {}", i)), i);
        }
        WarmUp();
        m_fixedStep = sky::Time::fixedDeltaTime();
    }

    const FloorLists<zk_PulseBehaviour>& floor() const { return m_floor; }
    double fixedStep() const { return m_fixedStep; }

    // What the dispatcher holds; a short list means the benchmark would measure less than it claims.
    int dispatchedCount() {
        const sky::App::Scope scope(app());
        const zk_UpdateManager* manager = zk_UpdateManager::instance();
        return manager == nullptr ? 0 : manager->regularUpdateArrayCount;
    }

private:
    void Add(sky::GameObject& object, int index) {
        PulseMover* mover = nullptr;
        switch (RoleOf(index)) {
            case Role::Move:
                mover = &object.AddComponent<PulseMover>();
                break;
            case Role::MoveAndMeter:
                mover = &object.AddComponent<PulseMeteredMover>();
                m_floor.fixed.push_back(mover);
                break;
            case Role::MoveAndWrap:
                mover = &object.AddComponent<PulseWrappedMover>();
                m_floor.late.push_back(mover);
                break;
        }
        mover->motion = MakeMotion(index);
        m_floor.update.push_back(mover);
        Track(mover->motion);
    }

    FloorLists<zk_PulseBehaviour> m_floor;
    double m_fixedStep = 0.02;
};

class EngineScene final : public Scene {
public:
    EngineScene() : Scene("engine-bench") {
        const sky::App::Scope scope(app());
        for (int i = 0; i < kBehaviourCount; ++i) {
            Add(sky::GameObject::Create(fmt::format("Mover {}", i)), i);
        }
        WarmUp();
        m_fixedStep = sky::Time::fixedDeltaTime();
    }

    const FloorLists<sky::Behaviour>& floor() const { return m_floor; }
    double fixedStep() const { return m_fixedStep; }

private:
    void Add(sky::GameObject& object, int index) {
        EngineMover* mover = nullptr;
        switch (RoleOf(index)) {
            case Role::Move:
                mover = &object.AddComponent<EngineMover>();
                break;
            case Role::MoveAndMeter:
                mover = &object.AddComponent<EngineMeteredMover>();
                m_floor.fixed.push_back(mover);
                break;
            case Role::MoveAndWrap:
                mover = &object.AddComponent<EngineWrappedMover>();
                m_floor.late.push_back(mover);
                break;
        }
        mover->motion = MakeMotion(index);
        m_floor.update.push_back(mover);
        Track(mover->motion);
    }

    FloorLists<sky::Behaviour> m_floor;
    double m_fixedStep = 0.02;
};

// ---------------------------------------------------------------------------------------------------
// The floors: the frame's calls in the engine's order (fixed steps, frame, after-frame), nothing else.

void PulseFloorFrame(const FloorLists<zk_PulseBehaviour>& lists, FixedStepCounter& steps) {
    for (int step = steps.BeginFrame(); step > 0; --step) {
        for (zk_PulseBehaviour* b : lists.fixed) {
            b->OnFixedUpdate();
        }
    }
    for (zk_PulseBehaviour* b : lists.update) {
        b->OnUpdate();
    }
    for (zk_PulseBehaviour* b : lists.late) {
        b->OnLateUpdate();
    }
}

void EngineFloorFrame(const FloorLists<sky::Behaviour>& lists, FixedStepCounter& steps) {
    for (int step = steps.BeginFrame(); step > 0; --step) {
        for (sky::Behaviour* b : lists.fixed) {
            b->FixedUpdate();
        }
    }
    for (sky::Behaviour* b : lists.update) {
        b->Update();
    }
    for (sky::Behaviour* b : lists.late) {
        b->LateUpdate();
    }
}

// Counters every benchmark reports: the frame's cost per behaviour, and the calls a frame made, which
// must agree between a dispatched run and its floor for the comparison to hold.
void Report(benchmark::State& state, const Scene& scene, std::int64_t callsBefore) {
    const auto frames = static_cast<double>(state.iterations());
    state.counters["per_behaviour"] = benchmark::Counter(
        kBehaviourCount, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["calls_per_frame"] = static_cast<double>(scene.TotalCalls() - callsBefore) / frames;
}

void RunDispatched(benchmark::State& state, Scene& scene) {
    const std::int64_t before = scene.TotalCalls();
    for (auto _ : state) {
        scene.Step();
    }
    Report(state, scene, before);
}

// The floors read the clock through the same statics as the dispatched runs, so the App is current.
void RunPulseFloor(benchmark::State& state, PulseScene& scene) {
    const sky::App::Scope scope(scene.app());
    FixedStepCounter steps(scene.fixedStep());
    const std::int64_t before = scene.TotalCalls();
    for (auto _ : state) {
        PulseFloorFrame(scene.floor(), steps);
    }
    Report(state, scene, before);
}

void RunEngineFloor(benchmark::State& state, EngineScene& scene) {
    const sky::App::Scope scope(scene.app());
    FixedStepCounter steps(scene.fixedStep());
    const std::int64_t before = scene.TotalCalls();
    for (auto _ : state) {
        EngineFloorFrame(scene.floor(), steps);
    }
    Report(state, scene, before);
}

// ---------------------------------------------------------------------------------------------------
// Reporting

// Shows what the console reporter shows (only the aggregates when a benchmark repeats) and keeps every
// repetition's CPU time per frame for the ratios.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    explicit RatioReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        std::vector<Run> shown;
        for (const Run& run : runs) {
            Keep(run);
            if (run.run_type == Run::RT_Aggregate || run.repetitions <= 1) {
                shown.push_back(run);
            }
        }
        if (!shown.empty()) {
            ConsoleReporter::ReportRuns(shown);
        }
    }

    // Median CPU seconds per frame; none when the benchmark did not run or failed.
    std::optional<double> SecondsPerFrame(const std::string& name) const {
        const auto samples = m_samples.find(name);
        if (samples != m_samples.end() && !samples->second.empty()) {
            return Median(samples->second);
        }
        const auto median = m_medians.find(name);
        if (median != m_medians.end()) {
            return median->second;
        }
        return std::nullopt;
    }

    std::optional<double> CallsPerFrame(const std::string& name) const {
        const auto calls = m_callsPerFrame.find(name);
        return calls == m_callsPerFrame.end() ? std::nullopt : std::optional<double>(calls->second);
    }

private:
    static double Seconds(const Run& run) {
        return run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }

    static double Median(std::vector<double> values) {
        std::sort(values.begin(), values.end());
        const size_t middle = values.size() / 2;
        return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
    }

    // Iteration runs are the data; a median aggregate stands in when only aggregates are reported.
    void Keep(const Run& run) {
        if (run.error_occurred) {
            return;
        }
        const std::string& name = run.run_name.function_name;
        if (run.run_type == Run::RT_Iteration) {
            m_samples[name].push_back(Seconds(run));
            if (const auto calls = run.counters.find("calls_per_frame"); calls != run.counters.end()) {
                m_callsPerFrame[name] = calls->second.value;
            }
        } else if (run.aggregate_name == "median") {
            m_medians[name] = Seconds(run);
        }
    }

    std::map<std::string, std::vector<double>> m_samples;
    std::map<std::string, double> m_medians;
    std::map<std::string, double> m_callsPerFrame;
};

void PrintRatio(const RatioReporter& reporter, std::string_view label, const char* dispatched,
                const char* floor, bool withGoal) {
    const std::optional<double> top = reporter.SecondsPerFrame(dispatched);
    const std::optional<double> bottom = reporter.SecondsPerFrame(floor);
    if (!top || !bottom || *bottom <= 0.0) {
        fmt::print("{}: not measured (run both {} and {})\n", label, dispatched, floor);
        return;
    }
    const double ratio = *top / *bottom;
    const double perBehaviour = 1e9 / kBehaviourCount;
    fmt::print("{}: {:.2f}{}  [{:.1f} ns vs {:.1f} ns per behaviour per frame]\n", label, ratio,
               withGoal ? fmt::format(" (goal < {:.1f})", kRatioGoal) : std::string(), *top * perBehaviour,
               *bottom * perBehaviour);
    // Both sides must have done the same work, or the ratio compares different things.
    const std::optional<double> topCalls = reporter.CallsPerFrame(dispatched);
    const std::optional<double> bottomCalls = reporter.CallsPerFrame(floor);
    if (topCalls && bottomCalls && std::abs(*topCalls - *bottomCalls) > 0.01 * *bottomCalls) {
        fmt::print("  warning: the two sides made different calls ({:.1f} vs {:.1f} per frame)\n", *topCalls,
                   *bottomCalls);
    }
}

bool HasFlag(int argc, char** argv, std::string_view flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(flag)) {
            return true;
        }
    }
    return false;
}

// Repetitions in shuffled order by default, so drift in the machine's speed falls on both sides of a
// pair alike; flags on the command line override these.
std::vector<std::string> Arguments(int argc, char** argv) {
    std::vector<std::string> args(argv, argv + argc);
    if (!HasFlag(argc, argv, "--benchmark_repetitions")) {
        args.emplace_back("--benchmark_repetitions=5");
    }
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving")) {
        args.emplace_back("--benchmark_enable_random_interleaving=true");
    }
    return args;
}

}  // namespace

int main(int argc, char** argv) {
    PulseScene pulse;
    EngineScene engine;
    if (pulse.dispatchedCount() != kBehaviourCount) {
        fmt::print(stderr, "the dispatcher holds {} behaviours, not {}\n", pulse.dispatchedCount(),
                   kBehaviourCount);
        return 1;
    }

    benchmark::RegisterBenchmark(kPulseDispatched, [&](benchmark::State& s) {
        RunDispatched(s, pulse);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kPulseFloor, [&](benchmark::State& s) {
        RunPulseFloor(s, pulse);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kEngineDispatched, [&](benchmark::State& s) {
        RunDispatched(s, engine);
    })->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(kEngineFloor, [&](benchmark::State& s) {
        RunEngineFloor(s, engine);
    })->Unit(benchmark::kMicrosecond);

    std::vector<std::string> args = Arguments(argc, argv);
    std::vector<char*> pointers;
    pointers.reserve(args.size());
    for (std::string& arg : args) {
        pointers.push_back(arg.data());
    }
    int count = static_cast<int>(pointers.size());
    benchmark::Initialize(&count, pointers.data());
    if (benchmark::ReportUnrecognizedArguments(count, pointers.data())) {
        return 1;
    }

    const bool colour = isatty(STDOUT_FILENO) != 0;
    RatioReporter reporter(colour ? benchmark::ConsoleReporter::OO_ColorTabular
                                  : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    fmt::print("\n");
    PrintRatio(reporter, "dispatch ratio to floor", kPulseDispatched, kPulseFloor, true);
    PrintRatio(reporter, "engine dispatch ratio to floor", kEngineDispatched, kEngineFloor, false);
    return 0;
}
