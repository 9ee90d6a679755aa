/*
 * Checks how a hand-built match scene spawns the local player, answers suicide requests, applies
 * its settings panel and brings in a bot. The fixture first opens an offline room, then wires one
 * manager and one room menu to each other around a single jump point, and each test goes on from
 * that state. Joining runs from the menu to the manager, which takes the position from the jump
 * point and, where the team has a point, the heading from it. Settings travel from the panel's
 * callbacks to the store and the menu, and later back from the store. Most results are read after
 * at least one frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/ContentRegistry.h"
#include "controls/zk_RoomMenuView.h"
#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "core/zk_UpdateManager.h"
#include "engine/EngineFixture.h"
#include "inventory/character/CharacterCombat.h"
#include "match/MatchStatics.h"
#include "match/geraBot.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_SpawnPoint.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/render/QualitySettings.h"
#include "platform/engine/ui/Dropdown.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Toggle.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"

using namespace sky;

namespace {

// Answers the room menu's suicide request as a character's damage manager does.
class DamageStub : public Behaviour {
public:
    // The operation is registered under the name the room menu asks for, so adding this component
    // to a character is enough for the request to reach it.
    DamageStub() { RegisterOperation("Suicide", &DamageStub::Suicide); }
    std::string TypeName() const override { return "DamageStub"; }
    void Suicide() { ++calls; }
    // Tells a request that was answered here from a death by the character's own hit points.
    int calls = 0;
};

// One device in an offline room (its only member and master) with a match scene built by hand.
class GameManagerTest : public EngineTest {
protected:
    // The order matters: offline mode is set before the room is made, with a frame after each
    // step, and the scene is built only once the room exists. The manager, the menu and the jump
    // point refer to one another, so those links are filled in between BeginBatch and EndBatch,
    // ahead of the first frame that runs them.
    GameManagerTest() {
        content::RegisterAll(app);
        RelayNetwork::SetNickName("Ana");
        RelayNetwork::SetOfflineMode(true);
        Frames(1);
        RelayNetwork::CreateRoom("r", {});
        Frames(1);
        GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        app.world().BeginBatch();
        GameObject& jump = GameObject::Create("spawn1");
        // The position has no zero component and the heading is not the identity, so a spawn that
        // falls back on default values can't match what the tests expect.
        jump.transform().SetPosition({5.0f, 10.0f, -3.0f});
        jump.transform().SetRotation(Quat::Euler(0.0f, 90.0f, 0.0f));
        GameObject& object = GameObject::Create("GameManager");
        manager = &object.AddComponent<zk_GameManager>();
        menu = &object.AddComponent<zk_RoomMenu>();
        manager->spawn1 = jump;
        manager->RoomMenu = menu;
        menu->GameManager = manager;
        app.world().EndBatch();
        Frames(1);
    }

    // The team is set before the point is registered, because registration files the point in the
    // list of its team. The heading is a turn about the vertical axis in degrees.
    zk_SpawnPoint& Point(Team team, const Vector3& at, float heading) {
        GameObject& object = GameObject::Create("Point");
        object.transform().SetPosition(at);
        object.transform().SetRotation(Quat::Euler(0.0f, heading, 0.0f));
        zk_SpawnPoint& point = object.AddComponent<zk_SpawnPoint>();
        point.m_Team = team;
        manager->RegisterSpawnPoint(point);
        return point;
    }

    zk_GameManager* manager = nullptr;
    zk_RoomMenu* menu = nullptr;
};

TEST_F(GameManagerTest, WithNoSpawnPointThePlayerStillSpawnsAtTheJumpPoint) {
    // Both outputs start at values unlike the expected ones, so they pass only if GetSpawn writes
    // them. No point has been registered, so the Delta list passed in is empty and the jump point
    // takes its place.
    Vector3 position(0.0f);
    Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
    manager->GetSpawn(manager->DeltaSpawnPoint, position, rotation);
    EXPECT_EQ(position, Vector3(5.0f, 10.0f, -3.0f));
    EXPECT_NEAR(Quat::Angle(rotation, Quat::Euler(0.0f, 90.0f, 0.0f)), 0.0f, 0.01f);
}

TEST_F(GameManagerTest, PointsRegisterByTeamAndAllInTheFullList) {
    zk_SpawnPoint& recon = Point(Team::Recon, {1, 0, 1}, 0.0f);
    zk_SpawnPoint& delta = Point(Team::Delta, {2, 0, 2}, 0.0f);
    manager->RegisterSpawnPoint(recon);  // a point enabled again is not counted twice
    ASSERT_EQ(manager->ReconSpawnPoint.size(), 1u);
    EXPECT_EQ(manager->ReconSpawnPoint[0].get(), &recon);
    ASSERT_EQ(manager->DeltaSpawnPoint.size(), 1u);
    EXPECT_EQ(manager->DeltaSpawnPoint[0].get(), &delta);
    // Three registrations of two points leave two entries, so the repeat is filtered from the full
    // list as well as from the team's own.
    EXPECT_EQ(manager->AllSpawnPoints.size(), 2u);
}

TEST_F(GameManagerTest, TeamOneSpawnsExactlyAtTheJumpPointTurnedAsATeamOnePoint) {
    // The point stands far from the jump point and is turned 150 degrees where the jump point is
    // turned 90. A character at (5, 10, -3) facing 150 therefore proves that the two places supply
    // different halves of the spawn.
    Point(Team::Delta, {300.0f, -50.0f, 80.0f}, 150.0f);
    menu->JoinTeam(1);
    Frames(1);
    GameObject* character = manager->OurPlayer.get();
    ASSERT_NE(character, nullptr);
    EXPECT_EQ(character->name(), "Ana");
    EXPECT_LT(Vec3::Distance(character->transform().position(), Vector3(5.0f, 10.0f, -3.0f)), 0.1f);
    EXPECT_NEAR(Quat::Angle(character->transform().rotation(), Quat::Euler(0.0f, 150.0f, 0.0f)), 0.0f, 0.5f);
    EXPECT_EQ(RelayNetwork::LocalPlayer()->Property(PropertiesKeys::TeamKey)->AsString(), "Delta");
    EXPECT_TRUE(Match().Joined);
    EXPECT_TRUE(menu->isPlaying);
    EXPECT_FALSE(menu->showMenu);
    // The view is -1 while the player has no character, as the suicide test's log line also shows,
    // so any other value means the spawn was recorded.
    EXPECT_NE(Match().m_view, -1);
}

TEST_F(GameManagerTest, AJumpPointHungUnderTheMapsRootIsWhereItStands) {
    GameObject& map = GameObject::Create("Island");
    map.transform().SetPosition({0.0f, -390.0f, 0.0f});
    // The second argument keeps the world position, so under a root at -390 the jump point's local
    // height becomes 10 + 390 = 400. A spawn that used the local position would appear 390 units
    // too high, and the assertion below makes sure the two really differ.
    manager->spawn1->transform().SetParent(&map.transform(), true);
    ASSERT_NE(manager->spawn1->transform().localPosition(), manager->spawn1->transform().position());
    menu->JoinTeam(1);
    Frames(1);
    ASSERT_NE(manager->OurPlayer.get(), nullptr);
    EXPECT_LT(Vec3::Distance(manager->OurPlayer->transform().position(), Vector3(5.0f, 10.0f, -3.0f)), 0.1f);
}

TEST_F(GameManagerTest, AnUnknownTeamSpawnsNothingAndKeepsTheMenu) {
    // Team 1 maps to Delta, while 5 maps to no team. The refused join must leave the menu as it
    // was, open and not playing, so that the player can still choose.
    menu->JoinTeam(5);
    Frames(1);
    EXPECT_EQ(manager->OurPlayer.get(), nullptr);
    EXPECT_TRUE(menu->showMenu);
    EXPECT_FALSE(menu->isPlaying);
}

TEST_F(GameManagerTest, SuicideKillsTheCharacterAndTheThirdLeavesTheRoom) {
    // With no character yet the request is logged and not counted: the next call, made with a
    // character, brings the count to 1 and not 2.
    menu->Suicide();
    EXPECT_TRUE(app.log().Contains("This view -1 is not found"));
    menu->JoinTeam(1);
    Frames(1);
    // The battle-royale character answers no request: it falls by its own hit points.
    menu->Suicide();
    EXPECT_EQ(manager->OurPlayer->GetComponent<CharacterCombat>()->saude, 0.0f);
    EXPECT_EQ(Match().SuicideCount, 1);
    EXPECT_TRUE(RelayNetwork::InRoom());

    // A damage manager that answers takes the request itself.
    DamageStub& damage = manager->OurPlayer->AddComponent<DamageStub>();
    menu->Suicide();
    EXPECT_EQ(damage.calls, 1);
    EXPECT_EQ(Match().SuicideCount, 2);
    EXPECT_TRUE(RelayNetwork::InRoom());
    menu->Suicide();
    EXPECT_EQ(Match().SuicideCount, 3);
    // The count reaches 3 within the call itself, but the departure is looked for after two
    // frames.
    Frames(2);
    EXPECT_FALSE(RelayNetwork::InRoom()) << "the third suicide leaves the room";
    EXPECT_FALSE(menu->isPlaying);
}

TEST_F(GameManagerTest, TheSettingsPanelFillsFromTheStoreAndAppliesWhatItChanges) {
    app.world().BeginBatch();
    GameObject& hud = GameObject::Create("HUD");
    zk_UIReferences& ui = hud.AddComponent<zk_UIReferences>();
    ui.treinando = 1;
    ui.RoomMenu = menu;
    ui.QualityDropdown = &GameObject::Create("Q").AddComponent<Dropdown>();
    ui.AnisoDropdown = &GameObject::Create("A").AddComponent<Dropdown>();
    // The options go in before the first frame loads the settings, since the stored value is an
    // index into them: 0 disables, 1 enables and 2 forces. The quality dropdown gets none here
    // because the panel fills it itself.
    ui.AnisoDropdown->AddOptions({"Disable", "Enable", "Force Enable"});
    ui.FovSlider = &GameObject::Create("F").AddComponent<Slider>();
    // The range is widened before the settings load, so that the default of 60 fits in it.
    ui.FovSlider->SetMaxValue(120.0f);
    ui.IMVToggle = &GameObject::Create("V").AddComponent<Toggle>();
    GameObject& fps = GameObject::Create("FPS");
    ui.FrameRateUI = fps;
    app.world().EndBatch();
    Frames(1);

    // An empty store: the panel's own defaults.
    EXPECT_EQ(ui.QualityDropdown->value(), 5);
    EXPECT_EQ(ui.QualityDropdown->options().size(), QualitySettings::names().size());
    EXPECT_EQ(ui.AnisoDropdown->value(), 1);
    EXPECT_FLOAT_EQ(ui.FovSlider->value(), 60.0f);
    EXPECT_FLOAT_EQ(menu->m_sensitive, 4.0f);
    EXPECT_FLOAT_EQ(menu->SensitivityAim, 2.0f);
    EXPECT_EQ(menu->WeaponCameraFog, 60);
    EXPECT_FALSE(fps.activeSelf());

    // The fraction is dropped, not rounded: 72.9 is stored and applied as 72, not 73.
    ui.OnGunFovChannge(72.9f);
    EXPECT_EQ(Store::GetInt(PropertiesKeys::WeaponFov, 0), 72);
    EXPECT_EQ(menu->WeaponCameraFog, 72);
    ui.OnChangeAniso(2);
    EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::ForceEnable);
    ui.OnChangeAniso(0);
    EXPECT_EQ(QualitySettings::anisotropicFiltering(), AnisotropicFiltering::Disable);
    // The fallback of 9 tells a stored 0 from a key that was not written.
    EXPECT_EQ(Store::GetInt(PropertiesKeys::Aniso, 9), 0);
    ui.OnChangeQuality(1);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    ui.OnVolumeChannge(0.5f);
    EXPECT_FLOAT_EQ(AudioListener::volume(), 0.5f);
    EXPECT_FLOAT_EQ(Store::GetFloat(PropertiesKeys::Volume, 0.0f), 0.5f);
    ui.OnSensitivityChannge(7.0f);
    EXPECT_FLOAT_EQ(menu->m_sensitive, 7.0f);
    // The player's look reads it through the room menu's view.
    ASSERT_NE(zk_RoomMenuView::Current(), nullptr);
    EXPECT_FLOAT_EQ(zk_RoomMenuView::Current()->LookSensitivity(), 7.0f);
    EXPECT_EQ(zk_RoomMenuView::Current()->WeaponCameraFog(), 72);
    ui.SetFrameActive(true);
    EXPECT_TRUE(fps.activeSelf());
    EXPECT_EQ(Store::GetInt(PropertiesKeys::FrameRate, 0), 1);
    ui.IMVToggle->SetIsOn(true);
    ui.SetIMV(true);
    // Called without an argument, SetIMV reads the menu's current setting back.
    EXPECT_TRUE(menu->SetIMV());
    EXPECT_EQ(Store::GetInt(PropertiesKeys::InvertMouseVertical, 0), 1);

    // Read back the next time the panel loads.
    menu->m_sensitive = 1.0f;
    // The live sensitivity was just overwritten with 1, so the 7 seen afterwards can only come
    // from the store.
    ui.LoadSettings();
    EXPECT_FLOAT_EQ(menu->m_sensitive, 7.0f);
    EXPECT_EQ(ui.QualityDropdown->value(), 1);
    EXPECT_EQ(ui.AnisoDropdown->value(), 0);
    EXPECT_TRUE(ui.IMVToggle->isOn());
}

TEST_F(GameManagerTest, TheSingleBotComesTenSecondsInAtTheJumpPointAndCountsNothing) {
    Store::SetInt("bots", 4);
    geraBot& single = GameObject::Create("GeraBot").AddComponent<geraBot>();
    single.bots = {"Bot01", "Bot02", "Bot03", "Bot04", "Bot05", "Bot06", "Bot07", "Bot08"};
    single.spawn1 = manager->spawn1;
    // Ten seconds are 500 frames of 0.02 s, so 490 frames stop at 9.8 s, just short of the bot.
    Frames(490);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("Bot").empty());
    // Stepping one frame at a time and stopping at the first bot catches it before it can move
    // away from the jump point. The limit of 20 frames ends the wait at 10.2 s.
    for (int i = 0; i < 20 && GameObject::FindGameObjectsWithTag("Bot").empty(); ++i) {
        Frames(1);
    }
    const auto bots = GameObject::FindGameObjectsWithTag("Bot");
    ASSERT_EQ(bots.size(), 1u);
    EXPECT_LT(Vec3::Distance(bots[0]->transform().position(), Vector3(5.0f, 10.0f, -3.0f)), 0.5f);
    EXPECT_EQ(Store::GetInt("bots", 0), 4);
    EXPECT_NE(single.myRelayView.get(), nullptr);

    geraBot& shortList = GameObject::Create("GeraBot2").AddComponent<geraBot>();
    shortList.bots = {"Bot01"};
    shortList.spawn1 = manager->spawn1;
    // 520 frames are 10.4 s, past the second spawner's delay. The total staying at one also shows
    // that the first spawner adds no further bot in that time.
    Frames(520);
    EXPECT_EQ(GameObject::FindGameObjectsWithTag("Bot").size(), 1u) << "a short list creates nothing";
}

}  // namespace
