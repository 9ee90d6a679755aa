#include <cmath>
#include <string>
#include <vector>

#include "core/zk_EventHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Templates.h"
#include "platform/engine/animation/HumanoidRig.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Rigidbody.h"
#include "platform/relay/RelayStream.h"
#include "platform/relay/RelayView.h"
#include "player/PlayerFixture.h"
#include "player/zk_BodyPartManager.h"
#include "player/zk_DrawName.h"
#include "player/zk_NetworkGun.h"
#include "player/zk_PlayerAnimations.h"
#include "player/zk_Ragdoll.h"
#include "player/zk_SyncWeapon.h"
#include "weapons/zk_Blast.h"
#include "weapons/zk_Bullet.h"
#include "weapons/zk_Grenade.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"
#include "weapons/zk_GunPickUp.h"
#include "weapons/zk_PickGunManager.h"

namespace {

template <class T>
T* FindOn(PlayerDevice& device) {
    return device.With([] { return sky::GameObject::FindObjectOfType<T>(); });
}

// A blast hurts each player by its distance from the centre: 40 of 50 at 10 units, nothing at 49.9
// (the record is still sent), and beyond the radius no record at all.
TEST_F(PlayerRoomTest, ABlastHurtsByDistanceOnEveryCopy) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    PlayerDevice& c = AddInRoom("Charlie");
    PlayerDevice& d = AddInRoom("Delta");
    const std::vector<sky::GameObject*> near = Spawn(b, {10.0f, 1.0f, 0.0f});
    const std::vector<sky::GameObject*> edge = Spawn(c, {0.0f, 1.0f, 49.9f});
    const std::vector<sky::GameObject*> outside = Spawn(d, {-50.1f, 1.0f, 0.0f});
    // The blast finds the players by name: wait for the copies to take theirs from the stream.
    ASSERT_TRUE(TickUntil([&] {
        return near[0]->name() == "Bravo" && edge[0]->name() == "Charlie" && outside[0]->name() == "Delta";
    }));
    a.With([&] {
        sky::GameObject* blast = sky::Templates::Instantiate("Explosion", {0.0f, 1.0f, 0.0f});
        zk_Blast* explosion = blast->GetComponent<zk_Blast>();
        explosion->explosionDamage = 50.0f;
        explosion->explosionRadius = 50.0f;
        explosion->WeaponName = "M67 Grenade";
        explosion->WeaponID = 8;
    });
    ASSERT_TRUE(TickUntil([&] { return Damage(near[1]).health < 100.0f; }));
    Ticks(10);
    for (std::size_t i = 0; i < devices.size(); ++i) {
        SCOPED_TRACE(devices[i]->app.name());
        EXPECT_FLOAT_EQ(Damage(near[i]).health, 60.0f);
        EXPECT_EQ(Damage(near[i]).damageApplied(), 1);
        EXPECT_FLOAT_EQ(Damage(edge[i]).health, 100.0f);
        EXPECT_EQ(Damage(edge[i]).damageApplied(), 1) << "a record of 0 is still sent";
        EXPECT_EQ(Damage(outside[i]).damageApplied(), 0);
    }
}

