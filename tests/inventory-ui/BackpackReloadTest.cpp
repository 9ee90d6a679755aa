/*
 * Exercises how stored backpack ammunition and a gun's own counts stay in step. The fixture builds
 * one gun with a municaomochila beside it. The tests write rounds to the store, let a frame run so
 * the component can act on them, reload, step past the reload time, and then compare the gun, the
 * store and the text. One test uses a component with nobot set to 0, whose gun must leave the
 * store alone. The last one repeats the path on a complete character with the inventory panel,
 * switching between weapons.
 */
#include "charkit/CharacterBuilder.h"
#include "charkit/Gun.h"
#include "charkit/WeaponHolder.h"
#include "content/scenes/InventoryPanel.h"
#include "inventory-ui/municaomochila.h"
#include "inventory-ui/uiplayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Text.h"
#include "tests/inventory-ui/InventoryFixture.h"

namespace {

// A player's gun of ammunition type 2 with a magazine of 10, reloading in a tenth of a second.
class BackpackReloadTest : public InventoryTest {
protected:
    BackpackReloadTest() {
        sky::GameObject& object = sky::GameObject::Create("Gun");
        // The object stays inactive until both components have their fields and the text, so their
        // first active frame already sees the test's values.
        object.SetActive(false);
        gun = &object.AddComponent<sky::Gun>();
        gun->MagazineSize = 10;
        gun->ReloadTime = 0.1f;
        ammo = &object.AddComponent<municaomochila>();
        ammo->tipomunicao = 2;
        ammo->totalbala1 = sky::GameObject::Create("GunText").AddComponent<sky::Text>();
        object.SetActive(true);
    }

    // Reloads and waits for the reload to finish.
    bool ReloadNow() {
        // A stored count reaches the gun as frames run, so a value set just before this call needs
        // one frame before Reload can judge it.
        Frames(1);
        if (!gun->Reload()) {
            return false;
        }
        // Ten frames of 0.02 s make 0.2 s, twice the gun's 0.1 s reload time.
        Frames(10);
        return true;
    }

    sky::Gun* gun = nullptr;
    municaomochila* ammo = nullptr;
};

// One case: rounds in the magazine and in the backpack before the reload, then the same two counts
// after it.
struct Reload {
    int loaded;
    int reserve;
    int loadedAfter;
    int reserveAfter;
};

class TopUpTest : public BackpackReloadTest, public ::testing::WithParamInterface<Reload> {};

TEST_P(TopUpTest, AReloadTopsTheMagazineUpFromTheBackpack) {
    const Reload r = GetParam();
    Set("balas2", r.reserve);
    gun->LoadedBullets = r.loaded;
    ASSERT_TRUE(ReloadNow());
    EXPECT_EQ(gun->LoadedBullets, r.loadedAfter);
    // The gun's copy of the reserve and the stored count must both have dropped, otherwise the two
    // would disagree from here on.
    EXPECT_EQ(gun->BulletInventory, r.reserveAfter);
    EXPECT_EQ(Int("balas2"), r.reserveAfter);
    // Rounds never appear or vanish: what was loaded and carried is loaded or carried still.
    EXPECT_EQ(r.loaded + r.reserve, r.loadedAfter + r.reserveAfter);
}

// With a magazine of 10 the reload moves the smaller of the free room and the reserve. {5, 7} has
// room for 5, so 2 stay behind; {2, 3} has room for 8 but gets 3 and ends at 5.
INSTANTIATE_TEST_SUITE_P(Magazines, TopUpTest,
                         ::testing::Values(Reload{0, 7, 7, 0}, Reload{3, 7, 10, 0}, Reload{5, 7, 10, 2},
                                           Reload{0, 25, 10, 15}, Reload{9, 60, 10, 59}, Reload{9, 1, 10, 0},
                                           Reload{2, 3, 5, 0}));

TEST_F(BackpackReloadTest, AFullMagazineOrAnEmptyBackpackRefusesTheReload) {
    Set("balas2", 5);
    gun->LoadedBullets = 10;
    EXPECT_FALSE(ReloadNow());
    // The gun now has room for 6 rounds, so an empty backpack is the one thing left that can
    // refuse the reload.
    Set("balas2", 0);
    gun->LoadedBullets = 4;
    EXPECT_FALSE(ReloadNow());
    EXPECT_EQ(gun->LoadedBullets, 4);
    EXPECT_EQ(Int("balas2"), 0);
}

TEST_F(BackpackReloadTest, AReloadFreesOneUnitOfBackpackWhileOneIsInUse) {
    for (const auto& [before, after] :
         {std::pair{10.0f, 9.0f}, std::pair{1.0f, 0.0f}, std::pair{0.5f, 0.5f}}) {
        // The previous pass left a full magazine, which would refuse the next reload, so both
        // counts start afresh on each pass.
        Set("balas2", 30);
        gun->LoadedBullets = 0;
        StoreKeys::Write(StoreKeys::espacomochila, before);
        ASSERT_TRUE(ReloadNow());
        // Ten rounds are loaded, yet the load falls by a single unit: 10 becomes 9 and 1 becomes
        // 0. A load of 0.5 is below one unit and stays as it is instead of going negative.
        EXPECT_FLOAT_EQ(Load(), after) << before;
    }
}

TEST_F(BackpackReloadTest, TheGunTextShowsTheMagazineOnlyWhileTheBackpackCanFillIt) {
    gun->LoadedBullets = 6;
    Set("balas2", 25);
    Frames(1);
    // The second number is the magazine size, not the reserve: 25 rounds can fill a magazine of
    // 10, so it reads 10. With 9 rounds, one short, it reads 0.
    EXPECT_EQ(ammo->totalbala1->text(), "6 / 10");
    Set("balas2", 9);
    Frames(1);
    EXPECT_EQ(ammo->totalbala1->text(), "6 / 0");
}

TEST_F(BackpackReloadTest, ABotsGunKeepsTheKitsOwnCounts) {
    sky::GameObject& object = sky::GameObject::Create("BotGun");
    object.SetActive(false);
    sky::Gun& botGun = object.AddComponent<sky::Gun>();
    botGun.MagazineSize = 10;
    botGun.ReloadTime = 0.1f;
    botGun.LoadedBullets = 2;
    // A value of 0 in nobot detaches the gun from the stored rounds; the other guns here leave the
    // field at its default.
    object.AddComponent<municaomochila>().nobot = 0;
    object.SetActive(true);
    Set("balas2", 3);
    Frames(1);
    ASSERT_TRUE(botGun.Reload());
    Frames(10);
    EXPECT_EQ(botGun.LoadedBullets, 10);
    // Going from 2 to 10 rounds takes 8 from the gun's own reserve of 10000, while the 3 stored
    // rounds stay untouched.
    EXPECT_EQ(botGun.BulletInventory, 10000 - 8);
    EXPECT_EQ(Int("balas2"), 3);
}

}  // namespace

