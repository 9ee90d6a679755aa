#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "SimSurvivors.h"
#include "match/MatchRecord.h"
#include "platform/engine/WorkCounts.h"
#include "platform/engine/navigation/NavBuildSettings.h"

namespace sky {
class App;
}  // namespace sky

namespace sky::sim {

struct SimMatchOptions {
    unsigned seed = 1;
    int humans = 2;
    int bots = 28;
    // Client Apps that only watch the match from the map, with no character of their own (a
    // spectator's device): once every player is out they hold the room's bots, so the match goes on to
    // its last survivor. They take no place. Without one the match ends when the last player leaves.
    int watchers = 0;
    // Seconds a player reads the end screen (still in the room) before pressing its way home.
    double endScreenSeconds = 2.0;
    // Conditions of the loopback network (unreliable traffic is lost and jittered; all of it delayed).
    double loss = 0.0;
    std::uint32_t delayMs = 0;
    std::uint32_t jitterMs = 0;
    // HOST:PORT of a skydrop-server to play over real UDP; empty: a server in this process over the
    // loopback transport.
    std::string server;
    // The island, or the flat test ground (quick to build).
    bool island = true;
    // Waits of the safe zone (empty: the shipped schedule) and seconds a shrink takes (0: shipped).
    std::vector<int> zoneTimes;
    int zoneShrinkSeconds = 0;
    // Length of the round ("TimeRoom"): when it runs out the round clock ends the match for everyone.
    int roundSeconds = 1800;
    // Game seconds of one frame of every App (the physics steps at 50 Hz whatever it is).
    double frameSeconds = 0.05;
    // The match is called off after this many game seconds.
    double maxSeconds = 2400.0;
    // The master client's App leaves the room this many game seconds after the map loads (< 0: never).
    double masterLeavesAt = -1.0;
    // A directory the room's traffic is recorded to (a replay file); empty: none.
    std::string recordDir;
    // Keep what the characters did frame by frame, for the benchmark's floor.
    bool trace = false;
    // Called about every `progressSeconds` of game time.
    std::function<void(const std::string& line)> progress;
    double progressSeconds = 10.0;
};

// The characters of one App's match, frame by frame: how many there were and where they stood.
struct SimAppTrace {
    std::vector<std::uint16_t> counts;
    std::vector<Vector3> positions;
    std::vector<WorkCounts> work;
};

// What a bare replay of the match needs: the map's static triangles, its navigation settings and
// every App's characters.
struct SimTrace {
    std::vector<Vector3> vertices;
    std::vector<int> indices;
    NavBuildSettings navigation;
    double frameSeconds = 0.05;
    std::vector<SimAppTrace> apps;
};

struct SimMatchResult {
    bool ended = false;
    std::string error;
    MatchRecord record;
    // What each App's own record made of the winner, and the scene each App ended on.
    std::vector<std::string> winnerSeen;
    std::vector<std::string> finalScenes;
    // The name of each App's player (or watcher), in the order of the lists above.
    std::vector<std::string> humans;
    // Each App's own record, as complete as its stay in the match.
    std::vector<MatchRecord> deviceRecords;
    // The living at the end, where their own devices last had them.
    std::vector<SimSurvivor> survivors;
    double gameSeconds = 0.0;
    double wallSeconds = 0.0;
    // Wall seconds the Apps spent in their frames on the map.
    double mapSeconds = 0.0;
    double speedUp() const { return wallSeconds > 0.0 ? gameSeconds / wallSeconds : 0.0; }
    // The process's peak resident memory over the Apps it held, in bytes.
    double peakBytesPerApp = 0.0;
    double downBytesPerClientSecond = 0.0;
    // Work the Apps did, for the floor of the benchmark.
    std::uint64_t characterFrames = 0;
    std::uint64_t frames = 0;
    // With `trace`.
    SimTrace trace;
    // The summary written as JSON (the standings, the winner and the figures above).
    nlohmann::json Summary() const;
};

// Plays one whole battle-royale match headless: `humans` client Apps whose players are scripted (they
// jump, open the parachute, then land, loot and fight through their character's own input, as the
// bots do), `watchers` that only watch, a room server, and the room's bots, from the waiting room
// "GAME" to the end screens and back to "MainMenu". Everything steps in one thread with fixed frames and
// seeded generators, so one seed gives one match.
SimMatchResult RunSimMatch(const SimMatchOptions& options);

// Registers the map the options name as the App's "gameplay" (the island or the flat ground, with the
// zone's schedule), as every App of a simulated match has it.
void RegisterMap(App& app, const SimMatchOptions& options);

// The final table: every place with name, kills, bot or human, time and cause of death.
std::string FormatStandings(const MatchRecord& record);

}  // namespace sky::sim
