#include <string>

#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_PlayerHudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayView.h"
#include "player/PlayerFixture.h"
#include "player/zk_DeathZone.h"

namespace {

// A body-part hit becomes one buffered call: every copy deals it once, a player who joins afterwards
// replays it, and the body part's value is added to the weapon's damage.
TEST_F(PlayerRoomTest, AHitIsOneDamageRecordOnEveryCopyAndALateJoinerReplaysIt) {
    PlayerDevice& a = AddInRoom("Alpha", "Recon");
    PlayerDevice& b = AddInRoom("Bravo", "Delta");
    const std::vector<sky::GameObject*> victim = Spawn(b, {0.0f, 1.0f, 5.0f});
    ASSERT_NE(victim[0], nullptr);
    Ticks(5);
    a.With([&] {
        zk_BodyPart* chest = Part(victim[0], "Chest");
        ASSERT_NE(chest, nullptr);
        chest->GetDamage(20.0f, "Alpha", "M4A1", {0.0f, 1.0f, 0.0f}, 0);
    });
    ASSERT_TRUE(TickUntil([&] { return Damage(victim[1]).health < 100.0f; }));
    Ticks(5);
    // The chest's multiplier 2 is added to the 20: 22 damage.
    EXPECT_FLOAT_EQ(Damage(victim[0]).health, 78.0f);
    EXPECT_FLOAT_EQ(Damage(victim[1]).health, 78.0f);
    EXPECT_EQ(Damage(victim[0]).damageApplied(), 1);
    EXPECT_EQ(Damage(victim[1]).damageApplied(), 1);
    EXPECT_EQ(Damage(victim[1]).m_LastShot, "Alpha");

    PlayerDevice& c = AddInRoom("Charlie", "Recon");
    const int id = victim[1]->GetComponent<sky::RelayView>()->viewID();
    ASSERT_TRUE(TickUntil([&] { return c.client().FindView(id) != nullptr; }));
    Ticks(5);
    sky::GameObject* late = &c.client().FindView(id)->gameObject();
    EXPECT_EQ(Damage(late).damageApplied(), 1) << "the buffered call reaches the late joiner once";
    EXPECT_FLOAT_EQ(Damage(late).health, 78.0f);
    EXPECT_EQ(Damage(late).m_LastShot, "Alpha");
}

// A death credits the killer's kill, score and team score once, counts the victim's death, and a
// further hit on the dead copy changes nothing.
TEST_F(PlayerRoomTest, ADeathCreditsTheKillerOnceAndTheVictimsDeath) {
    PlayerDevice& a = AddInRoom("Alpha", "Recon");
    PlayerDevice& b = AddInRoom("Bravo", "Delta");
    PlayerDevice& c = AddInRoom("Charlie", "Recon");
    const std::vector<sky::GameObject*> victim = Spawn(b, {0.0f, 1.0f, 5.0f});
    ASSERT_NE(victim[0], nullptr);
    ASSERT_NE(victim[2], nullptr);
    Ticks(5);
    int feed = 0;
    sky::Subscription kills = a.With([&] {
        return zk_EventHandler::Instance().OnKillFeed.Subscribe(
            [&](std::string, std::string, std::string how, std::string, int, int) {
                ++feed;
                EXPECT_EQ(how, "HeadShot! [AWP]");
            });
    });
    a.With([&] {
        zk_BodyPart* head = Part(victim[0], "Head");
        zk_BodyPart* chest = Part(victim[0], "Chest");
        ASSERT_NE(head, nullptr);
        ASSERT_NE(chest, nullptr);
        head->GetDamage(95.0f, "Alpha", "AWP", {0.0f, 1.0f, 0.0f}, 5);
        // The copy is dead here already: this one is dropped everywhere.
        chest->GetDamage(95.0f, "Alpha", "AWP", {0.0f, 1.0f, 0.0f}, 5);
    });
    ASSERT_TRUE(TickUntil([&] { return a.Property(PropertiesKeys::KillsKey) > 0; }));
    Ticks(20);
    const zk_GameData* data = a.With([] { return zk_GameData::Instance(); });
    EXPECT_EQ(a.Property(PropertiesKeys::KillsKey), 1);
    EXPECT_EQ(a.Property(PropertiesKeys::ScoreKey), data->ScorePerKill + data->HeadShotScoreBonus);
    EXPECT_EQ(a.RoomProperty(PropertiesKeys::Team2Score), 1);
    EXPECT_EQ(c.RoomProperty(PropertiesKeys::Team2Score), 1);
    EXPECT_EQ(a.RoomProperty(PropertiesKeys::Team1Score), 0);
    EXPECT_EQ(feed, 1);
    EXPECT_EQ(c.Property(PropertiesKeys::KillsKey), 0) << "a bystander credits nobody";
    EXPECT_EQ(b.Property(PropertiesKeys::DeathsKey), 1);
    EXPECT_EQ(b.Property(PropertiesKeys::KillsKey), 0);
}

// A client that names another player as the attacker of its own call is credited itself, and damage
// below zero heals nobody.
TEST_F(PlayerRoomTest, AForgedAttackerIsCreditedToTheRealSenderAndNegativeDamageDoesNothing) {
    PlayerDevice& a = AddInRoom("Alpha", "Recon");
    PlayerDevice& b = AddInRoom("Bravo", "Delta");
    PlayerDevice& c = AddInRoom("Charlie", "Recon");
    const std::vector<sky::GameObject*> victim = Spawn(b, {0.0f, 1.0f, 5.0f});
    ASSERT_NE(victim[2], nullptr);
    Ticks(5);
    c.With([&] {
        victim[2]->GetComponent<sky::RelayView>()->RPC("SyncDamage", sky::RpcTarget::AllBuffered, -50.0f,
                                                       std::string("Alpha"), std::string("M4A1"),
                                                       sky::Vector3(0.0f), false, 0, 0);
    });
    Ticks(10);
    EXPECT_FLOAT_EQ(Damage(victim[1]).health, 100.0f);
    c.With([&] {
        victim[2]->GetComponent<sky::RelayView>()->RPC("SyncDamage", sky::RpcTarget::AllBuffered, 150.0f,
                                                       std::string("Alpha"), std::string("M4A1"),
                                                       sky::Vector3(0.0f), false, 99999, 0);
    });
    ASSERT_TRUE(TickUntil([&] { return c.Property(PropertiesKeys::KillsKey) > 0; }));
    Ticks(20);
    EXPECT_EQ(c.Property(PropertiesKeys::KillsKey), 1);
    EXPECT_EQ(a.Property(PropertiesKeys::KillsKey), 0);
    EXPECT_EQ(b.Property(PropertiesKeys::DeathsKey), 1);
}

// While regenerating, the owner tells the others its health a few times a second, not every frame,
// and once more when it is full.
TEST_F(PlayerRoomTest, RegenerationSendsHealthAtALimitedRate) {
    PlayerDevice& a = AddInRoom("Alpha", "Recon");
    PlayerDevice& b = AddInRoom("Bravo", "Delta");
    const std::vector<sky::GameObject*> victim = Spawn(b, {0.0f, 1.0f, 5.0f});
    zk_PlayerDamageManager& owner = Damage(victim[1]);
    owner.HealthRegeneration = true;
    owner.StartRegenerateIn = 0.5f;
    a.With([&] { Part(victim[0], "Hips")->GetDamage(9.0f, "Alpha", "M4A1", {0.0f, 1.0f, 0.0f}, 0); });
    ASSERT_TRUE(TickUntil([&] { return owner.health < 100.0f; }));
    // 10 points at 3 a second: about 3.3 s of healing after the wait, 50 frames a second.
    ASSERT_TRUE(TickUntil([&] { return owner.health >= 100.0f; }, 400));
    Ticks(10);
    EXPECT_LE(owner.healthMessagesSent(), 45) << "at most 10 a second over about 4 s";
    EXPECT_GE(owner.healthMessagesSent(), 30);
    EXPECT_GE(Damage(victim[0]).health, 99.99f) << "the copy ends at the owner's health";
}

// A player who stays in a prohibited zone sees the countdown and dies when it runs out: a suicide,
// which posts its notice and credits nobody.
TEST_F(PlayerRoomTest, StayingInAProhibitedZoneEndsInSuicide) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    a.With([] {
        sky::GameObject& zone = sky::GameObject::Create("Zone");
        zone.transform().SetPosition({20.0f, 1.0f, 0.0f});
        zone.AddComponent<sky::BoxCollider>().SetSize({4.0f, 3.0f, 4.0f});
        sky::GameObject& panel = sky::GameObject::Create("Warning");
        panel.SetActive(false);
        zk_PlayerHudLinks::Current().DeathZonePanel = panel;
        zk_PlayerHudLinks::Current().DeathZoneText = panel.AddComponent<sky::Text>();
        zone.AddComponent<zk_DeathZone>();
    });
    const std::vector<sky::GameObject*> player = Spawn(a, {0.0f, 1.0f, 0.0f});
    std::string notice;
    const sky::Subscription feed = a.With([&] {
        return zk_EventHandler::Instance().OnKillFeed.Subscribe(
            [&](std::string, std::string, std::string how, std::string, int, int) { notice = how; });
    });
    Ticks(5);
    a.With([&] { player[0]->transform().SetPosition({20.0f, 1.0f, 0.0f}); });
    Ticks(10);
    const zk_DeathZone* zone = a.With([] { return sky::GameObject::FindObjectOfType<zk_DeathZone>(); });
    ASSERT_NE(zone, nullptr);
    EXPECT_TRUE(zone->counting());
    sky::Text* text = a.With([] { return zk_PlayerHudLinks::Current().DeathZoneText.get(); });
    EXPECT_NE(text->text().find("<color=red><size=25>05</size>s</color>"), std::string::npos) << text->text();
    Ticks(100);
    EXPECT_NE(text->text().find(">03<"), std::string::npos) << text->text();
    EXPECT_FALSE(Damage(player[0]).dead);
    ASSERT_TRUE(TickUntil([&] { return a.Property(PropertiesKeys::DeathsKey) > 0; }, 200));
    Ticks(10);
    EXPECT_EQ(notice, "Has committed suicide");
    EXPECT_EQ(a.Property(PropertiesKeys::KillsKey), 0);
    EXPECT_EQ(b.Property(PropertiesKeys::KillsKey), 0);
}

}  // namespace
