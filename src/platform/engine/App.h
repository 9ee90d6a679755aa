#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace sky {

class Clock;
class InputState;
class PersistentStore;
class RandomGen;
class Logger;
class SceneManager;
class Settings;
class World;
class Templates;

// One running copy of the game on one device. Everything the game treats as a static (time, input,
// the store, the random generator, the log, the scene, the game's own static fields) lives here and is
// reached through the thread-local current App, so one process can hold many devices side by side.
class App {
public:
    struct Options {
        std::string name = "skydrop";
        // Empty: an in-memory store that is never written to disk (simulated devices, most tests).
        std::filesystem::path storePath;
        // Empty: no settings file is read; the defaults apply.
        std::filesystem::path settingsPath;
        // Empty: found from the executable's location (or $SKYDROP_CONTENT).
        std::filesystem::path contentRoot;
        unsigned int seed = 0;
        // Real time follows the frames' unscaled time, so a run is reproducible (headless drivers).
        bool simulatedRealTime = true;
        // Log lines also go to standard error.
        bool consoleLog = true;
    };

    explicit App(Options options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App of this thread. Throws std::logic_error when none is current.
    static App& Current();
    static App* TryCurrent();

    // Makes an App current on this thread for the lifetime of the scope and restores the previous one.
    class Scope {
    public:
        explicit Scope(App& app);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        App* m_previous;
    };

    const std::string& name() const { return m_options.name; }
    const Options& options() const { return m_options; }
    const std::filesystem::path& contentRoot() const { return m_contentRoot; }

    Clock& clock() { return *m_clock; }
    InputState& input() { return *m_input; }
    PersistentStore& store() { return *m_store; }
    RandomGen& random() { return *m_random; }
    Logger& log() { return *m_log; }
    SceneManager& scenes() { return *m_scenes; }
    World& world() { return *m_world; }
    Templates& templates() { return *m_templates; }
    const Settings& settings() const { return *m_settings; }

    // A per-App slot standing in for a static field of the game: created on first use, destroyed with
    // the App. T must be default-constructible.
    template <class T>
    T& Slot() {
        auto& entry = m_slots[std::type_index(typeid(T))];
        if (!entry) {
            entry = std::make_shared<T>();
        }
        return *static_cast<T*>(entry.get());
    }

    // Hooks the platform layers add to every frame (physics after each fixed step, drawing after the
    // late update). Run on the App's thread, in registration order.
    void AddFixedStepHook(std::function<void()> hook) { m_fixedStepHooks.push_back(std::move(hook)); }
    void AddFrameEndHook(std::function<void()> hook) { m_frameEndHooks.push_back(std::move(hook)); }

    // A platform service of this App (physics world, audio, interface layer, network client), made on
    // first use as T(App&) and destroyed after every object, so components can still reach it from
    // their destroy hooks.
    template <class T>
    T& Service() {
        auto& entry = m_services[std::type_index(typeid(T))];
        if (!entry) {
            entry = std::make_shared<T>(*this);
        }
        return *static_cast<T*>(entry.get());
    }
    template <class T>
    T* FindService() {
        const auto it = m_services.find(std::type_index(typeid(T)));
        return it == m_services.end() ? nullptr : static_cast<T*>(it->second.get());
    }

    // Runs one frame of `frameSeconds` of unscaled time (capped at the frame-time limit). Makes the App
    // current for the duration of the frame.
    void Step(double frameSeconds);

    // Set by the game's quit call; drivers stop stepping when it is set.
    bool quitRequested() const { return m_quitRequested; }
    void RequestQuit() { m_quitRequested = true; }

private:
    // Saves the frame's store changes. A failed save (a full disk) keeps them pending for the next
    // frame and warns once until a save succeeds again; the game goes on.
    void CommitStore();

    Options m_options;
    std::filesystem::path m_contentRoot;
    std::unique_ptr<Logger> m_log;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Clock> m_clock;
    std::unique_ptr<InputState> m_input;
    std::unique_ptr<PersistentStore> m_store;
    std::unique_ptr<RandomGen> m_random;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_slots;
    std::unordered_map<std::type_index, std::shared_ptr<void>> m_services;
    std::unique_ptr<World> m_world;
    std::unique_ptr<SceneManager> m_scenes;
    std::unique_ptr<Templates> m_templates;
    std::vector<std::function<void()>> m_fixedStepHooks;
    std::vector<std::function<void()>> m_frameEndHooks;
    bool m_quitRequested = false;
    bool m_storeFailing = false;
};

}  // namespace sky
