/*
 * Runs the loot on one headless device: timed spawners, the falling crate, the air carrier, supply
 * kits, thrown beacons and the floating item. The fixture registers the real loot templates and
 * sounds, and each test builds its own objects on top of them. Time moves only when the driver
 * steps, 0.02 seconds a frame, so 50 frames make one second and delays can be checked almost to
 * the frame. Objects that destroy themselves are watched through Ref or looked up by name again,
 * as a plain pointer to them would go stale.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "charkit/CharacterHealth.h"
#include "content/templates/LootTemplates.h"
#include "controls/zk_RoomMenuView.h"
#include "core/zk_CallEventKit.h"
#include "core/zk_EventHandler.h"
#include "core/zk_UpdateManager.h"
#include "inventory/LootCrate.h"
#include "inventory/LootItem.h"
#include "inventory/geradrops.h"
#include "inventory/zk_AirInstance.h"
#include "inventory/zk_AirInstantiator.h"
#include "inventory/zk_AmmoKit.h"
#include "inventory/zk_ItemFloater.h"
#include "inventory/zk_ItemManager.h"
#include "inventory/zk_MedicalKit.h"
#include "inventory/zk_ThrowKits.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"

namespace {

// One device with the loot's templates, a floor and the update dispatcher.
class DropsTest : public ::testing::Test {
protected:
    // Everything in the body needs a current App, which the scope member supplies before the body
    // runs. The update dispatcher is created here so that components relying on it are driven in
    // every test.
    DropsTest() : app(Options()), scope(app), driver(app, 0.02) {
        content::RegisterLootSounds(app.Service<sky::SoundBank>());
        content::RegisterLootTemplates(app);
        sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
        sky::GameObject& floor = sky::GameObject::Create("Ground");
        // The box is 1 thick and centred at -0.5, which puts its top at height 0, where landed
        // loot is expected.
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<sky::BoxCollider>().SetSize({200.0f, 1.0f, 200.0f});
        // Counts the items every test makes.
        app.templates().Register("Counted", [](sky::GameObject& root) { root.SetTag("Counted"); });
    }

    // Static because it is called while the first member is still being built. The fixed seed
    // keeps random draws the same from run to run, and the console log is off to keep test output
    // short.
    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "drops";
        options.consoleLog = false;
        options.seed = 7;
        return options;
    }

    int Count(const char* tag) {
        return static_cast<int>(sky::GameObject::FindGameObjectsWithTag(tag).size());
    }

    // Fills the list with copies of one countable name, so whichever index is drawn can be
    // counted. The fields are set before a frame runs, in time for the spawner's first look at
    // them. The reference is good only until the spawner destroys itself.
    geradrops& Spawner(const int tipo, const std::size_t entries,
                       const sky::Vector3& at = {0.0f, 0.0f, 0.0f}) {
        sky::GameObject& object = sky::GameObject::Create("Spawner");
        object.transform().SetPosition(at);
        geradrops& spawner = object.AddComponent<geradrops>();
        spawner.tipo = tipo;
        spawner.items.assign(entries, "Counted");
        return spawner;
    }

    // The order matters: members are built from top to bottom and destroyed in reverse, so the
    // scope makes app current after it exists and lets go of it before it is destroyed.
    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
};

TEST_F(DropsTest, ATierOneSpawnerMakesFiveItemsAtOnceAtItsSpotAndGoesTwentySecondsLater) {
    geradrops& spawner = Spawner(1, geradrops::kTier1Entries, {4.0f, 1.0f, -3.0f});
    spawner.distance1 = 2.0f;
    spawner.distance2 = -1.0f;
    // Nothing may appear within 0.08 seconds, and all five must be there by 0.16.
    driver.RunFrames(4);
    EXPECT_EQ(Count("Counted"), 0);
    driver.RunFrames(4);
    ASSERT_EQ(Count("Counted"), 5);
    for (sky::GameObject* item : sky::GameObject::FindGameObjectsWithTag("Counted")) {
        // distance1 shifts x and distance2 shifts z from the spawner's place: 4 + 2 = 6 and -3 - 1
        // = -4.
        EXPECT_EQ(item->transform().position(), sky::Vector3(6.0f, 1.0f, -4.0f));
    }
    // Brackets the lifetime: about 19.2 seconds in, the spawner still stands; about 21.2 seconds
    // in, it is gone while its items remain.
    driver.RunFrames(50 * 19);
    EXPECT_NE(sky::GameObject::Find("Spawner"), nullptr);
    driver.RunFrames(50 * 2);
    EXPECT_EQ(sky::GameObject::Find("Spawner"), nullptr);
    EXPECT_EQ(Count("Counted"), 5);
}

TEST_F(DropsTest, ATierZeroSpawnerWaitsItsDrawnDelayThenMakesFiveAndGoesASecondLater) {
    for (int run = 0; run < 6; ++run) {
        geradrops& spawner = Spawner(0, geradrops::kTier0Entries);
        driver.Step();
        // The delay is drawn on the first frame, so it can be read only after that step.
        const float delay = spawner.temporizador;
        EXPECT_GE(delay, 2.0f);
        EXPECT_LE(delay, 15.0f);
        // Items of earlier runs stay in the scene, so counts are compared with the number before
        // this run.
        const int before = Count("Counted");
        // Stops just short of the delay and then steps past it: 3 seconds is 150 frames, so 148
        // run with nothing made and the next 4 must bring the five items. The 55 frames after that
        // cover the last second with a little to spare.
        driver.RunFrames(static_cast<int>(delay / 0.02f) - 2);
        EXPECT_EQ(Count("Counted"), before);
        driver.RunFrames(4);
        EXPECT_EQ(Count("Counted"), before + 5);
        driver.RunFrames(55);
        EXPECT_EQ(sky::GameObject::Find("Spawner"), nullptr);
    }
}

TEST_F(DropsTest, TheDrawnIndexStaysWithinTheItemList) {
    // Lists shorter than the tier's range: every index drawn names an entry of the list.
    struct Case {
        int tipo;
        std::size_t entries;
        int made;
    };
    // Index 0 is left out of the draw. Two entries therefore leave index 1 as the sole choice and
    // still make five items, while one entry or none leaves nothing to draw and makes nothing.
    const Case cases[] = {{1, 7, 5}, {1, 2, 5}, {0, 30, 5}, {1, 1, 0}, {1, 0, 0}, {0, 400, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.entries) + " entries, tier " + std::to_string(c.tipo));
        geradrops& made = Spawner(c.tipo, c.entries);
        // A list of names whose last entry only a draw past the tier's range could reach.
        for (std::size_t i = 0; i < made.items.size(); ++i) {
            made.items[i] = i == 0 ? std::string() : "Counted";
        }
        // No template is registered under this name, so a draw that reached it would leave the
        // count short.
        if (c.entries > 300) {
            made.items[300] = "Never";
        }
        // Taken while the spawner surely exists; after the frames below it may have destroyed
        // itself, and its fields must not be read then.
        const sky::Ref<geradrops> spawner(&made);
        const int before = Count("Counted");
        // For tier 0, 800 frames are 16 seconds, past the longest delay of 15. Tier 1 needs only
        // the first fraction of a second.
        driver.RunFrames(c.tipo == 0 ? 800 : 10);
        if (!spawner) {
            // Gone once its work was done: what it made is what the scene holds.
            EXPECT_EQ(Count("Counted"), before + c.made);
            continue;
        }
        EXPECT_EQ(spawner->spawned(), c.made);
        EXPECT_EQ(Count("Counted"), before + c.made);
        if (c.made > 0) {
            EXPECT_GE(spawner->drops, 1);
            // The smaller of list length and tier range sets the limit: below 7 for the
            // seven-entry list, below kTier0Entries for the list of 400.
            EXPECT_LT(spawner->drops,
                      static_cast<int>(std::min<std::size_t>(
                          c.entries, c.tipo == 0 ? geradrops::kTier0Entries : geradrops::kTier1Entries)));
        }
    }
    // Many draws over the real list stay within the tier's part of it.
    for (int i = 0; i < 40; ++i) {
        // The helper can only fill in the counted name, so it is asked for an empty list that the
        // real loot table then replaces. Seven frames are enough for a draw and far too few for
        // the spawner to go away.
        geradrops& fresh = Spawner(1, 0);
        fresh.items = content::LootTable();
        const sky::Ref<geradrops> spawner(&fresh);
        driver.RunFrames(7);
        ASSERT_TRUE(spawner);
        EXPECT_GE(spawner->drops, 1);
        EXPECT_LT(spawner->drops, geradrops::kTier1Entries);
    }
}

TEST_F(DropsTest, ASpawnerOfAnotherTierMakesNothingAndStays) {
    Spawner(2, geradrops::kTier1Entries);
    // 40 seconds is well past both the longest tier-0 delay and the tier-1 lifetime, so neither
    // tier's behaviour is at work here.
    driver.RunFrames(50 * 40);
    EXPECT_EQ(Count("Counted"), 0);
    EXPECT_NE(sky::GameObject::Find("Spawner"), nullptr);
}

TEST_F(DropsTest, TheLootListHoldsEveryTierAndOnlyItems) {
    const std::vector<std::string>& table = content::LootTable();
    // The list and the tier constant have to change together: a tier-1 draw goes up to
    // kTier1Entries, so a shorter list would cut the last items off from it.
    ASSERT_EQ(table.size(), static_cast<std::size_t>(geradrops::kTier1Entries));
    EXPECT_TRUE(table.front().empty());
    for (std::size_t i = 1; i < table.size(); ++i) {
        // ItemNumber gives 0 for a name that is no item, so this catches a misspelt entry, and the
        // template check catches one that could not be made.
        EXPECT_NE(LootItem::ItemNumber(table[i]), 0) << i;
        EXPECT_TRUE(app.templates().Has(table[i])) << table[i];
    }
    // The snipers turn up only where the tier-1 part of the list is drawn.
    for (std::size_t i = 1; i < geradrops::kTier0Entries; ++i) {
        EXPECT_NE(table[i], "arma10");
    }
}

TEST_F(DropsTest, EveryItemLiesUnderItsTagWithANameASoundAndAModel) {
    // An assertion that ends the test, because the fixed positions read at the end rely on the
    // list being long enough.
    ASSERT_EQ(content::LootItemCatalogue().size(), 52u);
    for (const content::LootItemInfo& info : content::LootItemCatalogue()) {
        SCOPED_TRACE(info.name);
        // The tag doubles as the template's name. Reading the number back from the new object's
        // tag closes the circle between number, template and tag.
        sky::GameObject* item =
            sky::Templates::Instantiate(LootItem::ItemTag(info.number), {0.0f, 0.0f, 0.0f});
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(LootItem::ItemNumber(item->tag()), info.number);
        const LootItem* loot = item->GetComponent<LootItem>();
        ASSERT_NE(loot, nullptr);
        EXPECT_FALSE(loot->displayName.empty());
        EXPECT_NE(sky::SoundBank::Current().Get(loot->pickupSound), nullptr);
        const sky::MeshRenderer* renderer = item->GetComponent<sky::MeshRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->sharedMesh(), nullptr);
        // A plain box has 12 triangles, which is 36 indices, so a count above that rules out a
        // bare box as the model.
        EXPECT_GT(renderer->sharedMesh()->indices().size(), 36u);
        const sky::BoxCollider* trigger = item->GetComponent<sky::BoxCollider>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->isTrigger());
        sky::Object::Destroy(*item);
    }
    // Names tell the weapons of a class apart.
    EXPECT_EQ(content::LootItemCatalogue()[13].name, "AK-47");
    EXPECT_EQ(content::LootItemCatalogue()[28].name, "MAC-10");
}

TEST_F(DropsTest, ACrateComesDownOntoTheGroundAndThenSpillsItsLoot) {
    sky::GameObject* crate = sky::Templates::Instantiate(content::loot_names::kCrate, {3.0f, 5.0f, 3.0f});
    ASSERT_NE(crate, nullptr);
    LootCrate* fall = crate->GetComponent<LootCrate>();
    // One frame in, the crate is still in the air and no loot may exist yet; the items come after
    // the landing.
    driver.Step();
    EXPECT_FALSE(fall->landed());
    EXPECT_TRUE(LootItem::Live().empty());
    // Allows at most 200 frames, 4 seconds of game time, so a crate that never lands fails the
    // test instead of hanging it.
    ASSERT_TRUE(driver.RunUntil([&] { return fall->landed(); }, 200));
    EXPECT_NEAR(crate->transform().position().y, 0.0f, 1e-4f);
    driver.RunFrames(10);
    EXPECT_EQ(LootItem::Live().size(), 5u);
    for (const LootItem* item : LootItem::Live()) {
        EXPECT_NEAR(item->transform().position().y, 0.0f, 0.05f);
    }
}

TEST_F(DropsTest, ACarrierAtDefaultSpeedArrivesInOneFrameAndLeavesItsKit) {
    sky::GameObject& manager = sky::GameObject::Create("ItemManager");
    // The manager is found by its tag, and it has to exist before a kit is made: a kit that finds
    // none removes itself, as a later test shows.
    manager.SetTag(zk_ItemManager::kTag);
    manager.AddComponent<zk_ItemManager>();
    struct Case {
        int type;
        const char* kit;
    };
    const Case cases[] = {{0, "MedKit"}, {1, "AmmoKit"}, {2, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        sky::GameObject* carrier =
            sky::Templates::Instantiate(content::loot_names::kCarrier, {0.0f, 80.0f, 0.0f});
        ASSERT_NE(carrier, nullptr);
        // The carrier is destroyed on arrival. This reference can still be asked about it
        // afterwards, where the plain pointer could not.
        const sky::Ref<sky::GameObject> held(carrier);
        zk_AirInstance* air = carrier->GetComponent<zk_AirInstance>();
        air->kitName = std::string("Drop") + std::to_string(c.type);
        // Copied now because the carrier, and the string inside it, is gone by the time the kit is
        // looked up.
        const std::string kitName = air->kitName;
        driver.Step();
        // Without a target the carrier stays where it is; SepUp sets it going.
        EXPECT_FALSE(carrier->destroyed());
        air->SepUp({5.0f, 0.0f, 5.0f}, 100.0f, c.type);
        driver.Step();
        EXPECT_TRUE(!held || held->destroyed());
        driver.Step();
        sky::GameObject* kit = sky::GameObject::Find(kitName);
        if (c.kit == nullptr) {
            EXPECT_EQ(kit, nullptr);
            continue;
        }
        ASSERT_NE(kit, nullptr);
        EXPECT_EQ(&kit->transform().parent()->gameObject(), &manager);
        // Comparing the two conditions checks both ways: the right component is there for its type
        // and absent for the other.
        EXPECT_EQ(c.type == 0, kit->GetComponent<zk_MedicalKit>() != nullptr);
        EXPECT_EQ(c.type == 1, kit->GetComponent<zk_AmmoKit>() != nullptr);
    }
    // A name another client sends destroys a kit of the manager made while playing, and nothing else.
    zk_ItemManager& items = *manager.GetComponent<zk_ItemManager>();
    for (const char* name : {"Ground", "UpdateManager", "ItemManager"}) {
        items.DestroyGOSync(name);
    }
    // Drop1 was made while playing, so the manager accepts its name. The step lets the destruction
    // take effect before the objects are looked up.
    items.DestroyGOSync("Drop1");
    driver.Step();
    EXPECT_NE(sky::GameObject::Find("Ground"), nullptr);
    EXPECT_NE(sky::GameObject::Find("UpdateManager"), nullptr);
    EXPECT_NE(sky::GameObject::Find("ItemManager"), nullptr);
    EXPECT_NE(sky::GameObject::Find("Drop0"), nullptr);
    EXPECT_EQ(sky::GameObject::Find("Drop1"), nullptr);
}

TEST_F(DropsTest, AKitCallToASpotOffAnyMapLaunchesNothing) {
    sky::GameObject& station = sky::GameObject::Create("AirDropStation");
    zk_AirInstantiator& air = station.AddComponent<zk_AirInstantiator>();
    air.m_Instance = content::loot_names::kCarrier;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The last spot is finite but far out, so a check for NaN and infinity alone would not pass;
    // the distance has to be limited as well.
    for (const sky::Vector3 spot :
         {sky::Vector3{nan, 0.0f, 0.0f}, sky::Vector3{0.0f, inf, 0.0f}, sky::Vector3{0.0f, 0.0f, 1e9f}}) {
        air.SyncKitCall(spot, 0, 1, sky::RelayMessageInfo{});
    }
    EXPECT_TRUE(sky::GameObject::FindObjectsOfType<zk_AirInstance>().empty());
    // A good spot through the same station shows that the empty result above came from the
    // refusals and not from a station that cannot launch.
    air.SyncKitCall({1.0f, 0.0f, 1.0f}, 0, 1, sky::RelayMessageInfo{});
    EXPECT_EQ(sky::GameObject::FindObjectsOfType<zk_AirInstance>().size(), 1u);
}

TEST_F(DropsTest, SceneKitsAreNumberedMedicalFirstAndTheirEventsComeOnceForThePlayer) {
    sky::GameObject& manager = sky::GameObject::Create("ItemManager");
    manager.SetTag(zk_ItemManager::kTag);
    // The ammunition kit is created first and still ends up with id 2, because the medical kits
    // are numbered before it.
    for (const char* kit : {"AmmoKit", "MedKit", "MedKit"}) {
        sky::Templates::Instantiate(kit, {0.0f, 0.0f, 0.0f})
            ->transform()
            .SetParent(&manager.transform(), true);
    }
    // Added once the kits are its children and before the first frame, so its start finds all
    // three.
    zk_ItemManager& items = manager.AddComponent<zk_ItemManager>();
    driver.Step();
    ASSERT_EQ(items.m_allmedkit.size(), 2u);
    ASSERT_EQ(items.m_allammo.size(), 1u);
    EXPECT_EQ(items.m_allmedkit[0]->m_id, 0);
    EXPECT_EQ(items.m_allmedkit[1]->m_id, 1);
    EXPECT_EQ(items.m_allammo[0]->m_id, 2);
    EXPECT_EQ(items.m_allmedkit[0]->typekit, 1);

    int healed = 0;
    int magazines = 0;
    auto heal = zk_EventHandler::Instance().OnPickUp.Subscribe([&](int amount) { healed += amount; });
    auto ammo = zk_EventHandler::Instance().OnKitAmmo.Subscribe([&](int amount) { magazines += amount; });
    sky::GameObject& player = sky::GameObject::Create("Hero");
    player.SetTag("Player");
    sky::BoxCollider& body = player.AddComponent<sky::BoxCollider>();
    sky::CharacterHealth& health = player.AddComponent<sky::CharacterHealth>();
    sky::GameObject& stranger = sky::GameObject::Create("Stranger");
    sky::BoxCollider& other = stranger.AddComponent<sky::BoxCollider>();

    // At full health a medical kit stays; someone not the player takes nothing.
    zk_MedicalKit& medical = *items.m_allmedkit[0];
    // The trigger is called directly, without moving anything through physics, so each contact
    // happens exactly when the test wants it.
    medical.OnTriggerEnter(body);
    medical.OnTriggerEnter(other);
    items.m_allammo[0]->OnTriggerEnter(other);
    driver.Step();
    EXPECT_TRUE(medical.gameObject().activeSelf());
    EXPECT_EQ(healed, 0);
    EXPECT_EQ(magazines, 0);

    // Below full health the medical kit can be used. One contact gives 25 health and 3 magazines
    // and hides both kits without destroying them, so the respawn can bring them back.
    health.Health = 40.0f;
    medical.OnTriggerEnter(body);
    items.m_allammo[0]->OnTriggerEnter(body);
    EXPECT_EQ(healed, 25);
    EXPECT_EQ(magazines, 3);
    EXPECT_FALSE(medical.gameObject().activeSelf());
    EXPECT_FALSE(items.m_allammo[0]->gameObject().activeSelf());
    // Back after the respawn time, ready to give again.
    driver.RunFrames(50 * 15 + 2);
    EXPECT_TRUE(medical.gameObject().activeSelf());
    EXPECT_TRUE(items.m_allammo[0]->gameObject().activeSelf());
    EXPECT_FALSE(medical.Alredy);
}

TEST_F(DropsTest, AKitWithoutAnItemManagerLogsAndGoes) {
    // Both kits destroy themselves on the first frame, so they are held by Ref and may be either
    // empty or marked destroyed.
    const sky::Ref<sky::GameObject> kit(sky::Templates::Instantiate("MedKit", {0.0f, 0.0f, 0.0f}));
    const sky::Ref<sky::GameObject> ammo(sky::Templates::Instantiate("AmmoKit", {0.0f, 0.0f, 0.0f}));
    driver.Step();
    EXPECT_TRUE(!kit || kit->destroyed());
    EXPECT_TRUE(!ammo || ammo->destroyed());
    // The two kinds of kit log texts that differ in the last word, so finding both shows that each
    // kind reported.
    EXPECT_TRUE(app.log().Contains("need to have a ItemManager in the scene"));
    EXPECT_TRUE(app.log().Contains("need to have a ItemManager in the scena"));
}

TEST_F(DropsTest, OnlyTheRightClassesThrowCallsAndOnlyWhileCallsAreLeft) {
    sky::GameObject& thrower = sky::GameObject::Create("Thrower");
    zk_ThrowKits& kits = thrower.AddComponent<zk_ThrowKits>();
    kits.Kit = content::loot_names::kBeacon;
    // Holds the key for one frame and lets go for another, so repeated presses count as separate
    // ones.
    auto press = [&](sky::KeyCode key) {
        app.input().SetKey(key, true);
        driver.Step();
        app.input().SetKey(key, false);
        driver.Step();
    };
    auto beacons = [&] {
        return static_cast<int>(sky::GameObject::FindObjectsOfType<zk_CallEventKit>().size());
    };
    driver.Step();
    kits.m_class = PlayerClass::Assault;
    press(sky::KeyCode::H);
    // Assault throws ammunition calls with J, so H must do nothing. One throw leaves 2, so the
    // thrower started with 3.
    EXPECT_EQ(beacons(), 0);
    press(sky::KeyCode::J);
    EXPECT_EQ(beacons(), 1);
    EXPECT_EQ(kits.AmmoKitAmount, 2);
    kits.m_class = PlayerClass::Engineer;
    // Four presses with three calls left: the fourth must throw nothing and leave the amount at 0,
    // not -1. The total of 4 beacons is the first one and these three.
    for (int i = 0; i < 4; ++i) {
        press(sky::KeyCode::H);
    }
    EXPECT_EQ(kits.MedkitAmount, 0);
    EXPECT_EQ(beacons(), 4);
}

TEST_F(DropsTest, AFloaterBobsUpAndBackOverItsSpeed) {
    sky::GameObject& object = sky::GameObject::Create("Bob");
    object.transform().SetPosition({0.0f, 1.0f, 0.0f});
    // Kept inactive while the fields are set, so the floater starts with the final values and not
    // its defaults.
    object.SetActive(false);
    zk_ItemFloater& floater = object.AddComponent<zk_ItemFloater>();
    floater.amount = 2.0f;
    floater.speed = 1.0f;
    object.SetActive(true);
    // From height 1 with amount 2 and speed 1: 2 after half a second, 3 after one, and back to 1
    // after two. Speed is thus the seconds each way takes.
    driver.RunFrames(25);
    EXPECT_NEAR(object.transform().position().y, 2.0f, 0.05f);
    driver.RunFrames(25);
    EXPECT_NEAR(object.transform().position().y, 3.0f, 0.05f);
    driver.RunFrames(50);
    EXPECT_NEAR(object.transform().position().y, 1.0f, 0.05f);
}

}  // namespace