namespace {

TEST_F(InventoryTest, ACharactersGunsReloadFromTheBackpackAndTheGunInHandShowsItsRounds) {
    sky::GameObject& hero = sky::GameObject::Create("Hero");
    sky::CharacterOptions options;
    options.networked = false;
    sky::CharacterBuilder::Build(hero, options);
    uiplayer& panel = content::BuildInventoryPanel(content::MakeInventoryCanvas(), &hero);
    content::AddBackpackAmmo(hero, panel);
    Frames(1);
    sky::WeaponHolder& holder = *hero.GetComponent<sky::WeaponHolder>();
    const sky::Text& rounds =
        *panel.transform().Find("InHand/Rounds")->gameObject().GetComponent<sky::Text>();

    // The rifle draws on type 2.
    Set("balas2", 45);
    // Select takes the class index plus one, because 0 means putting the weapon away, as the end
    // of this test does.
    ASSERT_TRUE(holder.Select(sky::WeaponHolder::Rifle + 1));
    Frames(2);
    sky::Gun& rifle = *holder.currentGun();
    EXPECT_EQ(rifle.BulletInventory, 45);
    // Four rounds are missing, so the reload must take the stored 45 down to 41.
    rifle.LoadedBullets = rifle.MagazineSize - 4;
    ASSERT_TRUE(rifle.Reload());
    // This gun keeps the reload time the builder gave it, so the test allows 150 frames, or 3 s.
    Frames(150);
    EXPECT_EQ(rifle.LoadedBullets, rifle.MagazineSize);
    EXPECT_EQ(Int("balas2"), 41);
    EXPECT_EQ(rounds.text(), std::to_string(rifle.MagazineSize) + " / " + std::to_string(rifle.MagazineSize));

    // Put away, the rifle leaves the read-out to the next gun; the pistol draws on type 1.
    Set("balas1", 3);
    ASSERT_TRUE(holder.Select(sky::WeaponHolder::Pistol + 1));
    Frames(2);
    EXPECT_EQ(holder.currentGun()->BulletInventory, 3);
    // Three rounds cannot fill the pistol's magazine, so the read-out ends in 0 although the gun's
    // reserve is 3.
    EXPECT_EQ(rounds.text(), std::to_string(holder.currentGun()->LoadedBullets) + " / 0");
    ASSERT_TRUE(holder.Select(0));
    Frames(1);
    EXPECT_EQ(rounds.text(), "");
}

}  // namespace
