#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "bots/zk_SimpleAI.h"
#include "charkit/CharacterHealth.h"
#include "content/scenes/TrainingGround.h"
#include "controls/zk_FirstPersonController.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/zk_PlayerHudLinks.h"
#include "match/CharacterDescent.h"
#include "match/MatchFixture.h"
#include "match/zk_CTFPlayerLogic.h"
#include "match/zk_FlagInfo.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Subscriptions.h"
#include "platform/engine/Time.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"
#include "player/zk_PlayerDamageManager.h"
#include "player/zk_Ragdoll.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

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

    // Puts the device's own character at a place on the ground and lets physics see it there.
    void StandAt(MatchDevice& device, const sky::Vector3& at) {
        device.With([&] { Character(device)->transform().SetPosition(at + sky::Vector3(0.0f, 1.0f, 0.0f)); });
        Ticks(4);
    }

    // The master's creatures taken away: nothing but the test hurts the players.
    static void NoCreatures(MatchDevice& master) {
        master.With([&] {
            master.Find("BotSpawner")->SetActive(false);
            for (zk_SimpleAI* bot : sky::GameObject::FindObjectsOfType<zk_SimpleAI>()) {
                sky::RelayNetwork::Destroy(bot->gameObject());
            }
        });
    }

    static void Hurt(MatchDevice& device, const float damage) {
        device.With([&] {
            zk_OnDamageInfo hit;
            hit.mDamage = damage;
            hit.mFrom = "AI";
            hit.mDirection = Character(device)->transform().position() + sky::Vector3(3.0f, 0.0f, 0.0f);
            Character(device)->GetComponent<zk_PlayerDamageManager>()->GetDamage(hit);
        });
    }

    void Tap(MatchDevice& device, const sky::KeyCode key) {
        device.app.input().SetKey(key, true);
        Ticks(1);
        device.app.input().SetKey(key, false);
        Ticks(2);
    }

    static zk_Gun* Gun(MatchDevice& device) {
        sky::GameObject* character = Character(device);
        zk_GunManager* guns =
            character != nullptr ? character->GetComponentInChildren<zk_GunManager>(true) : nullptr;
        return guns != nullptr ? guns->GetCurrentWeapon() : nullptr;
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

TEST_F(TrainingGroundTest, AFallenBattleRoyaleCharacterWatchesTheKillCameraAndComesBackWithoutTheEndScreen) {
    MatchDevice& phone = Arrive("Trainee", "TDM", true);
    Seconds(1.0f, 1.0f);
    sky::GameObject* fallen = Character(phone);
    ASSERT_NE(fallen, nullptr);
    const int fallenView = fallen->GetComponent<sky::RelayView>()->viewID();
    std::vector<std::pair<bool, std::string>> killCam;
    const sky::Subscription watch = phone.With([&] {
        return zk_PlayerHudLinks::Current().OnKillCam.Subscribe(
            [&](const bool active, const std::string& killer) { killCam.emplace_back(active, killer); });
    });
    phone.With([&] { fallen->GetComponent<sky::CharacterHealth>()->Change(-1000.0f); });
    Ticks(3);
    // The kill camera over the body, and the HUD told so.
    sky::GameObject* ragdoll = phone.Find("YOU");
    ASSERT_NE(ragdoll, nullptr);
    EXPECT_NE(ragdoll->GetComponent<zk_Ragdoll>(), nullptr);
    EXPECT_TRUE(phone.Shown("YOU/KillCam"));
    ASSERT_EQ(killCam.size(), 1u);
    EXPECT_TRUE(killCam[0].first);
    // Past the character's own removal (3 s of its half-speed death) and the respawn time of 5 s.
    for (int i = 0; i < 600 && phone.Find("YOU") != nullptr; ++i) {
        Ticks(1);
    }
    EXPECT_EQ(phone.Find("YOU"), nullptr);
    Ticks(3);
    EXPECT_EQ(phone.scene(), "GAMETREINO");
    EXPECT_EQ(Team(phone), "Delta");
    sky::GameObject* back = Character(phone);
    ASSERT_NE(back, nullptr);
    EXPECT_NE(back->GetComponent<sky::RelayView>()->viewID(), fallenView);
    EXPECT_FALSE(back->GetComponent<sky::CharacterHealth>()->isDead());
    EXPECT_NE(back->GetComponent<CharacterDescent>(), nullptr);
    EXPECT_FLOAT_EQ(phone.With([] { return sky::Time::timeScale(); }), 1.0f);
    ASSERT_EQ(killCam.size(), 2u);
    EXPECT_FALSE(killCam[1].first);
    Seconds(2.0f, 1.0f);
    EXPECT_EQ(back->GetComponent<CharacterDescent>()->phase(), CharacterDescent::kLanded);
    // Its death still counts for nothing that ends the session: the scene stays after a while.
    Seconds(6.0f, 1.0f);
    EXPECT_EQ(phone.scene(), "GAMETREINO");
}

// The room menu's team choice, as its change-team button makes it, goes to the game manager, which
// replaces the character by the one of the new team's template and place; the first-person player
// that dies in Recon comes back in Recon, at a Recon point.
TEST_F(TrainingGroundTest, TheRoomMenusTeamChoiceRespawnsByTheTeamsTemplateAndPlace) {
    MatchDevice& phone = Arrive("Trainee", "TDM", true);
    NoCreatures(phone);
    const struct {
        int id;
        const char* team;
        bool firstPerson;
        float minX;  // Recon's points stand east of x = 15, spawn1 at the Delta base
        float maxX;
    } cases[] = {{2, "Recon", true, 15.0f, 30.0f},
                 {1, "Delta", false, -22.0f, -20.0f},
                 {2, "Recon", true, 15.0f, 30.0f},
                 {0, "", true, -22.0f, -20.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        sky::GameObject* before = Character(phone);
        // The room menu's change-team operation; joining with no team goes by JoinTeam.
        phone.With([&] {
            if (c.id == 0) {
                phone.Get<zk_RoomMenu>()->JoinTeam(c.id);
            } else {
                phone.Get<zk_RoomMenu>()->ChangeTeam(c.id);
            }
        });
        Ticks(3);
        if (*c.team != '\0') {
            EXPECT_EQ(Team(phone), c.team);
        }
        sky::GameObject* now = Character(phone);
        ASSERT_NE(now, nullptr);
        EXPECT_NE(now, before);
        EXPECT_EQ(now->GetComponent<zk_FirstPersonController>() != nullptr, c.firstPerson);
        EXPECT_GE(now->transform().position().x, c.minX);
        EXPECT_LE(now->transform().position().x, c.maxX);
        EXPECT_EQ(phone.Tagged("Player"), 1);
    }
    phone.With([&] { phone.Get<zk_RoomMenu>()->ChangeTeam(2); });
    Ticks(3);
    // Asking again for the team the player is in changes nothing.
    const sky::GameObject* dead = Character(phone);
    phone.With([&] { phone.Get<zk_RoomMenu>()->ChangeTeam(2); });
    Ticks(3);
    ASSERT_EQ(Character(phone), dead);
    Hurt(phone, 500.0f);
    ASSERT_TRUE(TickUntil([&] { return Character(phone) != nullptr && Character(phone) != dead; }, 400));
    EXPECT_EQ(Team(phone), "Recon");
    EXPECT_NE(Character(phone)->GetComponent<zk_FirstPersonController>(), nullptr);
    EXPECT_GT(Character(phone)->transform().position().x, 15.0f);
}

// Dead in Recon, the player picks Delta during the kill camera: the new character is the player's at
// once, the kill camera goes, and the respawn time ending spawns nobody else.
TEST_F(TrainingGroundTest, ATeamChosenDuringTheKillCameraEndsItAndSpawnsOnce) {
    MatchDevice& phone = Arrive("Trainee", "TDM", true);
    NoCreatures(phone);
    ASSERT_EQ(phone.Click("HUD/ChangeTeam"), "");
    Ticks(3);
    ASSERT_EQ(Team(phone), "Recon");
    Hurt(phone, 500.0f);
    ASSERT_TRUE(TickUntil([&] { return phone.Find("YOU") != nullptr; }));
    Seconds(1.0f, 1.0f);
    ASSERT_NE(phone.Find("YOU"), nullptr);
    // Nothing of the first-person HUD over the kill camera but its banner.
    EXPECT_FALSE(phone.Shown("PracticeHud"));
    EXPECT_FALSE(phone.Shown("ArenaHud/HealthPanel"));
    EXPECT_TRUE(phone.Shown("ArenaHud/KillCamPanel"));
    ASSERT_EQ(phone.Click("HUD/ChangeTeam"), "");
    Ticks(3);
    EXPECT_EQ(Team(phone), "Delta");
    EXPECT_EQ(phone.Find("YOU"), nullptr);
    sky::GameObject* delta = Character(phone);
    ASSERT_NE(delta, nullptr);
    EXPECT_NE(delta->GetComponent<CharacterDescent>(), nullptr);
    const int view = delta->GetComponent<sky::RelayView>()->viewID();
    Seconds(6.0f, 1.0f);
    ASSERT_NE(Character(phone), nullptr);
    EXPECT_EQ(Character(phone)->GetComponent<sky::RelayView>()->viewID(), view);
    EXPECT_EQ(phone.With([] { return sky::GameObject::FindObjectsOfType<CharacterDescent>().size(); }), 1u);
}

TEST_F(TrainingGroundTest, TheWeaponsAndSupplyKitsOnThePadsServeTheFirstPersonPlayerOnEveryClient) {
    MatchDevice& host = Arrive("Host", "TDM", true);
    // No creatures: only the kits change the player's health here.
    NoCreatures(host);
    MatchDevice& guest = Arrive("Guest", "TDM", false);
    // The battle-royale character carries no first-person guns: a weapon on the ground is not
    // offered to it, and E takes nothing away from the others.
    StandAt(host, {-7.0f, 0.0f, 3.0f});
    Seconds(3.5f, 1.0f);
    StandAt(host, {-7.0f, 0.0f, 8.0f});
    StandAt(host, {-7.0f, 0.0f, 3.0f});
    EXPECT_FALSE(host.Shown("ArenaHud/PickUpPanel"));
    Tap(host, sky::KeyCode::E);
    Ticks(5);
    EXPECT_NE(guest.Find("PickUpAK47Pad1"), nullptr);
    // Both first-person players, out of the battle-royale character's slow motion should it fall.
    ASSERT_EQ(host.Click("HUD/ChangeTeam"), "");
    ASSERT_EQ(guest.Click("HUD/ChangeTeam"), "");
    Seconds(3.5f, 1.0f);
    ASSERT_NE(Gun(host), nullptr);
    EXPECT_EQ(Gun(host)->GunID, 0);  // the rifle of the Assault class

    // The rifle on the Delta side's pad: offered on the way in, taken only with E, gone everywhere.
    StandAt(host, {-7.0f, 0.0f, 3.0f});
    EXPECT_NE(host.Find("PickUpAK47Pad1"), nullptr);
    EXPECT_TRUE(host.Shown("ArenaHud/PickUpPanel"));
    Seconds(1.0f, 1.0f);
    EXPECT_NE(host.Find("PickUpAK47Pad1"), nullptr);
    Tap(host, sky::KeyCode::E);
    Seconds(3.0f, 1.0f);
    EXPECT_EQ(host.Find("PickUpAK47Pad1"), nullptr);
    EXPECT_EQ(guest.Find("PickUpAK47Pad1"), nullptr);
    ASSERT_NE(Gun(host), nullptr);
    EXPECT_EQ(Gun(host)->GunID, 1);

    // The kits: a hurt player is healed by the medical kit's 25, the ammunition kit adds 3 clips, and
    // each kit is hidden on both clients and back 15 seconds later.
    zk_PlayerDamageManager* damage = Character(host)->GetComponent<zk_PlayerDamageManager>();
    ASSERT_NE(damage, nullptr);
    damage->HealthRegeneration = false;
    Hurt(host, 60.0f);
    Ticks(4);
    ASSERT_FLOAT_EQ(damage->Health(), 40.0f);
    const struct {
        const char* kit;
        sky::Vector3 at;
    } pads[] = {{"ItemManager/MedKitDelta", {-26.0f, 0.0f, 18.0f}},
                {"ItemManager/AmmoKitDelta", {-26.0f, 0.0f, 14.0f}}};
    const int clips = Gun(host)->numberOfClips;
    for (const auto& pad : pads) {
        EXPECT_TRUE(host.Shown(pad.kit)) << pad.kit;
        StandAt(host, pad.at);
        Ticks(3);
        EXPECT_FALSE(host.Shown(pad.kit)) << pad.kit;
        EXPECT_FALSE(guest.Shown(pad.kit)) << pad.kit;
    }
    EXPECT_FLOAT_EQ(damage->Health(), 65.0f);
    EXPECT_EQ(Gun(host)->numberOfClips, std::min(clips + 3, Gun(host)->maxNumberOfClips));
    StandAt(host, {-20.0f, 0.0f, 6.0f});
    Seconds(15.5f, 1.0f);
    EXPECT_EQ(guest.scene(), "GAMETREINO");
    for (const auto& pad : pads) {
        EXPECT_TRUE(host.Shown(pad.kit)) << pad.kit;
        EXPECT_TRUE(guest.Shown(pad.kit)) << pad.kit;
    }
}

// The notice under the score tells a Recon player what the flags are doing.
TEST_F(TrainingGroundTest, TheFlagNoticeSaysWhatTheFlagsAreDoing) {
    MatchDevice& phone = Arrive("Trainee", "CTF", true);
    Ticks(3);
    phone.With([&] {
        zk_FlagInfo* delta = zk_FlagInfo::GetFlag(Team::Recon);
        zk_FlagInfo* recon = zk_FlagInfo::GetFlag(Team::Delta);
        ASSERT_TRUE(delta != nullptr && recon != nullptr);
        sky::GameObject& mine = sky::GameObject::Create("Mine");
        zk_CTFPlayerLogic& me = mine.AddComponent<zk_CTFPlayerLogic>();
        sky::GameObject& theirs = sky::GameObject::Create("Theirs");
        zk_CTFPlayerLogic& them = theirs.AddComponent<zk_CTFPlayerLogic>();
        me.isLocal = true;
        them.isLocal = false;
        const sky::Vector3 deltaHome = delta->transform().position();
        const sky::Vector3 reconHome = recon->transform().position();
        const struct {
            zk_CTFPlayerLogic* deltaCarrier;
            bool deltaAway;
            zk_CTFPlayerLogic* reconCarrier;
            bool reconAway;
            const char* notice;
        } cases[] = {
            {nullptr, false, nullptr, false, ""},
            {&me, true, nullptr, false, "YOU HAVE THE DELTA FLAG - TAKE IT HOME"},
            {&me, true, nullptr, true, "YOU HAVE THE DELTA FLAG - TAKE IT HOME (YOUR FLAG MUST BE HOME)"},
            {nullptr, false, &them, true, "YOUR FLAG IS TAKEN"},
            {nullptr, false, nullptr, true, "YOUR FLAG IS DOWN - TOUCH IT TO RETURN IT"},
            {nullptr, true, nullptr, false, "THE DELTA FLAG IS DOWN - TAKE IT"},
        };
        for (const auto& c : cases) {
            delta->m_CarryingPlayer =
                c.deltaCarrier != nullptr ? sky::Ref(*c.deltaCarrier) : sky::Ref<zk_CTFPlayerLogic>();
            recon->m_CarryingPlayer =
                c.reconCarrier != nullptr ? sky::Ref(*c.reconCarrier) : sky::Ref<zk_CTFPlayerLogic>();
            delta->transform().SetPosition(deltaHome + sky::Vector3(c.deltaAway ? 6.0f : 0.0f, 0.0f, 0.0f));
            recon->transform().SetPosition(reconHome + sky::Vector3(c.reconAway ? -6.0f : 0.0f, 0.0f, 0.0f));
            EXPECT_EQ(content::TrainingGround::FlagNotice(Team::Recon), c.notice) << c.notice;
        }
        delta->m_CarryingPlayer = nullptr;
        recon->m_CarryingPlayer = nullptr;
    });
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
