/*
 * Covers how zk_GameData is loaded from GameData.json and how it answers questions about weapons
 * and staff names. Tests write a JSON text into a temporary content root, and the first Instance()
 * call in the current App reads it. The result, good or bad, is then kept for that App, so the
 * file must be written before that call, and a test that needs another load makes another App.
 * Faults show as a null Instance() and a log line, which the helpers pick out by level.
 */
#include <climits>
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempContentRoot.h"
#include "core/zk_GameData.h"
#include "platform/engine/App.h"
#include "platform/engine/Logger.h"

namespace {

using testing::HasSubstr;

class GameDataTest : public testing::Test {
protected:
    // Writes GameData.json and returns the data the current App loads from it.
    zk_GameData* LoadGameData(const std::string& json) {
        // Only the first call in a test has an effect on the data: later writes are not read again
        // by the same App.
        m_root.Write("GameData.json", json);
        return zk_GameData::Instance();
    }

    static std::string Staff(const std::string& name, const std::string& role,
                             const std::string& color = "\"#FF0000FF\"") {
        // Doubled braces are fmt's way of writing a single one. The color goes in as raw JSON, so
        // a text value brings its own quotes and a channel array can be passed instead.
        return fmt::format(R"({{"UserName": "{}", "m_Role": "{}", "m_Color": {}}})", name, role, color);
    }

    std::vector<std::string> Errors() { return ErrorsOf(m_app); }

    static std::vector<std::string> ErrorsOf(sky::App& app, sky::LogLevel level = sky::LogLevel::Error) {
        std::vector<std::string> errors;
        for (const sky::LogLine& line : app.log().Lines()) {
            // Matches one level exactly, so warnings do not appear among the errors and need a
            // call of their own.
            if (line.level == level) {
                errors.push_back(line.text);
            }
        }
        return errors;
    }

    // The order of these three matters: the App is built from the root's path and the scope from
    // the App, and they are destroyed in reverse.
    TempContentRoot m_root;
    sky::App m_app{{.contentRoot = m_root.path()}};
    sky::App::Scope m_scope{m_app};
};

const std::string kThreeWeapons = R"({"AllWeapons": [
    {"Name": "M4A1", "Type": "Machinegun", "Damage": 24},
    {"Name": "AWP", "Type": "Sniper", "Damage": 95},
    {"Name": "Knife", "Type": "Knife", "Damage": 50}]})";