// The dying local player leaves a ragdoll that falls, and is spawned again after the respawn time; on
// the others the copy's body falls as a ragdoll of its own.
TEST_F(PlayerRoomTest, TheRagdollFallsAndThePlayerRespawns) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    const std::vector<sky::GameObject*> victim = Spawn(b, {0.0f, 1.0f, 5.0f});
    Ticks(5);
    sky::GameObject* copyBody = victim[0]->transform().Find("Body") != nullptr
                                    ? &victim[0]->transform().Find("Body")->gameObject()
                                    : nullptr;
    ASSERT_NE(copyBody, nullptr);
    const sky::Ref<sky::GameObject> fallen(*copyBody);
    a.With([&] { Part(victim[0], "Chest")->GetDamage(150.0f, "Alpha", "M4A1", {0.0f, 1.0f, 0.0f}, 0); });
    sky::GameObject* ragdoll = nullptr;
    ASSERT_TRUE(TickUntil([&] {
        ragdoll = b.With([] { return sky::GameObject::Find("YOU"); });
        return ragdoll != nullptr;
    }));
    zk_Ragdoll* rag = ragdoll->GetComponent<zk_Ragdoll>();
    ASSERT_NE(rag, nullptr);
    ASSERT_FALSE(rag->m_Rigidbodies.empty());
    const float startHeight = rag->m_Rigidbodies.front()->position().y;
    EXPECT_TRUE(fallen->GetComponent<zk_BodyPartManager>()->ragdolled())
        << "the copy falls on the killer's screen";
    const sky::Rigidbody* copyHips = fallen->GetComponentInChildren<sky::Rigidbody>();
    ASSERT_NE(copyHips, nullptr);
    const float copyStart = copyHips->position().y;
    Ticks(60);
    EXPECT_LT(rag->m_Rigidbodies.front()->position().y, startHeight - 0.3f) << "the limbs fall";
    EXPECT_LT(copyHips->position().y, copyStart - 0.3f) << "and so do the copy's";
    EXPECT_FALSE(rag->m_Rigidbodies.front()->isKinematic());
    EXPECT_EQ(b.manager->OurPlayer.get(), nullptr) << "the dead player's object is gone";
    const sky::Ref<zk_Ragdoll> body(*rag);
    // The game data's respawn time is 5 s: 250 ticks from the death.
    ASSERT_TRUE(TickUntil([&] { return b.manager->OurPlayer.get() != nullptr; }, 300));
    Ticks(2);
    EXPECT_EQ(body.get(), nullptr) << "the ragdoll goes with the respawn";
    zk_PlayerDamageManager* fresh = b.manager->OurPlayer->GetComponent<zk_PlayerDamageManager>();
    ASSERT_NE(fresh, nullptr);
    EXPECT_FLOAT_EQ(fresh->health, 100.0f);
    EXPECT_FALSE(fresh->dead);
    EXPECT_EQ(b.Property(PropertiesKeys::DeathsKey), 1);
}

// The dying owner's ragdoll starts as the player was: in the pose of its movement, at its speed.
TEST_F(PlayerRoomTest, TheRagdollStartsFromThePlayersPoseAndSpeed) {
    const struct {
        const char* name;
        bool run;
        float speed;  // horizontal speed of the limbs as the ragdoll starts
    } cases[] = {{"standing", false, 0.0f}, {"running", true, 9.0f}};
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<sky::GameObject*> victim = Spawn(b, {0.0f, 1.0f, 5.0f});
        b.app.input().SetCursorLockState(sky::CursorLockMode::Locked);
        b.app.input().SetAxis("Vertical", c.run ? 1.0f : 0.0f);
        b.app.input().SetKey(sky::KeyCode::LeftShift, c.run);
        Ticks(40);
        a.With([&] { Part(victim[0], "Chest")->GetDamage(150.0f, "Alpha", "M4A1", {0.0f, 1.0f, 0.0f}, 0); });
        sky::GameObject* ragdoll = nullptr;
        ASSERT_TRUE(TickUntil([&] {
            ragdoll = b.With([] { return sky::GameObject::Find("YOU"); });
            return ragdoll != nullptr;
        }));
        b.app.input().SetAxis("Vertical", 0.0f);
        b.app.input().SetKey(sky::KeyCode::LeftShift, false);
        const zk_Ragdoll* rag = ragdoll->GetComponent<zk_Ragdoll>();
        ASSERT_NE(rag, nullptr);
        float speed = 0.0f;
        for (const sky::Ref<sky::Rigidbody>& body : rag->m_Rigidbodies) {
            const sky::Vector3 v = body->velocity();
            speed += std::sqrt(v.x * v.x + v.z * v.z) / static_cast<float>(rag->m_Rigidbodies.size());
        }
        EXPECT_NEAR(speed, c.speed, 1.5f);
        // Limb by limb where the player's own (hidden) body stood, not the rest pose's places.
        const zk_BodyPartManager* parts = victim[1]->GetComponentInChildren<zk_BodyPartManager>(true);
        ASSERT_NE(parts, nullptr);
        const sky::Transform* pose = &parts->transform();
        const sky::GameObject* rest = b.With([] {
            return sky::Templates::Instantiate("RagdollRecon", {0.0f, -50.0f, 0.0f});
        });
        for (const sky::HumanBodyBones bone :
             {sky::HumanBodyBones::LeftUpperLeg, sky::HumanBodyBones::RightLowerLeg,
              sky::HumanBodyBones::LeftUpperArm}) {
            const sky::Transform* fallen = sky::HumanoidRig::Find(ragdoll->transform(), bone);
            const sky::Transform* living = sky::HumanoidRig::Find(*pose, bone);
            const sky::Transform* resting = sky::HumanoidRig::Find(rest->transform(), bone);
            ASSERT_TRUE(fallen != nullptr && living != nullptr && resting != nullptr);
            // One physics step has moved the limbs on by about speed × 0.02 since.
            EXPECT_LT(glm::distance(fallen->position(), living->position()), 0.05f + c.speed * 0.03f);
            EXPECT_LT(glm::degrees(glm::angle(glm::inverse(living->rotation()) * fallen->rotation())), 4.0f);
            const float fromRest =
                glm::degrees(glm::angle(glm::inverse(resting->localRotation()) * living->localRotation()));
            if (c.run) {
                EXPECT_GT(fromRest, 5.0f) << "a running stride is not the rest pose";
            }
        }
        ASSERT_TRUE(
            TickUntil([&] { return b.With([] { return sky::GameObject::Find("YOU"); }) == nullptr; }, 300));
    }
}

