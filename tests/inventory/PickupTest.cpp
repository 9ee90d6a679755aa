/*
 * Exercises picking up loot end to end in a headless app: a character stands on a floor, items are
 * made from templates, and PickUp is called directly or the character walks onto the item. Results
 * are read back from the key-value store, which the pickup, the inventory component and the tests
 * share: a test writes slots, load and worn gear there first, then compares the outcome and the
 * keys. Capacity, prompts and the full notice are refreshed by frames, so the driver must run
 * before they are read. A last test, without the fixture, checks how item tags turn into numbers.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "charkit/CharacterBuilder.h"
#include "charkit/CharacterHealth.h"
#include "charkit/CharacterMotor.h"
#include "charkit/ThirdPersonInput.h"
#include "content/templates/LootTemplates.h"
#include "core/StoreKeys.h"
#include "inventory/BackpackSpace.h"
#include "inventory/LootItem.h"
#include "inventory/LootPrompt.h"
#include "inventory/controleview.h"
#include "inventory/gerenciainventario.h"
#include "inventory/zk_ItemManager.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Store.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/relay/RelayClient.h"
#include "platform/relay/RelayView.h"

namespace {

namespace K = StoreKeys;
using Outcome = controleview::Outcome;

// Every store key a pickup may write, with its value, to tell that a refused pickup changed nothing.
std::map<std::string, float> InventorySnapshot() {
    // Integers are widened to float so that one map can hold both kinds of key and two snapshots
    // compare with a single ==. The capacity, limitemochila, is left out because the inventory
    // recomputes it by frame rather than a pickup writing it.
    std::map<std::string, float> keys;
    for (const K::IntKey key : {K::base1, K::base2, K::base5, K::base6, K::cura, K::granada, K::mochila_use,
                                K::colete_use, K::hat_use}) {
        keys[std::string(key.name)] = static_cast<float>(K::Read(key));
    }
    keys["espacomochila"] = K::Read(K::espacomochila);
    for (int slot = 1; slot <= 6; ++slot) {
        // The default of 0 makes a key that was never written equal to one that holds 0, so a
        // snapshot doesn't tell these two apart.
        keys[K::SlotKey(slot)] = static_cast<float>(sky::Store::GetInt(K::SlotKey(slot), 0));
    }
    for (int weapon = 1; weapon <= K::lastWeaponId; ++weapon) {
        keys[K::WeaponKey(weapon)] = static_cast<float>(sky::Store::GetInt(K::WeaponKey(weapon), 0));
    }
    for (int type = 1; type <= K::ammoTypeCount; ++type) {
        keys[K::AmmoKey(type)] = static_cast<float>(sky::Store::GetInt(K::AmmoKey(type), 0));
    }
    return keys;
}

// One device with a player character that carries the game's pickup, on a floor, and the item
// templates.
class PickupTest : public ::testing::Test {
protected:
    // Sounds and templates are registered before anything is instantiated, since Item looks its
    // template up by tag. The floor box is 1 high and centred at -0.5, which puts its top at y =
    // 0, the height that later tests expect dropped gear to rest at.
    PickupTest() : app(Options()), scope(app), driver(app, 0.02) {
        content::RegisterLootSounds(app.Service<sky::SoundBank>());
        content::RegisterLootTemplates(app);
        sky::GameObject& floor = sky::GameObject::Create("Ground");
        floor.transform().SetPosition({0.0f, -0.5f, 0.0f});
        floor.AddComponent<sky::BoxCollider>().SetSize({60.0f, 1.0f, 60.0f});
        hero = &sky::GameObject::Create("Hero");
        hero->transform().SetPosition({0.0f, 0.05f, 0.0f});
        sky::CharacterOptions options;
        options.networked = false;
        sky::CharacterBuilder::Build(*hero, options);
        // The pickup component is fetched right after this call, which attaches it to the finished
        // character. The two frames that follow let the new components run before a test body
        // starts.
        content::AddBackpackPickup(*hero);
        pickup = hero->GetComponent<controleview>();
        driver.RunFrames(2);
    }

    // Static because the constructor calls it to build app, when no other member exists yet.
    static sky::App::Options Options() {
        sky::App::Options options;
        options.name = "pickup";
        options.consoleLog = false;
        return options;
    }

    // An item of that number lying far from the character.
    sky::GameObject& Item(const int number) {
        // The counter rises before use, so the first item lies at z = 21.5, the second at 23.0,
        // and no two share a spot. At 20 or more units away on both axes they stay out of the
        // character's reach, and a test takes them by calling PickUp itself.
        sky::GameObject* item = sky::Templates::Instantiate(
            LootItem::ItemTag(number), {20.0f, 0.0f, 20.0f + 1.5f * static_cast<float>(++m_items)});
        EXPECT_NE(item, nullptr);
        return *item;
    }

    // The capacity of backpack level `level`, as the inventory computes it over two frames.
    float WearBackpack(const int level) {
        // The level stays worn afterwards, so tests also call this purely as setup and ignore the
        // result. Reading the capacity without running the frames could return the value of the
        // previous level.
        K::Write(K::mochila_use, level);
        driver.RunFrames(2);
        return K::Read(K::limitemochila);
    }

    // Declaration order matters: members are constructed from top to bottom and destroyed in
    // reverse, and both scope and driver are built from app, so app has to come first and outlive
    // them.
    sky::App app;
    sky::App::Scope scope;
    sky::HeadlessDriver driver;
    sky::GameObject* hero = nullptr;
    controleview* pickup = nullptr;

private:
    int m_items = 0;
};

// Crosses each level with each kind and each amount of space left. The rule it pins down is that a
// pickup asks whether some space is left, not whether the item's own size fits, and that worn gear
// ignores the load altogether.
TEST_F(PickupTest, EveryKindFitsUpToTheCapacityOfEachBackpackAndNotAtIt) {
    struct Kind {
        int number;
        const char* what;
        float space;
        bool gear;
    };
    // The space column is what a successful pickup adds to the load. Grenades and healing add 0
    // yet are still refused at capacity, which is why gear needs its own flag instead of being
    // told apart by a space of 0.
    const Kind kinds[] = {
        {3, "melee", 15.0f, false},    {7, "pistol", 22.0f, false},  {10, "sniper", 45.0f, false},
        {12, "shotgun", 45.0f, false}, {15, "rifle", 35.0f, false},  {25, "automatic", 35.0f, false},
        {30, "grenade", 0.0f, false},  {31, "healing", 0.0f, false}, {53, "ammo 3", 10.0f, false},
        {55, "ammo 5", 30.0f, false},  {41, "vest", 0.0f, true},     {46, "helmet", 0.0f, true}};
    const int levels[] = {0, 1, 4, 6};
    // Space left before the pickup: a little, none at all, and less than none.
    const float lefts[] = {0.5f, 0.0f, -20.0f};
    for (const int level : levels) {
        for (const Kind& kind : kinds) {
            for (const float left : lefts) {
                SCOPED_TRACE(std::string(kind.what) + " backpack " + std::to_string(level) + " left " +
                             std::to_string(left));
                // Earlier rounds leave weapons and gear behind. An occupied slot could give
                // Refused where this test expects Taken or Full, and a worn vest or helmet would
                // drop its old piece, so each round starts with them empty.
                K::Write(K::base1, 0);
                K::Write(K::base2, 0);
                K::Write(K::base5, 0);
                K::Write(K::base6, 0);
                K::Write(K::colete_use, 0);
                K::Write(K::hat_use, 0);
                const float capacity = WearBackpack(level);
                ASSERT_EQ(capacity, 350.0f + static_cast<float>(gerenciainventario::BackpackBonus(level)));
                // With no backpack the capacity is 350, so 0.5 left means a load of 349.5; a rifle
                // is still taken and brings it to 384.5, above capacity. These halves and whole
                // numbers are exact in float, so the checks can use plain equality.
                const float load = capacity - left;
                K::Write(K::espacomochila, load);
                const auto before = InventorySnapshot();
                sky::GameObject& item = Item(kind.number);
                // A taken item may be gone after the next step, so the success branch asks this
                // reference instead of touching item, and accepts either an empty reference or an
                // object marked destroyed.
                const sky::Ref<sky::GameObject> held(&item);

                const Outcome outcome = pickup->PickUp(item);
                driver.Step();

                const bool fits = kind.gear || left > 0.0f;
                if (!fits) {
                    EXPECT_EQ(outcome, Outcome::Full);
                    EXPECT_EQ(InventorySnapshot(), before);
                    EXPECT_FALSE(item.destroyed());
                    // A refused item stays in the world, so it is removed here to keep it from
                    // piling up over the rounds.
                    sky::Object::Destroy(item);
                    continue;
                }
                EXPECT_EQ(outcome, Outcome::Taken);
                EXPECT_TRUE(!held || held->destroyed());
                if (kind.gear) {
                    EXPECT_EQ(K::Read(K::espacomochila), load);
                    continue;
                }
                EXPECT_EQ(K::Read(K::espacomochila), load + kind.space);
            }
        }
    }
}

// The pickups run back to back with no frame between them, so each must see what the previous one
// wrote to the store.
TEST_F(PickupTest, EachItemWritesItsKeys) {
    WearBackpack(6);
    K::Write(K::espacomochila, 0.0f);
    pickup->PickUp(Item(4));
    pickup->PickUp(Item(8));
    pickup->PickUp(Item(11));
    pickup->PickUp(Item(20));
    pickup->PickUp(Item(30));
    pickup->PickUp(Item(31));
    pickup->PickUp(Item(31));
    pickup->PickUp(Item(52));
    // Gear numbers run in step with levels: backpack 36 is worn as level 5, vest 43 as level 6 and
    // helmet 47 as level 4, as the checks on the worn keys below show.
    pickup->PickUp(Item(36));
    pickup->PickUp(Item(43));
    pickup->PickUp(Item(47));
    EXPECT_EQ(K::Read(K::base6), 4);
    EXPECT_EQ(K::Read(K::base5), 8);
    // Two long weapons in one frame: the second sees the first and takes the other slot.
    EXPECT_EQ(K::Read(K::base1), 11);
    EXPECT_EQ(K::Read(K::base2), 20);
    for (const int flag : {1, 2, 3, 5}) {
        EXPECT_EQ(sky::Store::GetInt(K::SlotKey(flag), 0), 1) << "slot" << flag;
    }
    for (const int weapon : {4, 8, 11, 20}) {
        EXPECT_EQ(sky::Store::GetInt(K::WeaponKey(weapon), 0), 1) << "arma_" << weapon;
    }
    EXPECT_EQ(K::Read(K::granada), 1);
    EXPECT_EQ(K::Read(K::cura), 2);
    EXPECT_EQ(sky::Store::GetInt(K::AmmoKey(2), 0), 20);
    EXPECT_EQ(K::Read(K::mochila_use), 5);
    EXPECT_EQ(K::Read(K::colete_use), 6);
    EXPECT_EQ(K::Read(K::hat_use), 4);
    // The sum is 137: melee, pistol, sniper, rifle and one ammo item. The grenade, the two healing
    // items and the three pieces of gear add nothing.
    EXPECT_EQ(K::Read(K::espacomochila), 15.0f + 22.0f + 45.0f + 35.0f + 20.0f);
}

// Covers refusals that come from the weapon slots, reported as Refused, as opposed to Full, which
// comes from the load.
TEST_F(PickupTest, DuplicatesAndFullSlotsAreRefusedWithNothingTaken) {
    struct Case {
        const char* what;
        int base1, base2, base5, base6;
        int item;
        // The slot that receives it, or empty when refused.
        const char* slot;
    };
    // Two snipers may share the long slots only as a pair of 10s, and a rifle shuts out another
    // rifle even of a different number. Automatics may differ, as 22 beside 23, but not repeat.
    // With 25 in base2, rifle 16 goes to the free base1.
    const Case cases[] = {
        {"a second sniper 10 beside the first", 10, 0, 0, 0, 10, "base2"},
        {"sniper 11 beside sniper 10", 10, 0, 0, 0, 11, nullptr},
        {"a rifle beside a rifle", 13, 0, 0, 0, 14, nullptr},
        {"a rifle with both long slots full", 10, 22, 0, 0, 15, nullptr},
        {"an automatic with both long slots full", 10, 22, 0, 0, 23, nullptr},
        {"a sniper with both long slots full", 10, 22, 0, 0, 10, nullptr},
        {"the shotgun with both long slots full", 13, 22, 0, 0, 12, nullptr},
        {"the same automatic twice", 22, 0, 0, 0, 22, nullptr},
        {"another automatic", 22, 0, 0, 0, 23, "base2"},
        {"a second shotgun", 0, 12, 0, 0, 12, nullptr},
        {"a pistol with the pistol slot full", 0, 0, 6, 0, 9, nullptr},
        {"a melee weapon with the melee slot full", 0, 0, 0, 2, 5, nullptr},
        {"a rifle into the first slot", 0, 25, 0, 0, 16, "base1"},
    };
    WearBackpack(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        K::Write(K::base1, c.base1);
        K::Write(K::base2, c.base2);
        K::Write(K::base5, c.base5);
        K::Write(K::base6, c.base6);
        // A load of 100 is below even the 350 of no backpack, so a lack of space can't be what
        // refuses an item here.
        K::Write(K::espacomochila, 100.0f);
        const auto before = InventorySnapshot();
        sky::GameObject& item = Item(c.item);
        const sky::Ref<sky::GameObject> held(&item);
        const Outcome outcome = pickup->PickUp(item);
        driver.Step();
        if (c.slot == nullptr) {
            EXPECT_EQ(outcome, Outcome::Refused);
            EXPECT_EQ(InventorySnapshot(), before);
            EXPECT_FALSE(item.destroyed());
            sky::Object::Destroy(item);
        } else {
            EXPECT_EQ(outcome, Outcome::Taken);
            EXPECT_TRUE(!held || held->destroyed());
            EXPECT_EQ(sky::Store::GetInt(c.slot, 0), c.item);
        }
    }
}

// Vest items are numbered 37 plus their level: wearing level 3 and taking 39 (level 2) must drop
// item 40. The item taken is itself destroyed, so a later search by tag finds dropped pieces
// rather than the one picked up.
TEST_F(PickupTest, AGearSwapDropsTheOldPieceBesideThePlayerOnceWithinTheCooldown) {
    K::Write(K::colete_use, 3);
    const sky::Vector3 at = hero->transform().position();
    pickup->PickUp(Item(39));
    const auto dropped = sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(40));
    ASSERT_EQ(dropped.size(), 1u);
    // The position is read before any frame runs, because the piece is created 5 units above the
    // character and the next step already moves it down.
    const sky::Vector3 spot = dropped.front()->transform().position();
    EXPECT_FLOAT_EQ(spot.x, at.x + 2.0f);
    EXPECT_FLOAT_EQ(spot.z, at.z + 2.0f);
    EXPECT_FLOAT_EQ(spot.y, at.y + 5.0f);
    // A second vest at once: it is worn, but the cooldown keeps its old piece from dropping.
    pickup->PickUp(Item(42));
    driver.Step();
    EXPECT_EQ(sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(40)).size(), 1u);
    EXPECT_EQ(sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(39)).size(), 0u);
    EXPECT_EQ(K::Read(K::colete_use), 5);
    // Dropped from above, it comes to lie on the floor.
    EXPECT_NEAR(dropped.front()->transform().position().y, 0.0f, 0.05f);
    // After the cooldown the next swap drops again: the level-5 vest worn since.
    driver.RunFrames(30);
    pickup->PickUp(Item(38));
    driver.Step();
    EXPECT_EQ(sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(42)).size(), 1u);
    EXPECT_EQ(K::Read(K::colete_use), 1);
}

TEST_F(PickupTest, IndoorsADroppedPieceFallsToTheCharactersFloorNotOntoTheRoof) {
    sky::GameObject& roof = sky::GameObject::Create("Roof");
    // The slab spans y = 2.9 to 3.1 and reaches 5 units out on x and z, so it covers the drop spot
    // 2 units away. The piece starts about 5 units up, above the slab, and looking for ground
    // straight down from there would stop at the roof.
    roof.transform().SetPosition({0.0f, 3.0f, 0.0f});
    roof.AddComponent<sky::BoxCollider>().SetSize({10.0f, 0.2f, 10.0f});
    driver.Step();
    K::Write(K::mochila_use, 2);
    pickup->PickUp(Item(34));
    driver.RunFrames(2);
    const auto dropped = sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(33));
    ASSERT_EQ(dropped.size(), 1u);
    EXPECT_NEAR(dropped.front()->transform().position().y, 0.0f, 0.05f);
}

TEST_F(PickupTest, ALevelFourHelmetDropsAsItsNetworkedCopyOnly) {
    sky::RelayClient& client = app.Service<sky::RelayClient>();
    // Offline mode gives the client a room without a server, and the test waits until it is in
    // that room because the networked copy is made through it.
    client.SetOfflineMode(true);
    client.CreateRoom("alone", sky::RoomOptions{});
    ASSERT_TRUE(driver.RunUntil([&] { return client.inRoom(); }, 10));
    K::Write(K::hat_use, 4);
    pickup->PickUp(Item(44));
    driver.Step();
    // Offline the networked copy is made here; no local level-4 helmet beside it.
    const auto helmets = sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(47));
    // The count rules out a local helmet next to the networked one, which would make it 2, and the
    // RelayView shows that the one found is the networked copy.
    ASSERT_EQ(helmets.size(), 1u);
    EXPECT_NE(helmets.front()->GetComponent<sky::RelayView>(), nullptr);
    EXPECT_EQ(K::Read(K::hat_use), 1);
}

TEST_F(PickupTest, AWornBackpackRaisesTheCapacityFromTheFramesAfter) {
    EXPECT_EQ(WearBackpack(0), 350.0f);
    pickup->PickUp(Item(34));
    driver.RunFrames(2);
    EXPECT_EQ(K::Read(K::limitemochila), 800.0f);
    // A smaller backpack replaces a larger one, so the capacity can go down as well: from 350 +
    // 450 = 800 to 350 + 300 = 650.
    pickup->PickUp(Item(32));
    driver.RunFrames(2);
    EXPECT_EQ(K::Read(K::limitemochila), 650.0f);
    // The bar shows the load against it.
    K::Write(K::espacomochila, 325.0f);
    // The bar value is refreshed by a frame, as load over capacity: 325 / 650 = 0.5.
    driver.Step();
    EXPECT_FLOAT_EQ(hero->GetComponent<gerenciainventario>()->totalmochila, 0.5f);
}

// Pickup and discard must use the same space for a weapon in each slot; if they differed, the
// stored load would drift with every item taken and thrown away. Here 117 goes in and has to come
// back to exactly 0.
TEST_F(PickupTest, ADiscardCanGiveBackExactlyWhatThePickupTook) {
    WearBackpack(2);
    K::Write(K::espacomochila, 0.0f);
    pickup->PickUp(Item(10));
    pickup->PickUp(Item(24));
    pickup->PickUp(Item(9));
    pickup->PickUp(Item(1));
    EXPECT_EQ(K::Read(K::espacomochila), 45.0f + 35.0f + 22.0f + 15.0f);
    // What the inventory panel's discard gives back, slot by slot.
    float load = K::Read(K::espacomochila);
    for (const char* slot : {"base1", "base2", "base5", "base6"}) {
        load -= BackpackSpace::Release(slot, sky::Store::GetInt(slot, 0));
    }
    EXPECT_EQ(load, 0.0f);
}

TEST_F(PickupTest, WalkingOverAnItemShowsItsPromptThenTakesIt) {
    WearBackpack(1);
    K::Write(K::espacomochila, 0.0f);
    // At 2.6 units the item is near enough for its prompt but not yet taken, so both stages can be
    // checked in turn.
    sky::GameObject* item = sky::Templates::Instantiate(LootItem::ItemTag(14), {0.0f, 0.0f, 2.6f});
    ASSERT_NE(item, nullptr);
    driver.Step();
    const LootPrompt* prompt = hero->GetComponent<LootPrompt>();
    EXPECT_NE(prompt->shown().find("AK-47"), std::string::npos) << prompt->shown();
    auto* input = hero->GetComponent<sky::ThirdPersonInput>();
    // Scripted input stands in for a player, and the axis keeps its value over the frames, so the
    // character walks forward until the rifle is in base1.
    input->Source = sky::ThirdPersonInput::InputSource::Script;
    input->SetScriptAxis("Vertical", 1.0f);
    ASSERT_TRUE(driver.RunUntil([&] { return K::Read(K::base1) == 14; }, 200));
    driver.Step();
    // Exactly 35 also shows that the item was counted once, although the character may touch it
    // for more than one frame.
    EXPECT_EQ(K::Read(K::espacomochila), 35.0f);
    EXPECT_TRUE(sky::GameObject::FindGameObjectsWithTag(LootItem::ItemTag(14)).empty());
    EXPECT_EQ(prompt->shown(), "Picked up AK-47");
}

TEST_F(PickupTest, TheMedicalKitPromptSaysWhenHealthIsFull) {
    sky::GameObject& manager = sky::GameObject::Create("ItemManager");
    // The manager is given its own tag as well as its component, so that other code can find it by
    // tag.
    manager.SetTag(zk_ItemManager::kTag);
    manager.AddComponent<zk_ItemManager>();
    sky::Templates::Instantiate(content::loot_names::kMedKit, {0.0f, 0.0f, 2.0f});
    driver.RunFrames(2);
    const LootPrompt* prompt = hero->GetComponent<LootPrompt>();
    EXPECT_EQ(prompt->shown(), "Medical Kit  -  HEALTH FULL");
    // The character starts at full health. Lowering it must change the text on the next frame,
    // without the character moving or the kit being placed again.
    hero->GetComponent<sky::CharacterHealth>()->Health = 50.0f;
    driver.Step();
    EXPECT_EQ(prompt->shown(), "Medical Kit  -  walk over it to pick up");
}

TEST_F(PickupTest, AFullBackpackShowsItsNoticeForThreeSeconds) {
    const float capacity = WearBackpack(0);
    K::Write(K::espacomochila, capacity);
    sky::GameObject* notice = pickup->alertacheio.get();
    ASSERT_NE(notice, nullptr);
    // A grenade adds no load, yet it is refused because the load already equals the capacity.
    EXPECT_EQ(pickup->PickUp(Item(30)), Outcome::Full);
    driver.Step();
    EXPECT_TRUE(notice->activeSelf());
    // Together with the step above this makes 141 frames, or 2.82 seconds, just short of three.
    // The next 20 bring it to 161 frames, or 3.22 seconds, when the notice must be hidden.
    driver.RunFrames(140);
    EXPECT_TRUE(notice->activeSelf());
    driver.RunFrames(20);
    EXPECT_FALSE(notice->activeSelf());
}

// The whole tag has to match: a leading zero, a trailing letter, a capital or a third digit gives
// 0, and so do numbers without an item, such as 48, 50 and 56. Since "arma0" gives 0 too, 0 can
// stand for "not an item".
TEST(LootItemTest, ItemTagsNameTheirNumber) {
    struct Case {
        const char* tag;
        int number;
    };
    const Case cases[] = {{"arma1", 1},  {"arma47", 47}, {"arma51", 51}, {"arma55", 55}, {"arma48", 0},
                          {"arma50", 0}, {"arma56", 0},  {"arma0", 0},   {"arma01", 0},  {"arma", 0},
                          {"Arma3", 0},  {"arma3x", 0},  {"arma123", 0}, {"Player", 0},  {"", 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(LootItem::ItemNumber(c.tag), c.number) << c.tag;
    }
}

}  // namespace
