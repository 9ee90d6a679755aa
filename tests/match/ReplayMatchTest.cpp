#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "SimMatch.h"
#include "SimReplay.h"

namespace {

using sky::sim::ReplayRecordedMatch;
using sky::sim::RunSimMatch;
using sky::sim::SimMatchOptions;

// How far a survivor may stand from where its device had it: the replay shows the last pose streamed
// to the room, which a running character has left up to a stream's interval (and the smoothing) behind.
constexpr float kWhereTolerance = 1.5f;

// A small match on the flat ground whose zone closes soon after the landing, recorded by its server.
SimMatchOptions Recorded(const std::filesystem::path& dir) {
    SimMatchOptions options;
    options.seed = 5;
    options.humans = 1;
    options.bots = 3;
    options.island = false;
    options.zoneTimes = {100, 60, 60, 1};
    options.zoneShrinkSeconds = 90;
    options.roundSeconds = 300;
    options.maxSeconds = 600.0;
    options.recordDir = dir.string();
    return options;
}

class ReplayMatchTest : public ::testing::Test {
protected:
    ReplayMatchTest()
        : dir(std::filesystem::temp_directory_path() /
              ("skydrop-replay-match-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(dir);
    }
    ~ReplayMatchTest() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(ReplayMatchTest, AReplayEndsTheMatchWithTheSameSurvivorsAndACutOneSaysWhere) {
    const SimMatchOptions options = Recorded(dir);
    const auto match = RunSimMatch(options);
    ASSERT_TRUE(match.ended) << match.error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files.push_back(entry.path());
    }
    ASSERT_EQ(files.size(), 1u);

    const auto replay = ReplayRecordedMatch(files.front().string(), options);
    ASSERT_TRUE(replay.error.empty()) << replay.error;
    EXPECT_TRUE(replay.stoppedEarly.empty()) << replay.stoppedEarly;
    EXPECT_GE(replay.elapsed, replay.duration);
    // Every participant the match saw die is dead or gone in the replay; the living are the same.
    std::set<std::string> aliveInReplay;
    for (const auto& c : replay.characters) {
        if (!c.dead) {
            aliveInReplay.insert(c.name);
        }
    }
    const std::vector<std::string> living = match.record.Living();
    EXPECT_FALSE(replay.characters.empty()) << "the watcher saw the match's characters";
    EXPECT_EQ(aliveInReplay.empty(), living.empty());
    for (const MatchEvent& e : match.record.events()) {
        if (e.kind == MatchEvent::Kind::Death) {
            EXPECT_EQ(aliveInReplay.count(e.who), 0u) << e.who << " died in the match";
        }
    }
    for (const std::string& name : aliveInReplay) {
        EXPECT_NE(std::find(living.begin(), living.end(), name), living.end())
            << name << " lives only in the replay";
    }
    // And each survivor stands where its own device last had it.
    ASSERT_FALSE(match.survivors.empty());
    for (const sky::sim::SimSurvivor& survivor : match.survivors) {
        const auto seen = std::find_if(replay.characters.begin(), replay.characters.end(),
                                       [&survivor](const auto& c) { return c.name == survivor.name; });
        ASSERT_NE(seen, replay.characters.end()) << survivor.name << " is missing from the replay";
        EXPECT_LT(glm::distance(seen->position, survivor.position), kWhereTolerance)
            << survivor.name << " ends elsewhere in the replay";
    }

    // The same file cut short plays up to the cut and names where it stopped.
    std::ifstream in(files.front(), std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto cutFile = dir / "cut.skyrec";
    std::ofstream(cutFile, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size() * 2 / 3));
    const auto cut = ReplayRecordedMatch(cutFile.string(), options);
    ASSERT_TRUE(cut.error.empty()) << cut.error;
    EXPECT_NE(cut.stoppedEarly.find("offset"), std::string::npos) << cut.stoppedEarly;
    EXPECT_LT(cut.duration, replay.duration);
}

}  // namespace