// A thrown weapon appears on every client carrying its ammunition, cannot be taken for 3 s, and once
// one player picks it up it is gone everywhere, also for a player who joins afterwards; only the
// picker receives it.
TEST_F(PlayerRoomTest, AThrownWeaponIsPickedUpByOneAndGoneOnTheOthers) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    PlayerDevice& c = AddInRoom("Charlie");
    a.With([&] { FindOn<zk_PickGunManager>(a)->TrownGun(1, {2.0f, 1.0f, 2.0f}, {2, 17}); });
    const auto pickups = [](PlayerDevice& device) {
        return device.With([] { return sky::GameObject::FindObjectsOfType<zk_GunPickUp>(); });
    };
    ASSERT_TRUE(TickUntil([&] { return pickups(b).size() == 1 && pickups(c).size() == 1; }));
    std::string name;
    for (PlayerDevice* device : {&a, &b, &c}) {
        const std::vector<zk_GunPickUp*> found = pickups(*device);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0]->GunID, 1);
        EXPECT_EQ(found[0]->Info.Clips, 2);
        EXPECT_EQ(found[0]->Info.Bullets, 17);
        EXPECT_EQ(found[0]->gameObject().name().rfind("PickUpAK47Alpha", 0), 0u)
            << found[0]->gameObject().name();
        if (name.empty()) {
            name = found[0]->gameObject().name();
        }
        EXPECT_EQ(found[0]->gameObject().name(), name) << "the same name on every client";
    }
    Ticks(5);
    EXPECT_FALSE(pickups(b)[0]->PickupOnCollide) << "blocked for its first 3 s";
    Ticks(150);
    EXPECT_TRUE(pickups(b)[0]->PickupOnCollide);

    zk_OnPickUpInfo received;
    int heard = 0;
    sky::Subscription listen = b.With([&] {
        return zk_EventHandler::Instance().OnPickUpGun.Subscribe([&](const zk_OnPickUpInfo& info) {
            received = info;
            ++heard;
        });
    });
    b.With([&] { pickups(b)[0]->Pickup(); });
    ASSERT_TRUE(TickUntil([&] { return pickups(a).empty() && pickups(b).empty() && pickups(c).empty(); }));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(received.ID, 1);
    EXPECT_EQ(received.Clips, 2);
    EXPECT_EQ(received.Bullets, 17);
    EXPECT_EQ(FindOn<zk_PickGunManager>(b)->received(), 1);
    EXPECT_EQ(FindOn<zk_PickGunManager>(a)->received(), 0);
    EXPECT_EQ(FindOn<zk_PickGunManager>(c)->received(), 0);

    PlayerDevice& late = AddInRoom("Dana");
    Ticks(20);
    EXPECT_TRUE(pickups(late).empty()) << "the buffered throw and pickup replay in order";
    EXPECT_EQ(FindOn<zk_PickGunManager>(late)->received(), 0);
}

