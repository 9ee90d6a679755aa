#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "bots/zk_SimpleAI.h"
#include "controls/zk_FirstPersonController.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "match/CharacterDescent.h"
#include "match/MatchFixture.h"
#include "match/zk_CTFPlayerLogic.h"
#include "match/zk_FlagInfo.h"
#include "match/zk_GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

class TrainingGroundTest : public MatchTest {
protected:
    // A room of the given game mode, as the lobby creates it, and the training ground loaded in it.
    MatchDevice& Arrive(const std::string& name, const std::string& mode, bool create) {
        MatchDevice& device = AddDevice(name);
        device.With([&] {
            sky::RoomOptions options;
            options.maxPlayers = 10;
            options.properties = {{PropertiesKeys::GameModeKey, mode}};
            return create ? device.client().CreateRoom("training", options)
                          : device.client().JoinRoom("training");
        });
        EXPECT_TRUE(TickUntil([&] { return device.client().inRoom(); }));
        device.Load("GAMETREINO");
        Ticks(3);
        return device;
    }

    static std::string Team(MatchDevice& device) {
        return device.With([] {
            return PlayerProperties::GetTeamName(
                PlayerProperties::GetPlayerTeam(sky::RelayNetwork::LocalPlayer()));
        });
    }

    static sky::GameObject* Character(MatchDevice& device) {
        zk_GameManager* game = device.Get<zk_GameManager>();
        return game != nullptr ? game->OurPlayer.get() : nullptr;
    }
};

TEST_F(TrainingGroundTest,
       ThePlayerArrivesInDeltaAsTheBattleRoyaleCharacterAndTheChangeTeamButtonSwitchesTeams) {
    MatchDevice& phone = Arrive("Trainee", "TDM", true);
    ASSERT_EQ(phone.scene(), "GAMETREINO");
    EXPECT_EQ(Team(phone), "Delta");
    sky::GameObject* delta = Character(phone);
    ASSERT_NE(delta, nullptr);
    // The battle-royale character, named after its player.
    EXPECT_EQ(delta->name(), "Trainee");
    EXPECT_NE(delta->GetComponent<CharacterDescent>(), nullptr);
    EXPECT_EQ(delta->GetComponent<zk_FirstPersonController>(), nullptr);
    Seconds(2.0f, 1.0f);
    EXPECT_EQ(delta->GetComponent<CharacterDescent>()->phase(), CharacterDescent::kLanded);

    EXPECT_EQ(phone.Click("HUD/ChangeTeam"), "");
    Ticks(3);
    EXPECT_EQ(Team(phone), "Recon");
    sky::GameObject* recon = Character(phone);
    ASSERT_NE(recon, nullptr);
    // The first-person player, at a Recon spawn point; the battle-royale character is gone.
    EXPECT_NE(recon->GetComponent<zk_FirstPersonController>(), nullptr);
    EXPECT_NE(recon->GetComponent<zk_CTFPlayerLogic>(), nullptr);
    EXPECT_GT(recon->transform().position().x, 15.0f);
    EXPECT_EQ(phone.With([] { return sky::GameObject::FindObjectsOfType<CharacterDescent>().size(); }), 0u);
    EXPECT_TRUE(phone.Shown("PracticeHud"));
    EXPECT_EQ(phone.Click("HUD/ChangeTeam"), "");
    Ticks(3);
    EXPECT_EQ(Team(phone), "Delta");
    EXPECT_FALSE(phone.Shown("PracticeHud"));
    ASSERT_NE(Character(phone), nullptr);
    EXPECT_NE(Character(phone)->GetComponent<CharacterDescent>(), nullptr);
}

TEST_F(TrainingGroundTest, TheFlagsStandOnlyInACaptureTheFlagRoomAndTheCreaturesComeOnTheMaster) {
    const struct {
        const char* mode;
        bool flags;
    } cases[] = {{"TDM", false}, {"CTF", true}};
    for (const auto& c : cases) {
        MatchDevice& phone = Arrive(std::string("Trainee") + c.mode, c.mode, true);
        EXPECT_EQ(phone.Shown("FlagDelta"), c.flags) << c.mode;
        EXPECT_EQ(phone.Shown("FlagRecon"), c.flags) << c.mode;
        EXPECT_EQ(phone.Shown("HUD/FlagScores"), c.flags) << c.mode;
        Seconds(1.0f, 1.0f);
        EXPECT_EQ(static_cast<int>(
                      phone.With([] { return sky::GameObject::FindObjectsOfType<zk_SimpleAI>(); }).size()),
                  4);
        phone.With([&] { return phone.client().LeaveRoom(); });
        Ticks(5);
    }
}

TEST_F(TrainingGroundTest, ASecondPlayerSeesTheSameCreaturesWhereTheMasterHasThem) {
    MatchDevice& host = Arrive("Host", "CTF", true);
    Seconds(2.0f, 1.0f);
    MatchDevice& guest = Arrive("Guest", "CTF", false);
    Seconds(3.0f, 1.0f);
    const auto creaturesOf = [](MatchDevice& device) {
        return device.With([] { return sky::GameObject::FindObjectsOfType<zk_SimpleAI>(); });
    };
    const auto hosted = creaturesOf(host);
    const auto seen = creaturesOf(guest);
    ASSERT_EQ(hosted.size(), 4u);
    ASSERT_EQ(seen.size(), 4u);
    for (const zk_SimpleAI* bot : hosted) {
        const int id = bot->gameObject().GetComponent<sky::RelayView>()->viewID();
        const auto copy = std::find_if(seen.begin(), seen.end(), [id](const zk_SimpleAI* other) {
            return other->gameObject().GetComponent<sky::RelayView>()->viewID() == id;
        });
        ASSERT_NE(copy, seen.end());
        EXPECT_LT(glm::distance(bot->transform().position(), (*copy)->transform().position()), 0.6f);
    }
    // Both players are in Delta, each with a character of its own, seen by the other.
    EXPECT_EQ(Team(guest), "Delta");
    EXPECT_NE(host.Find("Guest"), nullptr);
    EXPECT_NE(guest.Find("Host"), nullptr);
}

}  // namespace
