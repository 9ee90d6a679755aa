#pragma once

#include <string>

#include "match/MatchRecord.h"

// A small known match: six players, two humans with kills, one bot with a kill, three deaths close
// together and two apart, two zone phases, and the match's end.
inline MatchRecord KnownMatch() {
    MatchRecord record;
    record.Join(0.0, "Skydiver", false);
    record.Join(0.0, "Ana", false);
    for (const char* bot : {"Bot 1", "Bot 2", "Bot 3", "Bot 4"}) {
        record.Join(0.0, bot, true);
    }
    record.Zone(10.0, 1, false, {0.0f, 0.0f, 0.0f}, 400.0f);
    record.Zone(30.0, 1, true, {0.0f, 0.0f, 0.0f}, 400.0f);
    record.Zone(60.0, 2, false, {80.0f, 0.0f, 60.0f}, 200.0f);
    record.Death(40.0, "Bot 4", "Skydiver", "rifle", {100.0f, 0.0f, 100.0f});
    record.Death(45.0, "Bot 3", "Skydiver", "rifle", {104.0f, 0.0f, 98.0f});
    record.Death(50.0, "Bot 2", "Bot 1", "pistol", {98.0f, 0.0f, 103.0f});
    record.Death(70.0, "Bot 1", "Ana", "shotgun", {-200.0f, 0.0f, 50.0f});
    record.Death(90.0, "Ana", "", std::string(MatchRecord::kZone), {-210.0f, 0.0f, 40.0f});
    record.Finish(95.0);
    return record;
}