TEST_F(GameDataTest, KeysAbsentFromTheFileKeepTheirInitialValues) {
    const zk_GameData* data = LoadGameData(R"({"ScorePerKill": 100, "AllWeapons": [{"Name": "M4A1"}]})");
    ASSERT_NE(data, nullptr);

    EXPECT_EQ(data->ScorePerKill, 100);
    EXPECT_EQ(data->HeadShotScoreBonus, 25);
    EXPECT_TRUE(data->SelfGrenadeDamage);
    EXPECT_FALSE(data->CanChangeTeam);
    EXPECT_FLOAT_EQ(data->AFKTimeLimit, 60.0f);
    EXPECT_EQ(data->Team1Name, "Delta");
    EXPECT_EQ(data->Team1Color, sky::Color::Blue());
    EXPECT_EQ(data->Team2Color, sky::Color::Green());
    EXPECT_TRUE(data->Player1.empty());
    // The rule holds inside list entries too: this weapon gives only its Name, and the rest comes
    // from the initial values.
    const zk_GunInfo& gun = data->GetWeapon(0);
    EXPECT_EQ(gun.Type, GunType::Machinegun);
    EXPECT_FLOAT_EQ(gun.FireRate, 0.1f);
    EXPECT_FLOAT_EQ(gun.ReloadTime, 2.5f);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(GameDataTest, InstanceIsLoadedOnceAndKeptPerApp) {
    zk_GameData* first = LoadGameData(R"({"ScorePerKill": 1})");
    // Changes the file behind the loaded data; the first App must keep both its object and the
    // value 1.
    m_root.Write("GameData.json", R"({"ScorePerKill": 2})");
    EXPECT_EQ(zk_GameData::Instance(), first);
    EXPECT_EQ(first->ScorePerKill, 1);

    // A second App on the same root does its own load and so sees the 2.
    sky::App other({.contentRoot = m_root.path()});
    sky::App::Scope scope(other);
    ASSERT_NE(zk_GameData::Instance(), nullptr);
    EXPECT_NE(zk_GameData::Instance(), first);
    EXPECT_EQ(zk_GameData::Instance()->ScorePerKill, 2);
}

TEST_F(GameDataTest, ShippedGameDataLoads) {
    // Uses the default content root instead of the temporary one, so the real data file is read.
    sky::App shipped({});
    sky::App::Scope scope(shipped);
    const zk_GameData* data = zk_GameData::Instance();
    ASSERT_NE(data, nullptr) << "content root: " << shipped.contentRoot();

    EXPECT_EQ(data->Team1Name, "Delta");
    EXPECT_EQ(data->Team1Color, sky::Color::Blue());
    EXPECT_EQ(data->Team2Name, "Recon");
    EXPECT_EQ(data->Team2Color, sky::Color::Green());
    EXPECT_FALSE(data->Player1.empty());
    EXPECT_FALSE(data->Player2.empty());
    EXPECT_TRUE(data->GameTeam.empty());
    ASSERT_FALSE(data->AllWeapons.empty());
    for (const zk_GunInfo& gun : data->AllWeapons) {
        EXPECT_FALSE(gun.Name.empty());
        EXPECT_FALSE(gun.PickUpPrefab.empty()) << gun.Name;
        EXPECT_FALSE(gun.GunIcon.empty()) << gun.Name;
        EXPECT_GT(gun.FireRate, 0.0f) << gun.Name;
    }
}

TEST_F(GameDataTest, WeaponIdsOutsideTheListGiveTheFirstWeapon) {
    const zk_GameData* data = LoadGameData(kThreeWeapons);
    ASSERT_NE(data, nullptr);

    struct Case {
        int id;
        const char* name;
    };
    // The list has 3 entries, so 3 is the first id past the end. Both that and negative ids fall
    // back to entry 0, out to the limits of int.
    for (const Case c : {Case{0, "M4A1"}, Case{1, "AWP"}, Case{2, "Knife"}, Case{-1, "M4A1"}, Case{3, "M4A1"},
                         Case{INT_MIN, "M4A1"}, Case{INT_MAX, "M4A1"}}) {
        EXPECT_EQ(data->GetWeapon(c.id).Name, c.name) << "id " << c.id;
    }
    EXPECT_EQ(data->AllWeaponStringList(), (std::vector<std::string>{"M4A1", "AWP", "Knife"}));
}

TEST_F(GameDataTest, AnEmptyWeaponListGivesADefaultWeaponAndReportsItOnce) {
    const zk_GameData* data = LoadGameData("{}");
    ASSERT_NE(data, nullptr);

    EXPECT_EQ(data->GetWeapon(0).Name, "");
    EXPECT_EQ(data->GetWeapon(5).Type, GunType::Machinegun);
    // Two lookups were made above, but the log holds a single error.
    EXPECT_THAT(Errors(), testing::ElementsAre(HasSubstr("AllWeapons is empty")));
}

TEST_F(GameDataTest, CheckPlayerNameTellsStaffNamesAndRefusedNamesApart) {
    zk_GameData* data = LoadGameData(
        fmt::format(R"({{"GameTeam": [{}, {}]}})", Staff("Alice", "Admin"), Staff("[Dev]Bob", "Moderator")));
    ASSERT_NE(data, nullptr);

    struct Case {
        const char* name;
        int result;
    };
    // 1 is a staff name, 2 a refused name and 0 an ordinary one. "[Dev]Bob" gives 1 despite its
    // brackets, so the staff list takes precedence over the bracket rule. The match is exact:
    // other case or a trailing space makes "alice" and "Alice " ordinary. One bracket of either
    // kind is enough for a refusal.
    for (const Case c :
         {Case{"Alice", 1}, Case{"[Dev]Bob", 1}, Case{"alice", 0}, Case{"Alice ", 0}, Case{"Guest123", 0},
          Case{"", 0}, Case{"[Admin]Carl", 2}, Case{"Carl[", 2}, Case{"{0}", 2}}) {
        EXPECT_EQ(data->CheckPlayerName(c.name), c.result) << c.name;
    }
}

TEST_F(GameDataTest, AnOrdinaryNameClearsTheStaffLogin) {
    zk_GameData* data = LoadGameData(fmt::format(R"({{"GameTeam": [{}]}})", Staff("Alice", "Admin")));
    ASSERT_NE(data, nullptr);
    data->StaffLoginChecked("Alice", true);
    ASSERT_TRUE(data->CurrentTeamUser.has_value());

    // A refused name leaves the login as it was; only the accepted ordinary name below clears it.
    EXPECT_EQ(data->CheckPlayerName("[x]"), 2);
    EXPECT_TRUE(data->CurrentTeamUser.has_value());
    EXPECT_EQ(data->CheckPlayerName("Guest1"), 0);
    EXPECT_FALSE(data->CurrentTeamUser.has_value());
}

TEST_F(GameDataTest, TheServersAnswerSetsOrClearsTheStaffLoginOfTheFirstEntry) {
    // Alice is listed twice with different roles, so the role that is set tells which entry was
    // found.
    zk_GameData* data =
        LoadGameData(fmt::format(R"({{"GameTeam": [{}, {}, {}]}})", Staff("Alice", "Moderator"),
                                 Staff("Alice", "Admin"), Staff("Mo", "Moderator")));
    ASSERT_NE(data, nullptr);

    data->StaffLoginChecked("Alice", true);
    ASSERT_TRUE(data->CurrentTeamUser.has_value());
    EXPECT_EQ(data->CurrentTeamUser->m_Role, StaffRole::Moderator) << "the first entry of a name counts";
    // A refused attempt ends an earlier login; an accepted one of a name the data does not know
    // sets none.
    data->StaffLoginChecked("Alice", false);
    EXPECT_FALSE(data->CurrentTeamUser.has_value());
    data->StaffLoginChecked("Nobody", true);
    EXPECT_FALSE(data->CurrentTeamUser.has_value());
    data->StaffLoginChecked("Mo", true);
    EXPECT_EQ(data->CurrentTeamUser->UserName, "Mo");
}

TEST_F(GameDataTest, TheStaffTagIsTheRoleInItsColour) {
    zk_GameData* data =
        LoadGameData(fmt::format(R"({{"GameTeam": [{}, {}]}})", Staff("Alice", "Admin", "[0, 0, 1, 1]"),
                                 Staff("Mo", "Moderator", "[1, 0, 0, 1]")));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GameTeam.size(), 2u);
    // Channels 0, 0, 1, 1 become 00, 00, FF, FF in the tag. The text starts with a space.
    EXPECT_EQ(zk_GameData::StaffTag(data->GameTeam[0]), " <color=#0000FFFF>[Admin]</color>");
    EXPECT_EQ(zk_GameData::StaffTag(data->GameTeam[1]), " <color=#FF0000FF>[Moderator]</color>");
}

