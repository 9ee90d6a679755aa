/*
 * Plays the loot over a real client and server on a loopback link, with several phones in one
 * process. Each LootDevice owns an App with its own scene and store, and With makes that App
 * current for a piece of work, so static calls such as GameObject::Find or StoreKeys::Read must go
 * through it. Join brings a device into the shared room, Hero makes a character and finds its copy
 * on another phone, and the tests tick all devices until a message has had its effect. What they
 * check is who may change what: owners decide, copies follow, and supply kits carry the same name
 * everywhere.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "content/templates/LootTemplates.h"
#include "core/StoreKeys.h"
#include "core/zk_CallEventKit.h"
#include "core/zk_UpdateManager.h"
#include "inventory/LootCrate.h"
#include "inventory/LootItem.h"
#include "inventory/NetworkedLoot.h"
#include "inventory/controleview.h"
#include "inventory/gerardrops2.h"
#include "inventory/zk_AirInstantiator.h"
#include "inventory/zk_AmmoKit.h"
#include "inventory/zk_ItemManager.h"
#include "inventory/zk_MedicalKit.h"
#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"
#include "platform/relay/RelayWireConnection.h"
#include "relay/client/RoomFixture.h"

namespace {

namespace K = StoreKeys;
// Characters are made across the room by this template name, so every device has to register it.
constexpr const char* kHero = "Hero";

// One phone in a match with loot: a floor, the air-drop station and the item manager with two
// medical kits and an ammunition kit, built in the same order on every phone so their scene views
// agree, and the player character with the game's pickup.
struct LootDevice {
    explicit LootDevice(const std::string& name) : app(Device::Options(name)) {
        // Holds the device's App current for the whole build, since the static Create and
        // Instantiate calls below put objects into whichever App is current.
        const sky::App::Scope scope(app);
        client().SetNickName(name);
        content::RegisterLootSounds(app.Service<sky::SoundBank>());
        content::RegisterLootTemplates(app);
        app.templates().Register(kHero, [](sky::GameObject& root) {
            sky::CharacterOptions options;
            sky::CharacterBuilder::Build(root, options);
            content::AddBackpackPickup(root);
        });
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        sky::GameObject& floor = sky::GameObject::Create("Ground");
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<sky::BoxCollider>().SetSize({100.0f, 1.0f, 100.0f});

        sky::GameObject& station = sky::GameObject::Create("AirDropStation");
        station.transform().SetPosition({-40.0f, 60.0f, 40.0f});
        // The view lets the station's calls travel through the room. The views of the scene must
        // line up between phones, so one added here has to be added on all of them.
        station.AddComponent<sky::RelayView>();
        air = &station.AddComponent<zk_AirInstantiator>();
        air->m_Instance = content::loot_names::kCarrier;

        sky::GameObject& holder = sky::GameObject::Create("ItemManager");
        holder.SetTag(zk_ItemManager::kTag);
        holder.AddComponent<sky::RelayView>();
        const float xs[] = {10.0f, 12.0f, 14.0f};
        const char* kits[] = {"MedKit", "MedKit", "AmmoKit"};
        // The kits become children before the manager component is added, so that it finds them at
        // its start. Their shared order also makes index 1 of m_allmedkit the same kit on each
        // phone.
        for (int i = 0; i < 3; ++i) {
            sky::Templates::Instantiate(kits[i], {xs[i], 0.0f, -10.0f})
                ->transform()
                .SetParent(&holder.transform(), true);
        }
        items = &holder.AddComponent<zk_ItemManager>();
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    // Makes this device current, runs the work and puts the former App back on return. The plain
    // auto return type hands results back by value, so work that should give access to an object
    // has to return a pointer.
    template <class F>
    auto With(F&& work) {
        const sky::App::Scope scope(app);
        return work();
    }
    int Tagged(const std::string& tag) {
        return With([&] { return static_cast<int>(sky::GameObject::FindGameObjectsWithTag(tag).size()); });
    }
    sky::GameObject* Find(const std::string& name) {
        return With([&] { return sky::GameObject::Find(name); });
    }
    int actor() { return client().localPlayer().actorNumber(); }

    // Owns the scene that air and items point into, so those two are good only as long as this
    // device lives.
    sky::App app;
    zk_AirInstantiator* air = nullptr;
    zk_ItemManager* items = nullptr;
};

class LootRoomTest : public LoopbackRoomFixture<LootDevice> {
protected:
    // The first phone must pass create as true and the others false, as joining needs an existing
    // room. Each stage is waited for before the next request goes out.
    LootDevice& Join(const std::string& name, const bool create) {
        // Held by unique_ptr, so the reference returned here stays valid when a later Join grows
        // the list.
        devices.push_back(std::make_unique<LootDevice>(name));
        LootDevice& device = *devices.back();
        auto connection = std::make_unique<sky::RelayWireConnection>(net.Client(), "loopback", server->port(),
                                                                     sky::RelayWireConnection::Mode::Stepped);
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        // EXPECT and not ASSERT, because googletest's ASSERT macros need a function that returns
        // void.
        EXPECT_TRUE(TickUntil([&] { return device.client().inLobby(); }));
        device.With([&] {
            return create ? device.client().CreateRoom("island", sky::RoomOptions{})
                          : device.client().JoinRoom("island");
        });
        EXPECT_TRUE(TickUntil([&] { return device.client().inRoom(); })) << name << " is not in the room";
        Ticks(3);
        return device;
    }

    // The owner's character and its copy on `other`.
    std::pair<sky::GameObject*, sky::GameObject*> Hero(LootDevice& owner, LootDevice& other,
                                                       const sky::Vector3& at) {
        // The view id is the same on both phones, and that is how the copy is found. The second
        // pointer is null if the copy did not arrive in time.
        sky::GameObject* mine =
            owner.With([&] { return owner.client().Instantiate(kHero, at, sky::Quaternion(1, 0, 0, 0)); });
        EXPECT_NE(mine, nullptr);
        const int id = mine->GetComponent<sky::RelayView>()->viewID();
        EXPECT_TRUE(TickUntil([&] { return other.client().FindView(id) != nullptr; }));
        sky::RelayView* copy = other.client().FindView(id);
        Ticks(3);
        return {mine, copy != nullptr ? &copy->gameObject() : nullptr};
    }

    // Scales all devices together so their timers stay in step. A device that joins later starts
    // at its own normal speed.
    void TimeScale(const float scale) {
        for (auto& device : devices) {
            device->app.clock().SetTimeScale(scale);
        }
    }
};

TEST_F(LootRoomTest, AHelmetSwapDropsTheOldLevelFourAsOneNetworkedHelmetThatOnlyOneTakes) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    auto [alice, aliceOnB] = Hero(a, b, {0.0f, 0.05f, 0.0f});
    auto [bob, bobOnA] = Hero(b, a, {10.0f, 0.05f, 10.0f});
    ASSERT_NE(aliceOnB, nullptr);
    ASSERT_NE(bobOnA, nullptr);

    // Alice stands under a roof: the helmet falls to her floor on both phones, not onto the roof.
    for (LootDevice* device : {&a, &b}) {
        // The roof stands at height 3 over the character. A drop that began its fall above it
        // would come to rest there and miss the expected height of 0.
        device->With([] {
            sky::GameObject& roof = sky::GameObject::Create("Roof");
            roof.transform().SetPosition({0.0f, 3.0f, 0.0f});
            roof.AddComponent<sky::BoxCollider>().SetSize({10.0f, 0.2f, 10.0f});
        });
    }
    Ticks(2);
    a.With([&] { K::Write(K::hat_use, 4); });
    // Made far from both characters so that nobody touches it by chance; the pickup is called by
    // hand below. Item 45 gives hat_use 2, while the dropped item 47 gives back 4.
    sky::GameObject* helmet = a.With([&] {
        return sky::Templates::Instantiate(LootItem::ItemTag(45), {30.0f, 0.0f, 30.0f});
    });
    EXPECT_EQ(a.With([&] { return alice->GetComponent<controleview>()->PickUp(*helmet); }),
              controleview::Outcome::Taken);
    ASSERT_TRUE(TickUntil([&] { return b.Tagged(LootItem::ItemTag(47)) == 1; }));
    // One level-4 helmet on each phone: the networked one, no local copy beside it.
    EXPECT_EQ(a.Tagged(LootItem::ItemTag(47)), 1);
    EXPECT_EQ(a.With([] { return K::Read(K::hat_use); }), 2);
    // front() is sound here because the wait above has already confirmed one tagged object on this
    // phone.
    sky::GameObject* dropOnB =
        b.With([] { return sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(47)).front(); });
    ASSERT_NE(dropOnB->GetComponent<NetworkedLoot>(), nullptr);
    Ticks(2);
    EXPECT_NEAR(dropOnB->transform().position().y, 0.0f, 0.05f);
    EXPECT_NEAR(a.With([] {
        return sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(47))
            .front()
            ->transform()
            .position()
            .y;
    }),
                0.0f, 0.05f);
    EXPECT_EQ(dropOnB->GetComponent<sky::RelayView>()->ownerActorNr(), a.actor());

    // Bob walks into it on his phone; alice's copy of bob cannot take it for her.
    EXPECT_EQ(a.With([&] {
        // This is bob's copy on alice's phone. Were it allowed to take the helmet, it would write
        // into alice's store.
        sky::GameObject* dropOnA = sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(47)).front();
        return bobOnA->GetComponent<controleview>()->PickUp(*dropOnA);
    }),
              controleview::Outcome::NotMine);
    // A hand-over that does not come from the helmet's owner is not heeded.
    b.With([&] {
        // Bob sends himself the message that hands the item over. He does not own the helmet, so
        // ten ticks later his store and the helmet must be unchanged.
        dropOnB->GetComponent<sky::RelayView>()->RPC("DarItem", b.client().localPlayer());
        return 0;
    });
    Ticks(10);
    EXPECT_EQ(b.With([] { return K::Read(K::hat_use); }), 0);
    EXPECT_EQ(b.Tagged(LootItem::ItemTag(47)), 1);
    // Asked, not Taken: the pickup only sends a request, and hat_use turns to 4 once the owner has
    // answered. Going through the owner is what lets a single player win the item.
    EXPECT_EQ(b.With([&] { return bob->GetComponent<controleview>()->PickUp(*dropOnB); }),
              controleview::Outcome::Asked);
    ASSERT_TRUE(TickUntil([&] { return b.With([] { return K::Read(K::hat_use); }) == 4; }));
    ASSERT_TRUE(TickUntil(
        [&] { return a.Tagged(LootItem::ItemTag(47)) == 0 && b.Tagged(LootItem::ItemTag(47)) == 0; }));
    // Alice's store never saw bob's helmet.
    EXPECT_EQ(a.With([] { return K::Read(K::hat_use); }), 2);
}

TEST_F(LootRoomTest, OnlyTheOwnersCopyOfACharacterWritesTheBackpackKeys) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    // Odd values that no backpack computes here, so any write by alice's copy on this phone would
    // show at once.
    b.With([] {
        K::Write(K::espacomochila, 77.0f);
        K::Write(K::limitemochila, 123.0f);
        K::Write(K::mochila_use, 0);
    });
    // Written before the character exists, because the capacity is worked out from it; backpack 6
    // gives the 1050 checked below.
    a.With([] { K::Write(K::mochila_use, 6); });
    auto [alice, aliceOnB] = Hero(a, b, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(aliceOnB, nullptr);
    Ticks(20);
    // Alice's copy started, ran and computed its capacity on bob's phone, and wrote none of it.
    EXPECT_EQ(b.With([] { return K::Read(K::espacomochila); }), 77.0f);
    EXPECT_EQ(b.With([] { return K::Read(K::limitemochila); }), 123.0f);
    EXPECT_EQ(a.With([] { return K::Read(K::limitemochila); }), 1050.0f);
    EXPECT_EQ(a.With([] { return K::Read(K::espacomochila); }), 0.0f);
    // Nor does it pick up on bob's phone.
    sky::GameObject* item = b.With([&] {
        return sky::Templates::Instantiate(LootItem::ItemTag(13), {0.0f, 0.0f, 0.0f});
    });
    EXPECT_EQ(b.With([&] { return aliceOnB->GetComponent<controleview>()->PickUp(*item); }),
              controleview::Outcome::NotMine);
    EXPECT_EQ(b.With([] { return K::Read(K::base1); }), 0);
    // Only the local player's own character answers to the supply kits.
    EXPECT_TRUE(alice->CompareTag("Player"));
    EXPECT_FALSE(aliceOnB->CompareTag("Player"));
}

TEST_F(LootRoomTest, CrateDroppersMakeOneCrateInTheRoomThatEveryPhoneSeesLand) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    // The same dropper in both phones' scene.
    for (LootDevice* device : {&a, &b}) {
        // Both phones hold the dropper under the same name and place, as a real scene would, so
        // either could make a crate and the room must still end up with one.
        device->With([] {
            sky::GameObject& dropper = sky::GameObject::Create("CrateDrop 1");
            dropper.transform().SetPosition({5.0f, 0.0f, 5.0f});
            dropper.AddComponent<gerardrops2>();
        });
    }
    auto crates = [](LootDevice& device) {
        return device.With([] { return sky::GameObject::FindObjectsOfType<LootCrate>(); });
    };
    ASSERT_TRUE(TickUntil([&] { return crates(a).size() == 1 && crates(b).size() == 1; }, 200));
    // Waits on after the first crate shows up, so that a late second one would be caught by the
    // repeated size checks.
    Ticks(100);
    ASSERT_EQ(crates(a).size(), 1u);
    ASSERT_EQ(crates(b).size(), 1u);
    const sky::RelayView* view = crates(b).front()->gameObject().GetComponent<sky::RelayView>();
    // Owner 0 means the crate belongs to the room and to no player, so it does not hang on the
    // phone that made it.
    EXPECT_EQ(view->ownerActorNr(), 0);
    for (LootDevice* device : {&a, &b}) {
        LootCrate* crate = crates(*device).front();
        EXPECT_TRUE(crate->landed());
        EXPECT_NEAR(crate->transform().position().x, 5.0f, 1e-4f);
        EXPECT_NEAR(crate->transform().position().y, 0.0f, 1e-4f);
        EXPECT_NEAR(crate->transform().position().z, 5.0f, 1e-4f);
        // Each phone spills its own five items beside its crate.
        EXPECT_EQ(device->With([] {
            // Counts only live loot with an item number. The items are made locally on each phone,
            // so both must reach five without sharing them.
            return std::count_if(LootItem::Live().begin(), LootItem::Live().end(), [](const LootItem* item) {
                return LootItem::ItemNumber(item->gameObject().tag()) != 0;
            });
        }),
                  5);
    }
}

TEST_F(LootRoomTest, ACrateDropperGoesFiftySecondsOnAndItsCrateStays) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    for (LootDevice* device : {&a, &b}) {
        device->With([] { sky::GameObject::Create("CrateDrop 1").AddComponent<gerardrops2>(); });
    }
    // At ten times speed a tick of 0.02 seconds is 0.2 of game time: 245 ticks make 49 seconds,
    // and 15 more reach 52, past the dropper's 50.
    TimeScale(10.0f);
    // 49 seconds of game time: the dropper is still there.
    Ticks(245);
    EXPECT_NE(a.Find("CrateDrop 1"), nullptr);
    Ticks(15);
    for (LootDevice* device : {&a, &b}) {
        EXPECT_EQ(device->Find("CrateDrop 1"), nullptr);
        EXPECT_EQ(device->With([] { return sky::GameObject::FindObjectsOfType<LootCrate>().size(); }), 1u);
    }
}

TEST_F(LootRoomTest, AThrownBeaconBringsTheSameDropDownOnEveryPhone) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    // The beacon is made with the local template call, not through the room. What travels is the
    // station's kit call, with type 1 asking for ammunition.
    a.With([] {
        sky::GameObject* beacon =
            sky::Templates::Instantiate(content::loot_names::kBeacon, {4.0f, 0.3f, -4.0f});
        beacon->GetComponent<zk_CallEventKit>()->m_type = 1;
    });
    // Only alice's phone has the beacon; her call reaches both.
    EXPECT_EQ(b.With([] { return sky::GameObject::FindObjectsOfType<zk_CallEventKit>().size(); }), 0u);
    // The name is built from the caller's actor number and the number of the call, so both phones
    // arrive at the same one without agreeing on it first.
    const std::string kit = zk_AirInstantiator::KitName(a.actor(), 1);
    ASSERT_TRUE(TickUntil([&] { return a.Find(kit) != nullptr && b.Find(kit) != nullptr; }, 400));
    for (LootDevice* device : {&a, &b}) {
        const sky::GameObject* made = device->Find(kit);
        EXPECT_NE(made->GetComponent<zk_AmmoKit>(), nullptr);
        EXPECT_NEAR(made->transform().position().x, 4.0f, 0.05f);
        EXPECT_NEAR(made->transform().position().z, -4.0f, 0.05f);
    }
    // One call in total: bob's station carries out what it receives and must not send it on.
    EXPECT_EQ(a.air->callsSent(), 1);
    EXPECT_EQ(b.air->callsSent(), 0);
}

TEST_F(LootRoomTest, ASceneKitTakenOnOnePhoneGoesOnTheOtherAndComesBackAfterItsDelay) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    auto [alice, aliceOnB] = Hero(a, b, {0.0f, 0.05f, 0.0f});
    // Below full health, since a medical kit is not used up by a player who needs none.
    a.With([&] { alice->GetComponent<sky::CharacterHealth>()->Health = 30.0f; });
    zk_MedicalKit* kitOnA = a.items->m_allmedkit[1].get();
    // A reference can be kept through the whole test because a taken scene kit is switched off,
    // not destroyed.
    sky::GameObject& kitOnB = b.items->m_allmedkit[1]->gameObject();
    ASSERT_TRUE(kitOnB.activeSelf());
    a.With([&] { kitOnA->OnTriggerEnter(*alice->GetComponent<sky::CharacterController>()); });
    EXPECT_FALSE(kitOnA->gameObject().activeSelf());
    ASSERT_TRUE(TickUntil([&] { return !kitOnB.activeSelf(); }));
    // The other kits stay.
    EXPECT_TRUE(b.items->m_allmedkit[0]->gameObject().activeSelf());
    EXPECT_TRUE(b.items->m_allammo[0]->gameObject().activeSelf());
    // 15 seconds of game time later it is back on both.
    TimeScale(5.0f);
    // Five times speed makes a tick 0.1 seconds, so about 140 ticks cover 14 of the 15 seconds and
    // the kit must still be hidden. The wait after it allows up to 4 seconds more.
    Ticks(static_cast<int>(14.0f / (0.02f * 5.0f)));
    EXPECT_FALSE(kitOnB.activeSelf());
    ASSERT_TRUE(TickUntil([&] { return kitOnB.activeSelf() && kitOnA->gameObject().activeSelf(); }, 40));
}

TEST_F(LootRoomTest, ALateJoinerSeesTheSameKitsUnderTheSameNames) {
    LootDevice& a = Join("alice", true);
    LootDevice& b = Join("bob", false);
    auto [alice, aliceOnB] = Hero(a, b, {0.0f, 0.05f, 0.0f});
    // Two drops called in before carol comes, and a scene kit taken.
    a.With([&] {
        // The sender's first and second calls, which is where the numbers 1 and 2 in the names
        // below come from.
        a.air->SendNewPoint({3.0f, 0.0f, 3.0f}, 0);
        a.air->SendNewPoint({6.0f, 0.0f, 3.0f}, 1);
        a.items->m_allammo[0]->OnTriggerEnter(*alice->GetComponent<sky::CharacterController>());
    });
    const std::string first = zk_AirInstantiator::KitName(a.actor(), 1);
    const std::string second = zk_AirInstantiator::KitName(a.actor(), 2);
    ASSERT_TRUE(TickUntil([&] { return b.Find(first) != nullptr && b.Find(second) != nullptr; }));
    EXPECT_NE(a.Find(first), nullptr);

    LootDevice& c = Join("carol", false);
    // The taken scene kit is hidden for her too; the drops made before she came are not hers.
    ASSERT_TRUE(TickUntil([&] { return !c.items->m_allammo[0]->gameObject().activeSelf(); }));
    EXPECT_EQ(c.Find(first), nullptr);
    EXPECT_EQ(c.Find(second), nullptr);

    // A third drop: every phone names it alike, though carol has seen only this one.
    a.With([&] { a.air->SendNewPoint({9.0f, 0.0f, 3.0f}, 1); });
    // Number 3 even on carol's phone, where it is the first drop: the number has to come with the
    // call. Counting locally, she would name it as number 1, and the later pickup could not find
    // her kit.
    const std::string third = zk_AirInstantiator::KitName(a.actor(), 3);
    ASSERT_TRUE(
        TickUntil([&] { return c.Find(third) != nullptr && b.Find(third) != nullptr && a.Find(third); }));
    for (LootDevice* device : {&a, &b, &c}) {
        sky::GameObject* kit = device->Find(third);
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(kit->GetComponent<zk_AmmoKit>()->typekit, 2);
        EXPECT_NEAR(kit->transform().position().x, 9.0f, 1e-3f);
    }

    // Bob takes it on his phone: it goes on every phone, and the earlier ones stay.
    auto [bob, bobOnA] = Hero(b, a, {20.0f, 0.05f, 20.0f});
    // Bob did not call this drop in, yet his pickup must remove it everywhere. The name shared by
    // all three phones is what identifies it, and the second drop must survive.
    b.With([&] {
        b.Find(third)->GetComponent<zk_AmmoKit>()->OnTriggerEnter(
            *bob->GetComponent<sky::CharacterController>());
    });
    ASSERT_TRUE(TickUntil([&] { return a.Find(third) == nullptr && c.Find(third) == nullptr; }));
    EXPECT_EQ(b.Find(third), nullptr);
    EXPECT_NE(a.Find(second), nullptr);
    EXPECT_NE(b.Find(second), nullptr);
}

}  // namespace