// Picking up a weapon swaps it for the one in hand: the old one is thrown down on every client after
// the swap, carrying exactly the clips and rounds it had, and is blocked for its first 3 s.
TEST_F(PlayerRoomTest, APickedUpWeaponSwapsForTheOneInHand) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    const std::vector<sky::GameObject*> player = Spawn(a, {0.0f, 1.0f, 0.0f});
    zk_GunManager* guns = player[0]->GetComponentInChildren<zk_GunManager>(true);
    Ticks(60);
    zk_Gun* rifle = guns->GetCurrentWeapon();
    ASSERT_NE(rifle, nullptr);
    const int rifleId = rifle->GunID;
    rifle->numberOfClips = 2;
    rifle->bulletsLeft = 17;
    a.With([&] { FindOn<zk_PickGunManager>(a)->TrownGun(1, {3.0f, 1.0f, 3.0f}, {3, 30}); });
    const auto pickups = [](PlayerDevice& device) {
        return device.With([] { return sky::GameObject::FindObjectsOfType<zk_GunPickUp>(); });
    };
    ASSERT_TRUE(TickUntil([&] { return pickups(b).size() == 1; }));
    a.With([&] { pickups(a)[0]->Pickup(); });
    ASSERT_TRUE(TickUntil([&] { return pickups(b).empty(); }));
    EXPECT_EQ(guns->GetCurrentWeapon()->GunID, 1);
    EXPECT_EQ(guns->GetCurrentWeapon()->numberOfClips, 3);
    EXPECT_EQ(guns->GetCurrentWeapon()->bulletsLeft, 30);
    // The swap takes 2.5 s; then the rifle lies on the ground everywhere.
    ASSERT_TRUE(TickUntil([&] { return pickups(b).size() == 1; }, 200));
    for (PlayerDevice* device : {&a, &b}) {
        const std::vector<zk_GunPickUp*> thrown = pickups(*device);
        ASSERT_EQ(thrown.size(), 1u);
        EXPECT_EQ(thrown[0]->GunID, rifleId);
        EXPECT_EQ(thrown[0]->Info.Clips, 2);
        EXPECT_EQ(thrown[0]->Info.Bullets, 17);
    }
    Ticks(3);
    EXPECT_FALSE(pickups(b)[0]->PickupOnCollide);
}

// Bad messages to the pickup manager are refused with an error and create nothing.
TEST_F(PlayerRoomTest, MalformedPickupMessagesAreRefused) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    a.With([&] {
        sky::RelayView* view = FindOn<zk_PickGunManager>(a)->relayView();
        view->RPC("TrowGunRPC", sky::RpcTarget::AllBuffered, 999, sky::Vector3(0.0f), std::string("x"),
                  sky::wire::IntArray{1, 2, 3});
        view->RPC("TrowGunRPC", sky::RpcTarget::AllBuffered, 1, sky::Vector3(0.0f), std::string("x"),
                  sky::wire::IntArray{1});
        view->RPC("PickUp", sky::RpcTarget::AllBuffered, std::string("nothing"), 1, sky::wire::IntArray{});
    });
    Ticks(20);
    EXPECT_TRUE(b.With([] { return sky::GameObject::FindObjectsOfType<zk_GunPickUp>().empty(); }));
    EXPECT_TRUE(b.app.log().Contains("was refused"));
}

