#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "SimMatch.h"

namespace {

using sky::sim::RunSimMatch;
using sky::sim::SimMatchOptions;
using sky::sim::SimMatchResult;

// A small match on the flat ground whose zone closes soon after the landing, so that it ends within a
// few minutes of game time.
SimMatchOptions Small(unsigned seed) {
    SimMatchOptions options;
    options.seed = seed;
    options.humans = 2;
    options.bots = 2;
    // One App watches from the map, as a spectator's device would.
    options.watchers = 1;
    options.island = false;
    options.zoneTimes = {100, 60, 60, 1};
    options.zoneShrinkSeconds = 90;
    // The round clock ends what the zone has not by then.
    options.roundSeconds = 300;
    options.maxSeconds = 600.0;
    return options;
}

// Places 1..N each taken once, and no more kills than deaths at others' hands.
void ExpectWholeTable(const SimMatchResult& result, int participants) {
    const std::vector<MatchStanding> standings = result.record.Standings();
    ASSERT_EQ(static_cast<int>(standings.size()), participants);
    std::set<int> places;
    int kills = 0;
    for (const MatchStanding& line : standings) {
        places.insert(line.place);
        kills += line.kills;
    }
    EXPECT_EQ(static_cast<int>(places.size()), participants);
    EXPECT_EQ(*places.begin(), 1);
    EXPECT_EQ(*places.rbegin(), participants);
    EXPECT_LE(kills, participants - 1);
}

// The centre each shrink went for, as one App saw it.
std::map<int, sky::Vector3> ZoneCentres(const MatchRecord& record) {
    std::map<int, sky::Vector3> centres;
    for (const MatchEvent& e : record.events()) {
        if (e.kind == MatchEvent::Kind::Zone && e.cause == "closing") {
            centres[e.place] = e.position;
        }
    }
    return centres;
}

TEST(WholeMatchTest, EndsWithEveryPlaceTakenOnceAndEveryoneBackInTheMenu) {
    const SimMatchResult result = RunSimMatch(Small(3));
    ASSERT_TRUE(result.ended) << result.error;
    ExpectWholeTable(result, 4);
    for (const std::string& scene : result.finalScenes) {
        EXPECT_EQ(scene, "MainMenu");
    }
    // One zone for the room: every App's shrinks (the watcher's too) went for the same centres.
    ASSERT_EQ(result.deviceRecords.size(), 3u);
    const std::map<int, sky::Vector3> first = ZoneCentres(result.deviceRecords[0]);
    int compared = 0;
    for (std::size_t app = 1; app < result.deviceRecords.size(); ++app) {
        for (const auto& [phase, centre] : ZoneCentres(result.deviceRecords[app])) {
            const auto other = first.find(phase);
            if (other != first.end()) {
                EXPECT_NEAR(centre.x, other->second.x, 1e-3f) << result.humans[app] << ", shrink " << phase;
                EXPECT_NEAR(centre.z, other->second.z, 1e-3f) << result.humans[app] << ", shrink " << phase;
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 2);
}

TEST(WholeMatchTest, TheSameSeedGivesTheSameMatch) {
    const SimMatchResult first = RunSimMatch(Small(11));
    const SimMatchResult second = RunSimMatch(Small(11));
    ASSERT_TRUE(first.ended) << first.error;
    ASSERT_TRUE(second.ended) << second.error;
    nlohmann::json a;
    nlohmann::json b;
    first.record.WriteSummary(a);
    second.record.WriteSummary(b);
    EXPECT_EQ(a.dump(), b.dump());
}

TEST(WholeMatchTest, OnALossySlowNetworkTheMatchEndsAndTheAppsAgreeOnTheWinner) {
    SimMatchOptions options = Small(3);
    options.loss = 0.2;
    options.delayMs = 200;
    const SimMatchResult result = RunSimMatch(options);
    ASSERT_TRUE(result.ended) << result.error;
    ExpectWholeTable(result, 4);
    // Whoever was still playing when the round ran out names the same winner as the room's record.
    const std::string winner = result.record.Standings().front().name;
    int saw = 0;
    for (std::size_t i = 0; i < result.winnerSeen.size(); ++i) {
        if (!result.winnerSeen[i].empty()) {
            EXPECT_EQ(result.winnerSeen[i], winner) << result.humans[i];
            ++saw;
        }
    }
    EXPECT_GE(saw, 1);
}

TEST(WholeMatchTest, TheMasterLeavingMidMatchDoesNotStopIt) {
    SimMatchOptions options = Small(7);
    options.masterLeavesAt = 70.0;
    const SimMatchResult result = RunSimMatch(options);
    ASSERT_TRUE(result.ended) << result.error;
    ExpectWholeTable(result, 4);
    // The one who left is last but for those who died before, and the match went on without it.
    bool left = false;
    for (const MatchStanding& line : result.record.Standings()) {
        left = left || line.cause == "left";
    }
    EXPECT_TRUE(left);
}

TEST(WholeMatchTest, WithEveryPlayerOutTheBotsFightOnToTheLastSurvivor) {
    // One player, who dies early and then reads the end screen, still in the room and still its master,
    // long after the match is decided; a zone that closes hard enough that the bots must meet.
    SimMatchOptions options = Small(5);
    options.humans = 1;
    options.bots = 3;
    options.zoneTimes = {100, 40, 40, 40, 40, 1};
    options.zoneShrinkSeconds = 60;
    options.roundSeconds = 700;
    options.endScreenSeconds = 300.0;
    const SimMatchResult result = RunSimMatch(options);
    ASSERT_TRUE(result.ended) << result.error;
    ExpectWholeTable(result, 4);
    const std::vector<MatchStanding> standings = result.record.Standings();
    double humanDied = -1.0;
    int diedAfter = 0;
    for (const MatchStanding& line : standings) {
        if (!line.bot) {
            humanDied = line.deathTime;
        }
    }
    ASSERT_GT(humanDied, 0.0) << "the player was meant to die first";
    for (const MatchStanding& line : standings) {
        diedAfter += line.deathTime > humanDied ? 1 : 0;
    }
    // Both bots that were left with the winner fell after the player had gone; one stands.
    EXPECT_EQ(diedAfter, 2);
    EXPECT_LT(standings.front().deathTime, 0.0);
    EXPECT_TRUE(standings.front().bot);
    EXPECT_GT(standings[1].deathTime, 0.0);
}

}  // namespace
