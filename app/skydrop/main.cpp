// skydrop: the game client. With a display it opens the game's window; headless runs step the game
// with a fixed frame time as fast as the CPU allows, optionally driven by an automation script. Both
// can dump the App's state at exit.

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <random>
#include <string>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "SimMatchStep.h"
#include "content/ContentRegistry.h"
#include "match/ReplayDirector.h"
#include "platform/embedded/EmbeddedServer.h"
#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Settings.h"
#include "platform/engine/StateDump.h"
#include "platform/engine/World.h"
#include "platform/engine/os/SystemUrlOpener.h"
#include "platform/relay/RelayReplayConnection.h"
#ifdef SKYDROP_WINDOWED
#include "platform/adsdk/MobileAds.h"
#include "platform/render/FrontEnd.h"
#include "platform/render/GlWindow.h"
#endif

namespace {

struct Options {
    bool headless = false;
    bool window = false;
    long long frames = -1;
    double frameTime = sky::HeadlessDriver::kDefaultFrameTime;
    std::string store;
    std::string settings;
    std::string script;
    std::string dump;
    std::string replay;
    double seek = -1.0;
    std::string scene;
    unsigned int seed = 1;
    bool seedGiven = false;
    bool quiet = false;
    // The window.
    std::string screenshot;
    bool stats = false;
    bool touch = false;
    bool noSound = false;
    bool fullScreen = false;
    bool noVsync = false;
    int width = 1280;
    int height = 720;
    bool frameTimeGiven = false;
};

// A headless run with nothing else to do steps this many frames.
constexpr long long kDefaultHeadlessFrames = 600;

std::filesystem::path DefaultSettingsPath(const std::filesystem::path& store) {
    return store.parent_path() / "settings.json";
}

bool HasDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

// Why the options cannot run, or empty. A settings file named on the command line must be there; only
// the default one beside the store may be absent.
std::string CheckOptions(const Options& options, const bool framesGiven) {
    if (framesGiven && options.frames < 0) {
        return fmt::format("--frames must be 0 or more, not {}", options.frames);
    }
    if (!(options.frameTime > 0.0) || !std::isfinite(options.frameTime)) {
        return fmt::format("--frame-time must be a positive number of seconds, not {}", options.frameTime);
    }
    if (options.window && (options.headless || options.script.empty())) {
        return options.headless ? "--window and --headless exclude each other"
                                : "--window plays a --script in the window; name the script";
    }
    if (options.seek >= 0.0 && options.replay.empty()) {
        return "--seek needs a --replay";
    }
    if (!options.settings.empty()) {
        std::error_code error;
        if (!std::filesystem::is_regular_file(options.settings, error)) {
            return fmt::format("no settings file {}", options.settings);
        }
    }
    return {};
}

// A replay watches a recording instead of playing: it starts on its own waiting scene and its director
// takes the client into the recorded room. False, with the reason printed, when the file is unusable.
bool StartReplay(sky::App& app, const Options& options) {
    std::string error;
    auto replay = sky::RelayReplayConnection::Open(options.replay, error);
    if (!replay) {
        std::fprintf(stderr, "skydrop: %s\n", error.c_str());
        return false;
    }
    std::printf("skydrop: replaying room \"%s\" (game version %s), %.0f s of play\n",
                replay->header().roomName.c_str(), replay->header().gameVersion.c_str(), replay->duration());
    ReplayDirector& director = ReplayDirector::Start(app, std::move(replay));
    if (options.seek >= 0.0) {
        const sky::App::Scope scope(app);
        director.Seek(options.seek);
    }
    return true;
}

// Headless, a replay plays at its fastest pace to its end, then the match settles for a few seconds.
void RunReplayToEnd(sky::App& app, sky::HeadlessDriver& driver) {
    ReplayDirector* director = nullptr;
    {
        const sky::App::Scope scope(app);
        director = ReplayDirector::Current();
        director->SetSpeed(8.0);
    }
    driver.RunUntil([director] { return director->finished(); }, 2'000'000);
    driver.RunSeconds(3.0);
    const sky::App::Scope scope(app);
    std::printf("skydrop: replay ended at %.1f s of %.1f s%s%s\n", director->elapsed(), director->duration(),
                director->error().empty() ? "" : "; ", director->error().c_str());
}

int RunHeadless(const Options& options) {
    // With nothing to do and no display, a run walks the shipped autoplay script on a fresh in-memory
    // store (so every walk starts from a first start), unless a store is named.
    const bool autoplay = options.script.empty() && options.frames < 0 && options.scene.empty() &&
                          options.replay.empty() && !HasDisplay();
    const std::filesystem::path storePath =
        options.store.empty() ? sky::PersistentStore::DefaultPath() : std::filesystem::path(options.store);
    sky::App::Options appOptions;
    appOptions.storePath = autoplay && options.store.empty() ? std::filesystem::path() : storePath;
    appOptions.settingsPath =
        options.settings.empty() ? DefaultSettingsPath(storePath) : std::filesystem::path(options.settings);
    appOptions.seed = options.seed;
    appOptions.consoleLog = !options.quiet;
    sky::App app(appOptions);
    content::RegisterAll(app);
    if (HasDisplay()) {
        sky::SystemUrlOpener::Install(app);
    }
    const std::string script =
        autoplay ? (app.contentRoot() / content::AutoplayScript()).string() : options.script;

    if (!options.replay.empty() && !StartReplay(app, options)) {
        return 2;
    }
    const std::string scene = !options.replay.empty() ? std::string(content::ReplayScene())
                              : options.scene.empty() ? content::FirstScene()
                                                      : options.scene;
    {
        const sky::App::Scope scope(app);
        if (!app.scenes().LoadSceneNow(scene)) {
            std::fprintf(stderr, "skydrop: no scene named \"%s\"\n", scene.c_str());
            return 2;
        }
    }
    std::printf("skydrop: headless, store %s, scene \"%s\", frame time %.4f s\n",
                appOptions.storePath.empty() ? "(memory)" : storePath.c_str(), scene.c_str(),
                options.frameTime);
    // Seen at once by whoever watches the output, even through a pipe or a file.
    std::fflush(stdout);

    sky::HeadlessDriver driver(app, options.frameTime);
    // The same script runs in the window and headless; without a window there is nothing to capture.
    sky::ScriptRunner::RegisterStep("screenshot",
                                    [](sky::ScriptContext&, const nlohmann::json&) { return std::string(); });
    int status = 0;
    if (!options.replay.empty() && script.empty()) {
        RunReplayToEnd(app, driver);
    } else if (!script.empty()) {
        const sky::ScriptResult result = sky::ScriptRunner::RunFile(app, driver, script);
        if (!result.ok) {
            std::fprintf(stderr, "skydrop: script %s failed at step %d: %s\n", script.c_str(), result.step,
                         result.reason.c_str());
            status = 1;
        } else {
            std::printf("skydrop: script %s passed (%d steps)\n", script.c_str(), result.stepsRun);
        }
    } else {
        driver.RunFrames(options.frames >= 0 ? options.frames : kDefaultHeadlessFrames);
    }

    {
        const sky::App::Scope scope(app);
        std::printf("skydrop: stepped %lld frames, %.2f s of game time; scene \"%s\" holds %zu objects\n",
                    static_cast<long long>(driver.framesRun()), static_cast<double>(app.clock().time()),
                    app.scenes().activeSceneName().c_str(), app.world().objects().size());
    }
    if (!options.dump.empty()) {
        sky::StateDump::WriteFile(app, options.dump);
        std::printf("skydrop: state written to %s\n", options.dump.c_str());
    }
    return status;
}

#ifdef SKYDROP_WINDOWED
// Play in the window draws its random numbers (guest names, room names, matchmaking) from a fresh seed
// each time, so two players never start as the same guest. A run that is meant to be repeated keeps the
// fixed one: a given --seed, or a screenshot of fixed frames.
unsigned int WindowSeed(const Options& options) {
    if (options.seedGiven || !options.screenshot.empty()) {
        return options.seed;
    }
    return std::random_device{}();
}

// The full-screen ad on show covers the window; a tap closes it once the ad allows.
void ShowAdOverlay(sky::App& app, sky::FrontEnd& frontEnd) {
    sky::adsdk::MobileAds* ads = app.FindService<sky::adsdk::MobileAds>();
    sky::FullScreenOverlay& overlay = frontEnd.overlay();
    overlay.shown = ads != nullptr && ads->overlay().has_value();
    if (!overlay.shown) {
        return;
    }
    overlay.text = ads->overlayClosable() ? "ADVERTISEMENT\n\nTap to close" : "ADVERTISEMENT";
    overlay.onTap = [ads] { ads->CloseOverlay(); };
}

// A script played in the window: every frame it steps is drawn and presented, at the fixed frame time,
// and its "screenshot" steps ({"do": "screenshot", "path": "shot.png"}) write the next frame as PNG.
int RunScriptInWindow(sky::App& app, sky::FrontEnd& frontEnd, const Options& options) {
    sky::HeadlessDriver driver(app, options.frameTime);
    // A replay's seek catches up without drawing but for every thirtieth frame, which shows its progress.
    const ReplayDirector* director = nullptr;
    {
        const sky::App::Scope scope(app);
        director = ReplayDirector::Current();
    }
    long long steps = 0;
    driver.SetFrameRunner([&frontEnd, &app, director, &steps](double seconds) {
        if (director != nullptr && director->seeking() && ++steps % 30 != 0) {
            app.Step(seconds);
            return !app.quitRequested();
        }
        return frontEnd.Frame(seconds);
    });
    sky::ScriptRunner::RegisterStep(
        "screenshot", [&frontEnd](sky::ScriptContext& context, const nlohmann::json& step) {
            const auto path = step.find("path");
            if (path == step.end() || !path->is_string() || path->get<std::string>().empty()) {
                return std::string("a screenshot step needs a \"path\"");
            }
            frontEnd.CaptureNextFrameTo(path->get<std::string>());
            context.driver.Step();
            return std::string();
        });
    const sky::ScriptResult result = sky::ScriptRunner::RunFile(app, driver, options.script);
    if (!result.ok) {
        std::fprintf(stderr, "skydrop: script %s failed at step %d: %s\n", options.script.c_str(),
                     result.step, result.reason.c_str());
        return 1;
    }
    std::printf("skydrop: script %s passed (%d steps)\n", options.script.c_str(), result.stepsRun);
    return 0;
}

// The settings file's "touchControls": true turns the on-screen controls on; anything else leaves them
// to the command line and the system's touch screen.
bool TouchFromSettings(const sky::Settings& settings) {
    const nlohmann::json& raw = settings.raw();
    if (!raw.is_object()) {
        return false;
    }
    const auto it = raw.find("touchControls");
    return it != raw.end() && it->is_boolean() && it->get<bool>();
}

// A replay in the window: frames at the display's pace, except while a seek catches up. Then the App
// steps by a fixed frame as fast as the CPU allows, without drawing, and the window shows the seek's
// progress four times a second.
long long RunReplayInWindow(sky::App& app, sky::FrontEnd& frontEnd, const Options& options) {
    using SteadyClock = std::chrono::steady_clock;
    constexpr double kSeekFrame = 1.0 / 60.0;
    constexpr auto kShowEvery = std::chrono::milliseconds(250);
    const ReplayDirector* director = nullptr;
    {
        const sky::App::Scope scope(app);
        director = ReplayDirector::Current();
    }
    SteadyClock::time_point last = SteadyClock::now();
    double frameSeconds = kSeekFrame;
    for (;;) {
        double step =
            options.frameTimeGiven || !options.screenshot.empty() ? options.frameTime : frameSeconds;
        if (director->seeking()) {
            const SteadyClock::time_point until = SteadyClock::now() + kShowEvery;
            while (director->seeking() && !app.quitRequested() && SteadyClock::now() < until) {
                app.Step(kSeekFrame);
            }
            step = kSeekFrame;
        }
        if (!frontEnd.Frame(step)) {
            break;
        }
        const SteadyClock::time_point now = SteadyClock::now();
        frameSeconds = std::chrono::duration<double>(now - last).count();
        last = now;
    }
    return frontEnd.framesRun();
}

// A window run: frames at the display's pace until the window closes, the game quits or the frame
// count is reached. Returns -1 when no window can be opened, so the caller can run headless.
int RunWindowed(const Options& options) {
    const std::filesystem::path storePath =
        options.store.empty() ? sky::PersistentStore::DefaultPath() : std::filesystem::path(options.store);
    sky::App::Options appOptions;
    appOptions.storePath = storePath;
    appOptions.settingsPath =
        options.settings.empty() ? DefaultSettingsPath(storePath) : std::filesystem::path(options.settings);
    appOptions.seed = WindowSeed(options);
    appOptions.consoleLog = !options.quiet;
    // Real time is the wall clock's, unless every frame is stepped by a fixed time.
    appOptions.simulatedRealTime =
        options.frameTimeGiven || !options.screenshot.empty() || !options.script.empty();
    sky::App app(appOptions);
    content::RegisterAll(app);
    sky::SystemUrlOpener::Install(app);
    if (!options.replay.empty() && !StartReplay(app, options)) {
        return 2;
    }

    const std::string scene = !options.replay.empty() ? std::string(content::ReplayScene())
                              : options.scene.empty() ? content::FirstScene()
                                                      : options.scene;
    {
        const sky::App::Scope scope(app);
        if (!app.scenes().LoadSceneNow(scene)) {
            std::fprintf(stderr, "skydrop: no scene named \"%s\"\n", scene.c_str());
            return 2;
        }
    }

    sky::FrontEnd::Options frontOptions;
    frontOptions.window.width = options.width;
    frontOptions.window.height = options.height;
    frontOptions.window.fullScreen = options.fullScreen;
    frontOptions.window.vsync = !options.noVsync && options.screenshot.empty();
    frontOptions.frames = options.frames;
    if (appOptions.simulatedRealTime) {
        frontOptions.fixedFrameTime = options.frameTime;
    }
    frontOptions.screenshot = options.screenshot;
    frontOptions.touchControls = options.touch || TouchFromSettings(app.settings());
    frontOptions.sound = !options.noSound;
    std::unique_ptr<sky::FrontEnd> frontEnd;
    try {
        frontEnd = std::make_unique<sky::FrontEnd>(app, frontOptions);
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "skydrop: no window (%s)\n", e.what());
        return -1;
    }
    app.AddFrameEndHook([&app, front = frontEnd.get()] { ShowAdOverlay(app, *front); });
    std::printf("skydrop: window, store %s, scene \"%s\", seed %u\n", storePath.c_str(), scene.c_str(),
                appOptions.seed);
    int status = 0;
    long long frames = 0;
    if (!options.script.empty()) {
        status = RunScriptInWindow(app, *frontEnd, options);
        frames = frontEnd->framesRun();
    } else if (!options.replay.empty()) {
        frames = RunReplayInWindow(app, *frontEnd, options);
    } else {
        frames = frontEnd->Run();
    }
    {
        const sky::App::Scope scope(app);
        std::printf("skydrop: ran %lld frames, %.2f s of game time; scene \"%s\" holds %zu objects\n", frames,
                    static_cast<double>(app.clock().time()), app.scenes().activeSceneName().c_str(),
                    app.world().objects().size());
    }
    if (options.stats) {
        std::printf("skydrop: %s\n", frontEnd->stats().Summary().c_str());
    }
    if (!options.screenshot.empty()) {
        std::printf("skydrop: screenshot written to %s\n", options.screenshot.c_str());
    }
    frontEnd.reset();
    if (!options.dump.empty()) {
        sky::StateDump::WriteFile(app, options.dump);
        std::printf("skydrop: state written to %s\n", options.dump.c_str());
    }
    return status;
}
#endif

}  // namespace

