/*
 * Checks the player and room properties that the game code reads and writes, using one App whose
 * offline room holds just the local player. Tests enter the room with EnterRoom, change a property
 * and read it back through PlayerProperties or a helper component. The RoomSettingsTest cases go
 * on to build zk_RoomSettings beside a zk_UpdateManager and record its link callbacks in a vector,
 * so that both the calls and their order can be compared.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_RelayGame.h"
#include "core/zk_RelayHelper.h"
#include "core/zk_RoomSettings.h"
#include "core/zk_UpdateManager.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Store.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/QualitySettings.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

using namespace sky;

namespace {

// Adds nothing of its own, so the tests see the behaviour of zk_RelayHelper as it is.
class Helper : public zk_RelayHelper {};

// An App in an offline room (the local player is its only member and master client).
class NetworkPropertiesTest : public EngineTest {
protected:
    // Starts offline mode and gives it a frame, then creates the room and gives that a frame too.
    // The properties go in with the room options, so they are there as soon as the room is. The
    // nickname is set first, and the name and lookup tests rely on it being Ana.
    void EnterRoom(const Table& roomProperties = {}) {
        RelayNetwork::SetNickName("Ana");
        RelayNetwork::SetOfflineMode(true);
        Frames(1);
        RoomOptions options;
        options.properties = roomProperties;
        RelayNetwork::CreateRoom("r", options);
        Frames(1);
        ASSERT_TRUE(RelayNetwork::InRoom());
    }
    RelayPlayer* Me() { return RelayNetwork::LocalPlayer(); }
};

TEST_F(NetworkPropertiesTest, TeamReadsDifferForPlayersWithoutAUsableTeam) {
    EnterRoom();
    Helper& helper = GameObject::Create("h").AddComponent<Helper>();
    // The two readers part ways when no usable team is stored: GetPlayerTeam falls back to None
    // and GetTeamEnum to All. The text None is a valid team name, yet GetTeamEnum turns that into
    // All as well.
    struct Case {
        Value text;
        Team playerTeam;
        Team teamEnum;
    };
    const std::vector<Case> cases = {
        {Value("Delta"), Team::Delta, Team::Delta}, {Value("Recon"), Team::Recon, Team::Recon},
        {Value("All"), Team::All, Team::All},       {Value("None"), Team::None, Team::All},
        {Value("delta"), Team::None, Team::All},    {Value(), Team::None, Team::All},
    };
    for (const Case& c : cases) {
        Me()->SetCustomProperties({{PropertiesKeys::TeamKey, c.text}});
        EXPECT_EQ(PlayerProperties::GetPlayerTeam(Me()), c.playerTeam) << c.text.ToString();
        EXPECT_EQ(helper.GetTeamEnum(Me()), c.teamEnum) << c.text.ToString();
    }
    // A null player counts as one without a team, so each reader gives its own fallback.
    EXPECT_EQ(PlayerProperties::GetPlayerTeam(nullptr), Team::None);
    EXPECT_EQ(helper.GetTeamEnum(nullptr), Team::All);
}

TEST_F(NetworkPropertiesTest, CountersAddToTheLocalCopyAtOnce) {
    EnterRoom();
    EXPECT_EQ(PlayerProperties::GetKills(Me()), 0);
    // No frame runs between the posts and the reads, so the totals can come only from the local
    // copy: 1 + 2 = 3 kills.
    PlayerProperties::PostKill(Me(), 1);
    PlayerProperties::PostKill(Me(), 2);
    PlayerProperties::PostScore(Me(), 100);
    PlayerProperties::PostDeaths(Me(), 1);
    EXPECT_EQ(PlayerProperties::GetKills(Me()), 3) << "each increment reads the copy the last one wrote";
    EXPECT_EQ(PlayerProperties::GetPlayerScore(Me()), 100);
    EXPECT_EQ(PlayerProperties::GetDeaths(Me()), 1);
    // Posting for a null player must be harmless, and reading one gives 0.
    PlayerProperties::PostKill(nullptr, 1);
    EXPECT_EQ(PlayerProperties::GetKills(nullptr), 0);
}

TEST_F(NetworkPropertiesTest, RoomScoreOnlyForTheTwoTeams) {
    // Team1Score belongs to Delta and Team2Score to Recon; the different values 4 and 6 would
    // expose a swap.
    EnterRoom({{PropertiesKeys::Team1Score, 4}, {PropertiesKeys::Team2Score, 6}});
    const RelayRoom* room = RelayNetwork::CurrentRoom();
    EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::Delta), 4);
    EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::Recon), 6);
    // All and None have no score of their own, so they read as 0 and not as the sum of 10.
    EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::All), 0);
    EXPECT_EQ(PlayerProperties::GetRoomScore(room, Team::None), 0);
    EXPECT_EQ(PlayerProperties::GetRoomScore(nullptr, Team::Delta), 0);
}

TEST_F(NetworkPropertiesTest, NamesColoursRolesAndSavedClass) {
    EnterRoom();
    EXPECT_EQ(PlayerProperties::GetTeamName(Team::Delta), "Delta");
    EXPECT_EQ(PlayerProperties::GetTeamName(Team::Recon), "Recon");
    // Of the names checked here, this is the one that differs from the enum's own text, which is
    // All.
    EXPECT_EQ(PlayerProperties::GetTeamName(Team::All), "Global");
    EXPECT_EQ(PlayerProperties::GetTeamColor(Team::None), Color::White());
    EXPECT_EQ(PlayerProperties::NickNameAndRole(Me()), "Ana");
    // The role is appended exactly as stored, so its leading space is what separates it from the
    // nickname.
    Me()->SetCustomProperties({{PropertiesKeys::UserRole, " [Admin]"}});
    EXPECT_EQ(PlayerProperties::NickNameAndRole(Me()), "Ana [Admin]");

    // Engineer is passed in and Assault comes back, so the argument does not serve as the default
    // when no class is saved. After the save, Support is returned although Assault is passed.
    EXPECT_EQ(PlayerProperties::GetSavePlayerClass(PlayerClass::Engineer), PlayerClass::Assault);
    PlayerProperties::SavePlayerClass(PlayerClass::Support);
    EXPECT_EQ(PlayerProperties::GetSavePlayerClass(PlayerClass::Assault), PlayerClass::Support);
}

TEST_F(NetworkPropertiesTest, GameModeIsTdmOutsideRoomsAndCachesTheRoomsMode) {
    Helper& helper = GameObject::Create("h").AddComponent<Helper>();
    EXPECT_EQ(helper.mGameMode, GameMode::FFA);
    // Outside a room the answer TDM is not stored: the cached field still holds its initial FFA
    // afterwards.
    EXPECT_EQ(helper.GetGameMode(), GameMode::TDM);
    EXPECT_EQ(helper.mGameMode, GameMode::FFA);
    EXPECT_EQ(helper.LocalName(), "None");

    EnterRoom({{PropertiesKeys::GameModeKey, "CTF"}});
    // This read also fills the cache. Deathmatch, set next, is no GameMode name, so the read after
    // it has only this CTF to fall back on.
    EXPECT_EQ(helper.GetGameMode(), GameMode::CTF);
    RelayNetwork::CurrentRoom()->SetCustomProperties({{PropertiesKeys::GameModeKey, "Deathmatch"}});
    EXPECT_EQ(helper.GetGameMode(), GameMode::CTF) << "an unknown name keeps the cached mode";
    EXPECT_EQ(helper.LocalName(), "Ana");
}

TEST_F(NetworkPropertiesTest, PlayerLookupsByNicknameAndTeam) {
    EnterRoom();
    Helper& helper = GameObject::Create("h").AddComponent<Helper>();
    // FindRelayPlayer matches a scene object by the player's nickname, so the body has to carry
    // the name given in EnterRoom.
    GameObject& body = GameObject::Create("Ana");
    EXPECT_EQ(helper.FindRelayPlayer(Me()), &body);
    // An inactive object is not found, so a player whose body is switched off has no body as far
    // as the lookup goes.
    body.SetActive(false);
    EXPECT_EQ(helper.FindRelayPlayer(Me()), nullptr);
    Me()->SetCustomProperties({{PropertiesKeys::TeamKey, "Recon"}});
    EXPECT_EQ(helper.GetPlayersInTeam("Recon").size(), 1u);
    EXPECT_TRUE(helper.GetPlayersInTeam("Delta").empty());
    EXPECT_EQ(helper.myTeam(), "Recon");
    EXPECT_FALSE(helper.isMine()) << "a component without a view owns nothing";
}

class RoomSettingsTest : public NetworkPropertiesTest {
protected:
    // Builds the settings component with links that log their calls. The links hold `calls` by
    // reference, so the vector must live for as long as they can be called. The update manager is
    // made first, so it already exists when the settings component comes up.
    zk_RoomSettings& MakeSettings(std::vector<std::string>& calls) {
        GameObject::Create("manager").AddComponent<zk_UpdateManager>();
        // The links are filled in inside the batch, so they are in place when it ends. Callers
        // find the reset already done on return, without running a frame.
        app.world().BeginBatch();
        GameObject& object = GameObject::Create("GameManager");
        zk_RoomSettings& settings = object.AddComponent<zk_RoomSettings>();
        settings.links.FinishRound = [&calls] { calls.push_back("FinishRound"); };
        settings.links.ShowTeamScores = [&calls](int a, int b) {
            calls.push_back("Scores " + std::to_string(a) + ":" + std::to_string(b));
        };
        settings.links.BestPlayerName = [] { return std::string("Ana"); };
        settings.links.BestPlayerScore = [] { return 0; };
        app.world().EndBatch();
        return settings;
    }
};

TEST_F(RoomSettingsTest, ResetWritesTheDefaultsAndReadsTheRoomOptions) {
    EnterRoom({{PropertiesKeys::GameModeKey, "TDM"},
               {PropertiesKeys::RoomMaxKills, 10},
               {PropertiesKeys::TeamSelectionKey, true},
               {PropertiesKeys::RoomRoundKey, 1},
               {PropertiesKeys::Team1Score, 7}});
    // Kills, team and the room's score of 7 start away from their defaults, so the None and 0 read
    // below prove that the reset wrote them.
    Me()->SetCustomProperties({{PropertiesKeys::KillsKey, 5}, {PropertiesKeys::TeamKey, "Delta"}});
    Store::SetInt(PropertiesKeys::Aniso, 7);
    std::vector<std::string> calls;
    zk_RoomSettings& settings = MakeSettings(calls);
    EXPECT_EQ(Me()->Property(PropertiesKeys::TeamKey)->AsString(), "None");
    EXPECT_EQ(Me()->Property(PropertiesKeys::KillsKey)->AsInt(), 0);
    EXPECT_EQ(Me()->Property(PropertiesKeys::ScoreKey)->AsInt(), 0);
    EXPECT_EQ(Me()->Property(PropertiesKeys::UserRole), nullptr) << "the role tag is the server's to write";
    EXPECT_EQ(RelayNetwork::CurrentRoom()->Property(PropertiesKeys::Team1Score)->AsInt(), 0);
    EXPECT_EQ(settings.m_GameMode, GameMode::TDM);
    EXPECT_EQ(settings.MaxKills, 10);
    EXPECT_TRUE(settings.autoTeamSelection);
    // RoundStyle counts from 0, so the stored 1 is its second value.
    EXPECT_EQ(settings.roundStyle, RoundStyle::OneMacht);
    EXPECT_EQ(settings.anisotropicFiltering, sky::AnisotropicFiltering::ForceEnable)
        << "values other than 0 and 1 force filtering on";
    // No quality was stored, so 3 is the default, and both the field and the engine must end up
    // with it.
    EXPECT_EQ(settings.qualityLevel, 3);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 3) << "the stored quality reaches the engine";
    EXPECT_EQ(QualitySettings::anisotropicFiltering(), sky::AnisotropicFiltering::ForceEnable);
}

TEST_F(RoomSettingsTest, KillLimitEndsTheRoundOnlyWhenSet) {
    EnterRoom({{PropertiesKeys::GameModeKey, "TDM"}, {PropertiesKeys::RoomMaxKills, 0}});
    std::vector<std::string> calls;
    zk_RoomSettings& settings = MakeSettings(calls);
    // The frame lets calls caused by the start-up go by before the log is cleared, so the entries
    // that follow come from the score change.
    Frames(1);
    calls.clear();
    RelayNetwork::CurrentRoom()->SetCustomProperties({{PropertiesKeys::Team1Score, 500}});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Scores 500:0"})) << "a kill limit of 0 never ends a round";

    // The limit is now set on the component and not through the room. Both 500 and 10 reach it,
    // and the log must show the scores reported before the round is finished.
    settings.MaxKills = 10;
    calls.clear();
    RelayNetwork::CurrentRoom()->SetCustomProperties({{PropertiesKeys::Team2Score, 10}});
    Frames(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"Scores 500:10", "FinishRound"}));
}

TEST_F(RoomSettingsTest, WinnerByTeamScoreAndDraw) {
    EnterRoom({{PropertiesKeys::GameModeKey, "TDM"}});
    std::vector<std::string> calls;
    zk_RoomSettings& settings = MakeSettings(calls);
    // The scores are written straight to the fields, so no property change or frame is involved.
    // 3:3 is a draw, 3:4 goes to Recon and 5:4 to Delta.
    settings.Team_1_Score = 3;
    settings.Team_2_Score = 3;
    EXPECT_EQ(settings.GetWinnerName(), "No One");
    settings.Team_2_Score = 4;
    EXPECT_EQ(settings.GetWinnerName(), "Recon");
    settings.Team_1_Score = 5;
    EXPECT_EQ(settings.GetWinnerName(), "Delta");
    // The team scores still stand at 5:4, but in FFA they are ignored and the name comes from the
    // BestPlayerName link.
    settings.m_GameMode = GameMode::FFA;
    EXPECT_EQ(settings.GetWinnerName(), "Ana");
}

TEST_F(NetworkPropertiesTest, KickEventStoresTheFlagAndLeavesOtherCodesChangeNothing) {
    EnterRoom();
    zk_RelayGame& game = GameObject::Create("RelayGame").AddComponent<zk_RelayGame>();
    EXPECT_TRUE(game.gameObject().persistent());
    // An event with a code other than the kick's must leave both the room and the stored flag
    // alone.
    game.OnEvent(RelayEventData{7, Value(), 1});
    Frames(1);
    EXPECT_TRUE(RelayNetwork::InRoom());
    EXPECT_EQ(Store::GetInt(PropertiesKeys::KickKey, 0), 0);

    // The master client kicks itself: the event comes back through the client.
    game.KickPlayer(Me());
    // The event has to come back and the leave has to finish before the room state is read.
    Frames(2);
    EXPECT_EQ(Store::GetInt(PropertiesKeys::KickKey, 0), 1);
    EXPECT_FALSE(RelayNetwork::InRoom());
    game.OnPingKick();
    EXPECT_TRUE(game.hasPingKick);
}

}  // namespace

TEST_F(RoomSettingsTest, TheStoredDeviceSettingsReachTheEngine) {
    // Stored 0 turns filtering off, 1 turns it on, and 2 and 5 both force it.
    struct Case {
        int aniso;
        AnisotropicFiltering mode;
    };
    EnterRoom({{PropertiesKeys::GameModeKey, "FFA"}});
    std::vector<std::string> calls;
    zk_RoomSettings& settings = MakeSettings(calls);
    for (const Case& c :
         {Case{0, AnisotropicFiltering::Disable}, Case{1, AnisotropicFiltering::Enable},
          Case{2, AnisotropicFiltering::ForceEnable}, Case{5, AnisotropicFiltering::ForceEnable}}) {
        Store::SetInt(PropertiesKeys::Quality, 1);
        Store::SetFloat(PropertiesKeys::Volume, 0.25f);
        Store::SetInt(PropertiesKeys::Aniso, c.aniso);
        // The engine is moved away from the expected values first, quality 4 against 1 and volume
        // 1.0 against 0.25, so a case cannot pass on the quality or volume that the one before it
        // left behind.
        QualitySettings::SetQualityLevel(4);
        AudioListener::setVolume(1.0f);
        // Calling this directly makes the component read Store again, so one component serves all
        // the cases.
        settings.GetRoomInfo();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), 1) << "aniso " << c.aniso;
        EXPECT_FLOAT_EQ(AudioListener::volume(), 0.25f) << "aniso " << c.aniso;
        EXPECT_EQ(QualitySettings::anisotropicFiltering(), c.mode) << "aniso " << c.aniso;
    }
}