TEST_F(GameDataTest, AStaffPasswordInTheClientsDataIsIgnoredWithAWarning) {
    zk_GameData* data = LoadGameData(
        R"({"GameTeam": [{"UserName": "Eve", "m_Role": "Admin", "Password": "$argon2id$v=19$m=8,t=1,p=1$x$y"}]})");
    ASSERT_NE(data, nullptr);

    ASSERT_EQ(data->GameTeam.size(), 1u) << "the entry still reserves its name";
    EXPECT_EQ(data->CheckPlayerName("Eve"), 1);
    EXPECT_TRUE(Errors().empty());
    // The ignored key must be reported as a warning, not an error, because the file still loads.
    const auto warnings = ErrorsOf(m_app, sky::LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("\"GameTeam[0].Password\" is ignored"));
}

TEST_F(GameDataTest, ColoursAreReadAsHexTextOrChannelArrays) {
    const zk_GameData* data = LoadGameData(R"({"Team1Color": "#FF000080", "Team2Color": [0.5, 0.25, 1]})");
    ASSERT_NE(data, nullptr);

    EXPECT_EQ(data->Team1Color.ToHexRGBA(), "FF000080");
    // With three channels given, alpha becomes 1.
    EXPECT_EQ(data->Team2Color, (sky::Color{0.5f, 0.25f, 1.0f, 1.0f}));
}

TEST_F(GameDataTest, AMissingFileIsReportedAndGivesNone) {
    EXPECT_EQ(zk_GameData::Instance(), nullptr);
    EXPECT_THAT(Errors(), testing::ElementsAre(HasSubstr("GameData.json")));
    // Reported once, not on every access.
    EXPECT_EQ(zk_GameData::Instance(), nullptr);
    // The failed load is remembered as well, so the second access neither tries again nor logs
    // again.
    EXPECT_EQ(Errors().size(), 1u);
}

// Each bad file gives none and an error naming the file and where the fault is.
TEST_F(GameDataTest, AMalformedFileIsReportedWithTheFileAndTheKey) {
    struct Case {
        const char* json;
        const char* where;
    };
    // The syntax error sits on the third line of its text, hence "json:3:". Among the values, 50.5
    // is no integer, 3000000000 is above the int limit of 2147483647, and 1e300 does not fit a
    // float. A misspelt key is an error rather than being skipped, and faults inside a list are
    // named with their index, as in AllWeapons[1].Type.
    const Case cases[] = {
        {"{\n  \"ScorePerKill\": 50,\n  \"UseLobbyChat\": tru\n}", "GameData.json:3:"},
        {"[1, 2]", "must be an object"},
        {R"({"ScorePerKill": "fifty"})", "\"ScorePerKill\""},
        {R"({"ScorePerKill": 50.5})", "\"ScorePerKill\""},
        {R"({"ScorePerKill": 3000000000})", "\"ScorePerKill\""},
        {R"({"DetectAFK": 1})", "\"DetectAFK\""},
        {R"({"AFKTimeLimit": 1e300})", "\"AFKTimeLimit\""},
        {R"({"Team1Color": "#GG0000"})", "\"Team1Color\""},
        {R"({"Team1Color": [1, 0]})", "\"Team1Color\""},
        {R"({"Team1Colour": "#FF0000"})", "\"Team1Colour\""},
        {R"({"AllWeapons": {"Name": "M4A1"}})", "\"AllWeapons\""},
        {R"({"AllWeapons": [{"Name": "M4A1"}, {"Type": "Laser"}]})", "\"AllWeapons[1].Type\""},
        {R"({"AllWeapons": [{"Type": 1}]})", "\"AllWeapons[0].Type\""},
        {R"({"AllWeapons": [{"Damage": 10, "Dammage": 20}]})", "\"AllWeapons[0].Dammage\""},
        {R"({"GameTeam": [{"UserName": "Al", "m_Role": "Owner"}]})", "\"GameTeam[0].m_Role\""},
    };
    for (const Case& c : cases) {
        // Each case needs a fresh App, since the failure of the one before is kept by its own. The
        // root is shared and its file overwritten before the first Instance() call.
        sky::App app({.contentRoot = m_root.path()});
        sky::App::Scope scope(app);
        m_root.Write("GameData.json", c.json);

        EXPECT_EQ(zk_GameData::Instance(), nullptr) << c.json;
        const auto errors = ErrorsOf(app);
        // Exactly one error per file: the first fault must not bring further messages with it.
        ASSERT_EQ(errors.size(), 1u) << c.json;
        const std::string& error = errors[0];
        EXPECT_THAT(error, HasSubstr("GameData.json")) << c.json;
        EXPECT_THAT(error, HasSubstr(c.where)) << c.json;
    }
}

}  // namespace
