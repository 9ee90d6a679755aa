/*
 * Plays a recorded match in a headless App and gathers how it ended. The constructor opens the
 * recording, starts its director and loads the replay scene; playing and seeking then run one
 * shared driver until the director reports the wanted state. Playing to the end also collects the
 * characters by name, frame by frame, and ReplayRecordedMatch puts them in its result with the
 * director's clock and error.
 */
#include "SimReplay.h"

#include <algorithm>

#include "charkit/CharacterMotor.h"
#include "charkit/CharacterRegistry.h"
#include "content/ContentRegistry.h"
#include "match/MatchRecorder.h"
#include "match/ReplayDirector.h"
#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/StateDump.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayReplayConnection.h"

namespace sky::sim {

namespace {

// Far more frames than any recording needs at 8×: a replay that stops advancing ends the wait.
constexpr std::int64_t kMaxFrames = 2'000'000;

}  // namespace

ReplayWatcher::ReplayWatcher(const std::string& file, const SimMatchOptions& options) {
    // When opening fails, the App, director and driver all stay null, so error() must be checked
    // before any other call.
    auto replay = RelayReplayConnection::Open(file, m_error);
    if (!replay) {
        return;
    }
    App::Options appOptions;
    appOptions.name = "watcher";
    appOptions.consoleLog = false;
    appOptions.seed = options.seed;
    m_app = std::make_unique<App>(appOptions);
    content::RegisterAll(*m_app);
    RegisterMap(*m_app, options);
    m_director = &ReplayDirector::Start(*m_app, std::move(replay));
    {
        const App::Scope scope(*m_app);
        m_app->scenes().LoadSceneNow(content::ReplayScene());
        m_director->SetSpeed(8.0);
    }
    m_driver = std::make_unique<HeadlessDriver>(*m_app, options.frameSeconds);
}

ReplayWatcher::~ReplayWatcher() = default;

void ReplayWatcher::PlayTo(double seconds) {
    ReplayDirector& director = *m_director;
    // A target past the end stops at finished(): PlayTo(500) on a 300 s recording ends near 300.
    // One already behind elapsed() meets the condition at once, so going back takes SeekTo.
    m_driver->RunUntil([&director, seconds] { return director.finished() || director.elapsed() >= seconds; },
                       kMaxFrames);
}

void ReplayWatcher::SeekTo(double seconds) {
    {
        const App::Scope scope(*m_app);
        m_director->Seek(seconds);
    }
    // Seek only begins the move; the frames stepped here carry it out.
    WaitForSeek();
}

void ReplayWatcher::WaitForSeek() {
    ReplayDirector& director = *m_director;
    m_driver->RunUntil([&director] { return !director.seeking(); }, kMaxFrames);
}

void ReplayWatcher::StepFrames(std::int64_t frames) {
    m_driver->RunFrames(frames);
}

void ReplayWatcher::PlayToEnd(double settleSeconds) {
    ReplayDirector& director = *m_director;
    m_driver->RunUntil(
        [this, &director] {
            // Noted before the test, so the frame that finishes the replay is recorded too.
            NoteCharacters();
            return director.finished();
        },
        kMaxFrames);
    // Counted from the moment playback ended: at 40 s on the App's clock with 2 s to settle,
    // frames run until it reads at least 42 s.
    const double until = m_app->clock().unscaledTimeAsDouble() + settleSeconds;
    m_driver->RunUntil(
        [this, until] {
            NoteCharacters();
            return m_app->clock().unscaledTimeAsDouble() >= until;
        },
        kMaxFrames);
}

void ReplayWatcher::NoteCharacters() {
    for (const ReplayCharacter& now : Characters()) {
        // The name is the key, so characters sharing one share an entry. Updating in place keeps
        // the order of first appearance, and a character missing from this frame keeps its last
        // entry.
        const auto seen = std::find_if(m_lastSeen.begin(), m_lastSeen.end(),
                                       [&now](const ReplayCharacter& c) { return c.name == now.name; });
        if (seen == m_lastSeen.end()) {
            m_lastSeen.push_back(now);
        } else {
            *seen = now;
        }
    }
}

nlohmann::json ReplayWatcher::Dump() {
    return StateDump::Capture(*m_app);
}

std::vector<ReplayCharacter> ReplayWatcher::Characters() {
    // Current() is given no App, so the scope decides whose registry is read.
    const App::Scope scope(*m_app);
    std::vector<ReplayCharacter> characters;
    for (const CharacterMotor* motor : CharacterRegistry::Current().characters()) {
        characters.push_back({MatchRecorder::ParticipantName(motor->gameObject()), motor->isDead(),
                              motor->transform().position()});
    }
    return characters;
}

SimReplayResult ReplayRecordedMatch(const std::string& file, const SimMatchOptions& options) {
    SimReplayResult result;
    ReplayWatcher watcher(file, options);
    if (!watcher.error().empty()) {
        result.error = watcher.error();
        return result;
    }
    watcher.PlayToEnd(2.0);
    // Characters() would give only those still registered after the settling time.
    result.characters = watcher.lastSeen();
    const App::Scope scope(watcher.app());
    result.elapsed = watcher.director().elapsed();
    result.duration = watcher.director().duration();
    result.stoppedEarly = watcher.director().error();
    result.finalScene = watcher.app().scenes().activeSceneName();
    return result;
}

}  // namespace sky::sim