// The owner's stream carries its values in their fixed order; the copy follows its pose, takes its
// name and weapon, and replays its shots as harmless bullets, a shotgun volley as one per pellet.
TEST_F(PlayerRoomTest, TheCopyFollowsTheStreamAndReplaysShots) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    const std::vector<sky::GameObject*> player = Spawn(a, {0.0f, 1.0f, 0.0f});
    zk_PlayerSync& owner = *player[0]->GetComponent<zk_PlayerSync>();
    zk_PlayerSync& copy = *player[1]->GetComponent<zk_PlayerSync>();
    Ticks(5);

    sky::RelayStream stream;
    a.With([&] { owner.OnRelaySerializeView(stream, sky::RelayMessageInfo{}); });
    const std::vector<sky::Value>& values = stream.values();
    // The pose first (compact: a position of three centimetre counts and a packed rotation), then the
    // player's nine values.
    ASSERT_EQ(values.size(), 13u);
    const std::size_t at = values.size() - 9;
    EXPECT_EQ(values[at].AsString(), "Alpha");
    EXPECT_TRUE(values[at + 1].Is<sky::Vector3>());
    EXPECT_TRUE(values[at + 2].Is<sky::Quaternion>());
    EXPECT_TRUE(values[at + 3].Is<std::int32_t>());
    EXPECT_TRUE(values[at + 4].Is<bool>());
    EXPECT_TRUE(values[at + 5].Is<std::int32_t>());
    EXPECT_EQ(values[at + 6].AsString(), "All");
    EXPECT_TRUE(values[at + 7].Is<std::string>());
    EXPECT_TRUE(values[at + 8].Is<sky::Vector3>());

    a.With([&] { player[0]->transform().SetPosition({4.0f, 1.0f, 6.0f}); });
    ASSERT_TRUE(TickUntil([&] {
        return glm::distance(player[1]->transform().position(), sky::Vector3(4.0f, 1.0f, 6.0f)) < 0.1f;
    }));
    EXPECT_EQ(player[1]->name(), "Alpha");
    EXPECT_TRUE(copy.m_ReceivedNetworkUpdate);
    const zk_Gun* gun =
        a.With([&] { return player[0]->GetComponentInChildren<zk_GunManager>(true)->GetCurrentWeapon(); });
    ASSERT_NE(gun, nullptr);
    EXPECT_EQ(copy.CurNetGun, gun->GunID);
    ASSERT_NE(copy.CurrenGun.get(), nullptr);
    EXPECT_EQ(copy.CurrenGun->WeaponID, gun->GunID);
    EXPECT_TRUE(copy.CurrenGun->gameObject().activeInHierarchy());

    zk_SyncWeapon* sync = player[0]->GetComponent<zk_SyncWeapon>();
    ASSERT_NE(sync, nullptr);
    a.With([&] {
        const sky::Quaternion ahead(1.0f, 0.0f, 0.0f, 0.0f);
        sync->Firing("Machinegun", 1.0f, {4.0f, 2.0f, 6.5f}, ahead);
        for (int i = 0; i < 10; ++i) {
            sync->Firing("Shotgun", 3.0f, {4.0f, 2.0f, 6.5f}, ahead);
        }
        sync->Firing("Nonsense", 1.0f, {4.0f, 2.0f, 6.5f}, ahead);
    });
    int networkBullets = 0;
    ASSERT_TRUE(TickUntil([&] {
        for (const zk_Bullet* bullet :
             b.With([] { return sky::GameObject::FindObjectsOfType<zk_Bullet>(); })) {
            networkBullets = std::max(networkBullets, bullet->isNetwork ? 1 : 0);
        }
        return copy.shotsReplayed() == 11;
    }));
    EXPECT_EQ(copy.CurrenGun->shotsFired(), 11);
    EXPECT_EQ(networkBullets, 1) << "the replayed shots fly as network bullets";
    Ticks(3);
    EXPECT_EQ(copy.shotsReplayed(), 11) << "an unknown type replays nothing";
}

