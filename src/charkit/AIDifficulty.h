#pragma once

#include <string>

namespace sky {

class JsonReader;

// How well a bot plays, as data: how far and how wide it sees, how far it hears shots, how fast it
// reacts, how its aim error shrinks while it keeps a target in sight, and how it moves and throws.
struct AIDifficulty {
    float sightRange = 45.0f;
    float fieldOfView = 140.0f;
    float hearingRange = 40.0f;
    float reactionTime = 0.35f;
    // Degrees of aim error when a target comes into view, the least it gets to, and the seconds on
    // target over which it shrinks by a factor of e.
    float aimErrorStart = 9.0f;
    float aimErrorMin = 0.4f;
    float aimFocusTime = 1.5f;
    float fireRange = 35.0f;
    float preferredDistance = 12.0f;
    float strafeChange = 1.4f;
    float grenadeChance = 0.15f;
    float grenadeMinDistance = 8.0f;
    float grenadeMaxDistance = 18.0f;
    float coverHealth = 40.0f;
    float lootRange = 60.0f;

    // Reads the keys present over these defaults; throws DataError on a wrong type or range, and on a
    // key it does not know.
    static AIDifficulty Read(JsonReader reader);
    static AIDifficulty Parse(const std::string& json, const std::string& file);
};

}  // namespace sky
