// skydrop: the game client. Headless runs step the game with a fixed frame time as fast as the CPU
// allows, optionally driven by an automation script, and can dump the App's state at exit.

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include "content/ContentRegistry.h"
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

namespace {

struct Options {
    bool headless = false;
    long long frames = -1;
    double frameTime = sky::HeadlessDriver::kDefaultFrameTime;
    std::string store;
    std::string settings;
    std::string script;
    std::string dump;
    std::string scene;
    unsigned int seed = 1;
    bool quiet = false;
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

int RunHeadless(const Options& options) {
    // With nothing to do and no display, a run walks the shipped autoplay script on a fresh in-memory
    // store (so every walk starts from a first start), unless a store is named.
    const bool autoplay = options.script.empty() && options.frames < 0 && options.scene.empty() && !HasDisplay();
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

    const std::string scene = options.scene.empty() ? content::FirstScene() : options.scene;
    {
        const sky::App::Scope scope(app);
        if (!app.scenes().LoadSceneNow(scene)) {
            std::fprintf(stderr, "skydrop: no scene named \"%s\"\n", scene.c_str());
            return 2;
        }
    }
    std::printf("skydrop: headless, store %s, scene \"%s\", frame time %.4f s\n",
                appOptions.storePath.empty() ? "(memory)" : storePath.c_str(), scene.c_str(), options.frameTime);
    // Seen at once by whoever watches the output, even through a pipe or a file.
    std::fflush(stdout);

    sky::HeadlessDriver driver(app, options.frameTime);
    int status = 0;
    if (!script.empty()) {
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

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Skydrop: a multiplayer battle-royale shooter"};
    Options options;
    cli.add_flag("--headless", options.headless, "Run without a window");
    cli.add_option("--frames", options.frames, "Frames to step (headless)");
    cli.add_option("--frame-time", options.frameTime, "Seconds per frame (headless)")->check(CLI::PositiveNumber);
    cli.add_option("--store", options.store, "Persistent store file");
    cli.add_option("--settings", options.settings, "Settings file (default: beside the store)");
    cli.add_option("--script", options.script, "Automation script (JSON) to run headless")->check(CLI::ExistingFile);
    cli.add_option("--dump", options.dump, "Write the App's state as JSON here at exit");
    cli.add_option("--scene", options.scene, "Scene to start in");
    cli.add_option("--seed", options.seed, "Seed of the random generator");
    cli.add_flag("--quiet", options.quiet, "Do not echo the log to standard error");
    CLI11_PARSE(cli, argc, argv);

    try {
        // The window arrives with the front end; until then every run is headless.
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
