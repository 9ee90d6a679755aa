#pragma once

#include <string>
#include <vector>

#include "SimMatch.h"
#include "platform/engine/MathTypes.h"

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
    std::vector<ReplayCharacter> characters;
};

// Watches a recorded match headless, as `skydrop --headless --replay` does, on the map `options`
// name (what the recording's Apps played on), to its end.
SimReplayResult ReplayRecordedMatch(const std::string& file, const SimMatchOptions& options);

}  // namespace sky::sim
