/*
 * Builds one App's parts, runs its frames and takes it down again. A frame opens input and clock,
 * runs the due fixed steps, then the updates, hooks and any pending scene load, and commits the
 * store near its end, so a frame's changes are saved together. Step and the destructor make the
 * App current through a Scope, which is how code they call finds it with Current().
 */
#include "platform/engine/App.h"

#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/Clock.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Logger.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/RandomGen.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"

namespace sky {

namespace {

thread_local App* t_current = nullptr;

std::filesystem::path ExecutableDirectory() {
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Falls back to the working directory when the link cannot be read.
    return ec ? std::filesystem::current_path() : exe.parent_path();
}

// Content ships beside the executable; $SKYDROP_CONTENT overrides it for tests run from elsewhere.
std::filesystem::path FindContentRoot(const std::filesystem::path& configured) {
    if (!configured.empty()) {
        return configured;
    }
    if (const char* env = std::getenv("SKYDROP_CONTENT"); env != nullptr && *env != '\0') {
        return env;
    }
    return ExecutableDirectory() / "content";
}

std::unique_ptr<PersistentStore> OpenStore(const std::filesystem::path& path, Logger& log) {
    if (path.empty()) {
        return PersistentStore::OpenInMemory();
    }
    try {
        return PersistentStore::Open(path);
    } catch (const StoreError& e) {
        // A store in use is not a damaged one, so the error leaves the constructor instead of
        // leading to a fresh store.
        if (e.kind() == StoreError::Kind::InUse) {
            throw;
        }
        // The bad file has been moved aside, never wiped; the player starts again with a fresh store.
        log.Write(LogLevel::Error, e.what());
        return PersistentStore::Open(path);
    }
}

}  // namespace

App::App(Options options) : m_options(std::move(options)) {
    m_contentRoot = FindContentRoot(m_options.contentRoot);
    m_log = std::make_unique<Logger>(m_options.name, m_options.consoleLog);
    m_settings = std::make_unique<Settings>(
        m_options.settingsPath.empty() ? Settings() : Settings::Load(m_options.settingsPath));
    m_clock = std::make_unique<Clock>(m_options.simulatedRealTime);
    m_input = std::make_unique<InputState>();
    for (const auto& [name, keys] : m_settings->keyBindings()) {
        m_input->SetBindings(name, keys);
    }
    m_store = OpenStore(m_options.storePath, *m_log);
    m_random = std::make_unique<RandomGen>(m_options.seed);
    // The world receives this App while m_scenes and m_templates are still null, so its
    // constructor must not reach for either.
    m_world = std::make_unique<World>(*this);
    m_scenes = std::make_unique<SceneManager>(*this);
    m_templates = std::make_unique<Templates>(*this);
}

App::~App() {
    const Scope scope(*this);
    // Objects go first, while the App is whole: their destroy hooks may still use it and write to
    // the store.
    m_world->Shutdown();
    // Emptied by hand, ahead of the flush, so that anything written to the store by these
    // destructors is still saved.
    m_world.reset();
    m_slots.clear();
    m_services.clear();
    try {
        m_store->Flush();
    } catch (const StoreError& e) {
        m_log->Write(LogLevel::Error, e.what());
    }
}

App& App::Current() {
    if (t_current == nullptr) {
        throw std::logic_error("no App is current on this thread");
    }
    return *t_current;
}

App* App::TryCurrent() {
    return t_current;
}

// Scopes nest by remembering the App they displace, so they must end in reverse order on the
// thread that began them.
App::Scope::Scope(App& app) : m_previous(t_current) {
    t_current = &app;
}

App::Scope::~Scope() {
    t_current = m_previous;
}

void App::Step(double frameSeconds) {
    const Scope scope(*this);
    m_input->BeginFrame();
    // Time left over carries to the next frame. With 0.02 s steps at scale 1, a first frame of
    // 0.05 s gives 2 steps and leaves 0.01 s, so a second such frame gives 3.
    const int fixedSteps = m_clock->BeginFrame(frameSeconds);
    m_world->RunStarts();
    for (int i = 0; i < fixedSteps; ++i) {
        m_clock->BeginFixedStep();
        m_world->RunFixedUpdate();
        for (const auto& hook : m_fixedStepHooks) {
            hook();
        }
        // Still before EndFixedStep, so the clock reads fixed-step time here too.
        m_world->RunAfterFixedStep();
        m_clock->EndFixedStep();
        m_world->RunStarts();
    }
    m_world->RunUpdate();
    m_world->RunAfterUpdate();
    m_world->RunStarts();
    m_world->RunLateUpdate();
    for (const auto& hook : m_frameEndHooks) {
        hook();
    }
    m_world->RunEndOfFrame();
    m_scenes->ProcessPendingLoad();
    CommitStore();
    m_input->EndFrame();
}

void App::CommitStore() {
    try {
        m_store->CommitPending();
    } catch (const StoreError& e) {
        // The flag limits the log to changes of state: three failed frames and then a good one
        // give one warning and one message.
        if (!m_storeFailing) {
            m_log->Write(LogLevel::Warning, fmt::format("{}; trying again every frame", e.what()));
        }
        m_storeFailing = true;
        return;
    }
    if (m_storeFailing) {
        m_log->Write(LogLevel::Message, fmt::format("store {} saved again", m_store->file().string()));
    }
    m_storeFailing = false;
}

}  // namespace sky
