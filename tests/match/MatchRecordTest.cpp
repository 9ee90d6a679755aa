/*
 * Checks how a match's event log turns into final placings. The tests feed joins, deaths and other
 * events into a record by hand with explicit times, so no app, network or clock is involved.
 * Finish comes after the last event and before the standings are read. The cases cover one
 * complete match, two devices' logs merged into one, and matches with more participants than
 * joins.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "match/MatchRecord.h"

namespace {

// Two people and two bots, who join at time 0; the last argument marks a bot.
MatchRecord FourJoined() {
    MatchRecord record;
    record.Join(0.0, "Ana", false);
    record.Join(0.0, "Bot01", true);
    record.Join(0.0, "Bot02", true);
    record.Join(0.0, "Bia", false);
    return record;
}

TEST(MatchRecordTest, PlacesFollowTheOrderOfDeathsAndTheLastAliveWins) {
    MatchRecord record = FourJoined();
    record.Damage(10.0, "Bot01", "Ana", "rifle", 60.0f);
    record.Death(12.0, "Bot01", "Ana", "rifle", {1.0f, 2.0f, 3.0f});
    // An empty killer credits nobody with a kill, so this death changes the placings alone.
    record.Death(20.0, "Bot02", "", std::string(MatchRecord::kZone), {});
    record.Pickup(21.0, "Bia", "arma13");
    record.Death(30.0, "Ana", "Bia", "pistol", {});
    record.Finish(31.0);

    const std::vector<MatchStanding> standings = record.Standings();
    ASSERT_EQ(standings.size(), 4u);
    // Places run against the order of death: Bot01 died at 12 and is fourth, Bot02 at 20 third,
    // Ana at 30 second, and Bia, who has no death, first.
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Bia"}, {2, "Ana"}, {3, "Bot02"}, {4, "Bot01"}};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(standings[i].place, expected[i].first);
        EXPECT_EQ(standings[i].name, expected[i].second);
    }
    EXPECT_EQ(standings[1].kills, 1);
    EXPECT_FLOAT_EQ(standings[1].damageDealt, 60.0f);
    EXPECT_EQ(standings[0].pickups, 1);
    EXPECT_EQ(standings[2].cause, "zone");
    // A negative death time marks someone who never died; the JSON summary writes null for it.
    EXPECT_LT(standings[0].deathTime, 0.0);

    nlohmann::json summary;
    record.WriteSummary(summary);
    EXPECT_EQ(summary["winner"], "Bia");
    EXPECT_EQ(summary["players"].size(), 4u);
    EXPECT_TRUE(summary["players"][0]["death"].is_null());
}

TEST(MatchRecordTest, MergingDevicesKeepsEachDeathAndItsKillOnce) {
    MatchRecord a = FourJoined();
    MatchRecord b = FourJoined();
    a.Death(5.0, "Bot01", "Bia", "rifle", {});
    b.Death(5.2, "Bot01", "Bia", "rifle", {});
    b.Death(7.0, "Ana", "", std::string(MatchRecord::kLeft), {});
    // Eight joins shrink to four, and Bot01's deaths at 5.0 and 5.2 become one although their
    // times differ. Ana's leaving, known to b alone, is kept.
    MatchRecord merged = MatchRecord::Merge({&a, &b});
    merged.Finish(8.0);
    int deaths = 0;
    int kills = 0;
    int joins = 0;
    for (const MatchEvent& e : merged.events()) {
        deaths += e.kind == MatchEvent::Kind::Death ? 1 : 0;
        kills += e.kind == MatchEvent::Kind::Kill ? 1 : 0;
        joins += e.kind == MatchEvent::Kind::Join ? 1 : 0;
    }
    EXPECT_EQ(deaths, 2);
    EXPECT_EQ(kills, 1);
    EXPECT_EQ(joins, 4);
    const std::vector<MatchStanding> standings = merged.Standings();
    // Bia has the kill, so the better of the two alive at the end.
    EXPECT_EQ(standings[0].name, "Bia");
    EXPECT_EQ(standings[1].name, "Bot02");
    EXPECT_EQ(standings[2].name, "Ana");
    EXPECT_EQ(standings[3].name, "Bot01");
    EXPECT_EQ(merged.Living().size(), 2u);
}

TEST(MatchRecordTest, ParticipantsWhoNeverCameDownCountAmongTheLiving) {
    MatchRecord record;
    record.Join(0.0, "Ana", false);
    record.Join(0.0, "Bot01", true);
    record.Death(9.0, "Ana", "Bot01", "rifle", {});
    // The second argument is the number of participants: two joined, so the standings gain two
    // rows.
    record.Finish(10.0, 4);
    const std::vector<MatchStanding> standings = record.Standings();
    ASSERT_EQ(standings.size(), 4u);
    // Ana was the first of four to die: last place, as the match's own count has it.
    EXPECT_EQ(standings[3].name, "Ana");
    EXPECT_EQ(standings[3].place, 4);
    EXPECT_EQ(standings[0].name, "Bot01");
    // Rows one and two are the added participants, and they count as bots.
    EXPECT_TRUE(standings[1].bot);

    // One who came down and did nothing still ranks above those who never came down.
    MatchRecord quiet;
    quiet.Join(0.0, "Bot99", true);
    quiet.Finish(1.0, 3);
    EXPECT_EQ(quiet.Standings().front().name, "Bot99");
}

}  // namespace