int main(int argc, char** argv) {
    sky::InstallEmbeddedServer();
    sky::sim::RegisterSimMatchStep();
    CLI::App cli{"Skydrop: a multiplayer battle-royale shooter"};
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_flag("--window", options.window, "Play a --script in the window, drawing every frame");
    CLI::Option* frames =
        cli.add_option("--frames", options.frames, "Frames to step (a window runs until closed without it)");
    CLI::Option* frameTime = cli.add_option("--frame-time", options.frameTime,
                                            "Seconds per frame (headless; a window steps by it too)");
    cli.add_option("--store", options.store, "Persistent store file");
    cli.add_option("--settings", options.settings,
                   "Settings file (default: beside the store, may be absent)");
    cli.add_option("--script", options.script, "Automation script (JSON) to run headless")
        ->check(CLI::ExistingFile);
    cli.add_option("--dump", options.dump, "Write the App's state as JSON here at exit");
    cli.add_option("--replay", options.replay,
                   "Watch a recorded match (.skyrec) as a spectator (with --script, the script drives it)")
        ->check(CLI::ExistingFile);
    cli.add_option("--seek", options.seek,
                   "With --replay: start watching this many seconds into the recording")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--scene", options.scene, "Scene to start in");
    CLI::Option* seed =
        cli.add_option("--seed", options.seed,
                       "Seed of the random generator (default: 1, or a fresh one for play in the window)");
    cli.add_flag("--quiet", options.quiet, "Do not echo the log to standard error");
    cli.add_option("--screenshot", options.screenshot, "Write the last frame drawn as PNG (needs a window)");
    cli.add_flag("--stats", options.stats, "Print frame-time percentiles when the window closes");
    cli.add_flag("--touch", options.touch, "Show the on-screen touch controls");
    cli.add_flag("--no-sound", options.noSound, "Keep the window's audio silent");
    cli.add_flag("--fullscreen", options.fullScreen, "Open the window full screen");
    cli.add_flag("--no-vsync", options.noVsync, "Present frames without waiting for the display");
    cli.add_option("--width", options.width, "Window width in pixels")->check(CLI::Range(64, 16384));
    cli.add_option("--height", options.height, "Window height in pixels")->check(CLI::Range(64, 16384));
    CLI11_PARSE(cli, argc, argv);
    options.frameTimeGiven = frameTime->count() > 0;
    options.seedGiven = seed->count() > 0;
    if (const std::string error = CheckOptions(options, frames->count() > 0); !error.empty()) {
        std::fprintf(stderr, "skydrop: %s\n", error.c_str());
        return 2;
    }

    try {
        // Scripts drive the headless driver unless --window asks to watch them; everything else opens
        // the window when a display is there.
#ifdef SKYDROP_WINDOWED
        const bool wantsWindow = !options.headless && (options.script.empty() || options.window);
        if (wantsWindow && sky::GlWindow::DisplayAvailable()) {
            const int status = RunWindowed(options);
            if (status >= 0) {
                return status;
            }
            if (!options.screenshot.empty()) {
                return 2;
            }
        }
#endif
        if (!options.screenshot.empty() || options.window) {
            std::fprintf(stderr, "skydrop: %s needs a window, and no display can be opened\n",
                         options.window ? "--window" : "--screenshot");
            return 2;
        }
        return RunHeadless(options);
    } catch (const sky::StoreError& e) {
        std::fprintf(stderr, "skydrop: %s\n", e.what());
        return 2;
    } catch (const sky::SettingsError& e) {
        std::fprintf(stderr, "skydrop: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "skydrop: %s\n", e.what());
        return 1;
    }
}
