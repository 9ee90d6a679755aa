#pragma once

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimMatch.h"
#include "platform/engine/MathTypes.h"

class ReplayDirector;

namespace sky {
class App;
class HeadlessDriver;
}  // namespace sky

namespace sky::sim {

// A character as a replay left it at the end.
struct ReplayCharacter {
    std::string name;
    bool dead = false;
    Vector3 position{0.0f};
};

struct SimReplayResult {
    std::string error;         // the file could not be played at all
    std::string stoppedEarly;  // it played up to a fault (cut off, damaged)
    double elapsed = 0.0;
    double duration = 0.0;
    std::string finalScene;
    // Every character the replay showed, as it last showed it: a match's end takes them off the map.
    std::vector<ReplayCharacter> characters;
};

// A headless watcher of a recorded match, as `skydrop --headless --replay` runs one, on the map
// `options` name (what the recording's Apps played on), stepped by its caller at 8×.
class ReplayWatcher {
public:
    ReplayWatcher(const std::string& file, const SimMatchOptions& options);
    ~ReplayWatcher();
    ReplayWatcher(const ReplayWatcher&) = delete;
    ReplayWatcher& operator=(const ReplayWatcher&) = delete;

    // Empty when the file plays; else why it cannot (and nothing else may be called).
    const std::string& error() const { return m_error; }
    App& app() { return *m_app; }
    ReplayDirector& director() { return *m_director; }

    // Plays until the recording's clock reaches `seconds` from its start, or its end.
    void PlayTo(double seconds);
    // Seeks to `seconds` and steps until the seek has arrived.
    void SeekTo(double seconds);
    // Steps until a seek under way has arrived.
    void WaitForSeek();
    void StepFrames(std::int64_t frames);
    // Plays to the end, then lets the match settle for `settleSeconds`, noting every frame where each
    // character stands.
    void PlayToEnd(double settleSeconds);

    nlohmann::json Dump();
    // The characters now.
    std::vector<ReplayCharacter> Characters();
    // Each character as the replay last showed it, in the order they first appeared.
    const std::vector<ReplayCharacter>& lastSeen() const { return m_lastSeen; }

private:
    void NoteCharacters();

    std::string m_error;
    std::vector<ReplayCharacter> m_lastSeen;
    std::unique_ptr<App> m_app;
    std::unique_ptr<HeadlessDriver> m_driver;
    ReplayDirector* m_director = nullptr;
};

// Watches a recorded match headless to its end.
SimReplayResult ReplayRecordedMatch(const std::string& file, const SimMatchOptions& options);

}  // namespace sky::sim