// A launch replayed on a copy flies as a network grenade of the copy's launcher, goes off when its
// fuse ends, and its blast shows its fireball but hurts nobody.
TEST_F(PlayerRoomTest, AReplayedLaunchExplodesHarmlessly) {
    PlayerDevice& a = AddInRoom("Alpha", "", "FFA");
    PlayerDevice& b = AddInRoom("Bravo");
    const std::vector<sky::GameObject*> shooter = Spawn(a, {0.0f, 1.0f, 0.0f});
    const std::vector<sky::GameObject*> target = Spawn(b, {0.0f, 1.0f, 6.0f});
    zk_PlayerSync& copy = *shooter[1]->GetComponent<zk_PlayerSync>();
    // The launcher in hand: the copy shows it from the stream's weapon id.
    zk_GunManager* guns = shooter[0]->GetComponentInChildren<zk_GunManager>(true);
    a.With([&] {
        for (const sky::Ref<zk_Gun>& gun : guns->AllGuns) {
            if (gun->Info != nullptr && gun->Info->Type == GunType::Grenade) {
                guns->CurrentGun = gun;
            }
        }
    });
    ASSERT_TRUE(TickUntil([&] {
        return copy.CurrenGun.get() != nullptr && copy.CurrenGun->WeaponID == guns->GetCurrentWeapon()->GunID;
    }));
    a.With([&] {
        shooter[0]->GetComponent<zk_SyncWeapon>()->FiringGrenade(
            0.1f, {0.0f, 1.6f, 0.8f}, sky::Quat::Euler(-20.0f, 0.0f, 0.0f), sky::Vector3(0.0f));
    });
    ASSERT_TRUE(TickUntil([&] { return copy.shotsReplayed() == 1; }));
    const std::vector<zk_Grenade*> flying =
        b.With([] { return sky::GameObject::FindObjectsOfType<zk_Grenade>(); });
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_TRUE(flying[0]->isNetwork);
    zk_Blast* blast = nullptr;
    ASSERT_TRUE(TickUntil(
        [&] {
            const std::vector<zk_Blast*> blasts =
                b.With([] { return sky::GameObject::FindObjectsOfType<zk_Blast>(); });
            blast = blasts.empty() ? nullptr : blasts.front();
            return blast != nullptr;
        },
        250));
    EXPECT_TRUE(blast->isNetwork);
    Ticks(8);
    const sky::Transform* fire = blast->transform().Find("Fireball");
    ASSERT_NE(fire, nullptr);
    EXPECT_TRUE(fire->gameObject().activeInHierarchy());
    EXPECT_GT(fire->localScale().x, 1.0f) << "the fireball swells";
    Ticks(20);
    EXPECT_EQ(Damage(target[1]).damageApplied(), 0) << "a replayed blast hurts nobody";
}

// In a team game a teammate's copy takes no damage unless the room allows friendly fire, shows its
// name plate and stops colliding; an enemy's copy is hit normally and hides its plate.
TEST_F(PlayerRoomTest, TeammatesAndEnemiesAreToldApart) {
    PlayerDevice& a = AddInRoom("Alpha", "Recon", "TDM");
    PlayerDevice& b = AddInRoom("Bravo", "Recon");
    PlayerDevice& c = AddInRoom("Charlie", "Delta");
    const std::vector<sky::GameObject*> mate = Spawn(b, {0.0f, 1.0f, 5.0f});
    const std::vector<sky::GameObject*> enemy = Spawn(c, {5.0f, 1.0f, 5.0f});
    ASSERT_TRUE(TickUntil([&] {
        return mate[0]->GetComponent<zk_PlayerSync>()->m_ReceivedNetworkUpdate &&
               enemy[0]->GetComponent<zk_PlayerSync>()->m_ReceivedNetworkUpdate;
    }));
    Ticks(3);
    (void)a;
    EXPECT_TRUE(mate[0]->GetComponent<zk_PlayerSync>()->isTeammate());
    EXPECT_FALSE(Damage(mate[0]).DamageEnabled);
    EXPECT_TRUE(mate[0]->GetComponent<zk_DrawName>()->enabled());
    EXPECT_FALSE(mate[0]->GetComponent<sky::CharacterController>()->enabled());
    EXPECT_FALSE(enemy[0]->GetComponent<zk_PlayerSync>()->isTeammate());
    EXPECT_TRUE(Damage(enemy[0]).DamageEnabled);
    EXPECT_FALSE(enemy[0]->GetComponent<zk_DrawName>()->enabled());
}

TEST(PlayerAnimationsTest, UpperStatesMapToTheirNumbers) {
    const std::pair<const char*, int> cases[] = {{"Firing", 1},  {"Reloading", 2}, {"Aimed", 3},
                                                 {"Running", 4}, {"Idle", 0},      {"", 0}};
    for (const auto& [state, id] : cases) {
        EXPECT_EQ(zk_PlayerAnimations::UpperStateToID(state), id) << state;
    }
}

}  // namespace
