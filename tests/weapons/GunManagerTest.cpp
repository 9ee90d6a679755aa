/*
 * Runs a gun manager with six guns frame by frame and checks which equipment slot is in hand,
 * which weapon shows and when another switch is allowed. The tests drive it through keys, the
 * wheel, on-screen buttons and pick-up events, then read its public state. Slot and visible weapon
 * are checked separately because a switch changes the slot at once and the model later. Frames
 * last 0.02 s, so the frame counts stand for times: 50 frames are one second.
 */
#include "controls/zk_RoomMenuView.h"
#include "core/zk_EventHandler.h"
#include "weapons/WeaponsFixture.h"

namespace {

using sky::KeyCode;

// The position in this list is both the gun's id and its index in AllGuns: 0 is the machine gun, 3
// the knife, 5 the sniper. Reordering it changes what the ids in the tests mean.
const std::vector<GunType> kRig{GunType::Machinegun, GunType::Pistol,  GunType::Grenade,
                                GunType::Knife,      GunType::Shotgun, GunType::Sniper};

// Counts each gun's own active flag, so an inactive parent does not hide a gun that was left
// switched on.
int ActiveGuns(const zk_GunManager& manager) {
    int active = 0;
    for (const sky::Ref<zk_Gun>& gun : manager.AllGuns) {
        active += gun->gameObject().activeSelf() ? 1 : 0;
    }
    return active;
}

// Unlike ActiveGuns, this also needs every parent to be active. The id is used as an index without
// a range check, so it must be below AllGuns.size().
bool Shows(const zk_GunManager& manager, const int id) {
    return manager.AllGuns[static_cast<size_t>(id)]->gameObject().activeInHierarchy();
}

TEST_F(WeaponsTest, EachClassEquipsItsLoadout) {
    struct Case {
        int playerClass;
        std::array<int, 4> ids;
    };
    // The loadouts below end in 3, 2 while the slots are expected to end in 2, 3: slot 2 holds the
    // grenade and slot 3 the knife. Class 0 has no loadout set here and so checks the default one.
    for (const Case c :
         {Case{0, {0, 1, 2, 3}}, Case{1, {5, 1, 2, 3}}, Case{2, {4, 1, 2, 3}}, Case{3, {0, 4, 2, 3}}}) {
        SCOPED_TRACE(c.playerClass);
        zk_RoomMenuView::SetChosenClass(c.playerClass);
        sky::GameObject& object = sky::GameObject::Create("GunManager");
        object.transform().SetParent(&holder->transform(), false);
        // Kept inactive until the guns and loadouts are in place, because the manager fills its
        // slots when it wakes. The fixture's Manager() would give all four classes the same
        // loadout.
        object.SetActive(false);
        zk_GunManager& manager = object.AddComponent<zk_GunManager>();
        for (size_t i = 0; i < kRig.size(); ++i) {
            manager.AllGuns.emplace_back(Gun(kRig[i], 0.1f, static_cast<int>(i), &object));
        }
        manager.m_ReconClass = {5, 1, 3, 2};
        manager.m_SupportClass = {4, 1, 3, 2};
        manager.m_EngineerClass = {0, 4, 3, 2};
        object.SetActive(true);
        for (size_t slot = 0; slot < 4; ++slot) {
            EXPECT_EQ(manager.PlayerEquip[slot]->GunID, c.ids[slot]);
        }
        // Each gun was switched on when it was built, so a count of one shows that the manager
        // turned the other five off.
        EXPECT_EQ(ActiveGuns(manager), 1);
        EXPECT_TRUE(Shows(manager, c.ids[0]));
        EXPECT_TRUE(manager.CanSwich);
        sky::Object::DestroyImmediate(object);
    }
}

TEST_F(WeaponsTest, AClassOutsideTheFourLeavesTheEquipmentEmpty) {
    zk_RoomMenuView::SetChosenClass(7);
    zk_GunManager& manager = Manager(kRig);
    for (const sky::Ref<zk_Gun>& slot : manager.PlayerEquip) {
        EXPECT_FALSE(slot);
    }
    EXPECT_EQ(ActiveGuns(manager), 0);
    EXPECT_EQ(manager.GetCurrentWeapon(), nullptr);
    // With no weapon in any slot, a digit and a wheel notch must neither fail nor bring up a gun,
    // even after 60 frames (1.2 s).
    Press(KeyCode::Alpha2);
    input().AddMouseScroll({0.0f, 1.0f});
    Frames(60);
    EXPECT_EQ(ActiveGuns(manager), 0);
}

TEST_F(WeaponsTest, DigitKeysSwitchAfterTheHolsterTime) {
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    Press(KeyCode::Alpha2);
    // The slot changes at once; the weapon shows after the switch time.
    EXPECT_EQ(manager.m_Current, 1);
    EXPECT_EQ(manager.GetCurrentWeapon()->GunID, 1);
    // CanSwich is false from the key press until the new weapon is out; meanwhile
    // GetCurrentWeapon() already gives the pistol although the rifle is still the one showing.
    EXPECT_FALSE(manager.CanSwich);
    EXPECT_TRUE(Shows(manager, 0));
    // Another digit during the switch is ignored.
    Press(KeyCode::Alpha3);
    EXPECT_EQ(manager.m_Current, 1);
    Frames(50);
    EXPECT_TRUE(manager.CanSwich);
    EXPECT_TRUE(Shows(manager, 1));
    EXPECT_EQ(ActiveGuns(manager), 1);
    // The slot already in hand: nothing happens.
    Press(KeyCode::Alpha2);
    // Checked right after the press, when a real switch would still hold CanSwich at false.
    EXPECT_TRUE(manager.CanSwich);
}

TEST_F(WeaponsTest, TheWheelWrapsRoundTheSlots) {
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    // One notch down from slot 0 wraps to 3, and the notch up further on wraps from 3 back to 0.
    input().AddMouseScroll({0.0f, -1.0f});
    Frames(1);
    EXPECT_EQ(manager.m_Current, 3);
    Frames(55);
    EXPECT_TRUE(Shows(manager, 3));
    input().AddMouseScroll({0.0f, 1.0f});
    Frames(1);
    EXPECT_EQ(manager.m_Current, 0);
    // The wheel does not wait for a switch to end.
    input().AddMouseScroll({0.0f, 1.0f});
    Frames(1);
    EXPECT_EQ(manager.m_Current, 1);
    Frames(55);
    // The switch to slot 0 was overtaken one frame after it began. Only the last target may show,
    // so the abandoned switch must not bring up a second gun.
    EXPECT_TRUE(Shows(manager, 1));
    EXPECT_EQ(ActiveGuns(manager), 1);
}

TEST_F(WeaponsTest, TheQuickKnifeStabsAndReturnsToTheWeaponInHand) {
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    Press(KeyCode::V);
    EXPECT_EQ(manager.m_Current, 3);
    // The quick knife skips the holster time: it replaces the rifle in the same frame as the key
    // press, yet still blocks other switches until it is put away.
    EXPECT_TRUE(Shows(manager, 3));
    EXPECT_FALSE(Shows(manager, 0));
    EXPECT_FALSE(manager.CanSwich);
    // Without a stab clip the stab takes no time: back after half a second.
    Frames(28);
    EXPECT_EQ(manager.m_Current, 0);
    EXPECT_TRUE(Shows(manager, 0));
    EXPECT_FALSE(Shows(manager, 3));
    EXPECT_TRUE(manager.CanSwich);
}

TEST_F(WeaponsTest, SwitchingAwayDuringAReloadAndBackResumesItWithoutAnotherClip) {
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    zk_Gun& rifle = *manager.AllGuns[0];
    rifle.bulletsLeft = 5;
    Press(KeyCode::R);
    Frames(20);
    ASSERT_TRUE(rifle.isReloading);
    // Read once the reload is under way, when its clip has already been taken. The same count at
    // the end shows that resuming costs no second clip.
    const int clips = rifle.numberOfClips;
    Press(KeyCode::Alpha2);
    Frames(55);
    Press(KeyCode::Alpha1);
    Frames(55);
    EXPECT_TRUE(Shows(manager, 0));
    // ReloadTime is in seconds, so times 50 gives frames; the 20 extra leave 0.4 s of slack.
    Frames(static_cast<int>(rifle.Info->ReloadTime * 50.0f) + 20);
    EXPECT_EQ(rifle.bulletsLeft, rifle.bulletsPerClip);
    EXPECT_EQ(rifle.numberOfClips, clips);
}

TEST_F(WeaponsTest, PickingUpANewWeaponSwapsItInAndThrowsTheOldOneDown) {
    ThrowRecorder& pickups = sky::GameObject::Create("PickUpManager").AddComponent<ThrowRecorder>();
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    zk_Gun& rifle = *manager.AllGuns[0];
    rifle.numberOfClips = 3;
    rifle.bulletsLeft = 21;
    // The event carries the weapon id, then 2 clips and 7 bullets, as the sniper's counts below
    // show. The sniper is in hand at once, but the rifle is thrown only between 120 and 130 frames
    // later (2.4 to 2.6 s).
    zk_EventHandler::ePickUpGun({5, nullptr, 2, 7});
    zk_Gun& sniper = *manager.AllGuns[5];
    EXPECT_EQ(manager.GetCurrentWeapon(), &sniper);
    EXPECT_EQ(sniper.numberOfClips, 2);
    EXPECT_EQ(sniper.bulletsLeft, 7);
    Frames(120);
    EXPECT_TRUE(pickups.thrown.empty());
    Frames(10);
    ASSERT_EQ(pickups.thrown.size(), 1u);
    EXPECT_EQ(pickups.thrown[0].id, 0);
    // The thrown state is clips first, then bullets, as the rifle had them when it was swapped
    // out.
    EXPECT_EQ(pickups.thrown[0].state, (std::array<int, 2>{3, 21}));
    EXPECT_TRUE(Shows(manager, 5));
    // Woken for the first time, it keeps what it was given.
    EXPECT_EQ(sniper.bulletsLeft, 7);
    EXPECT_EQ(ActiveGuns(manager), 1);
}

TEST_F(WeaponsTest, PickingUpAnEquippedWeaponGivesClipsAndAnUnknownOneIsIgnored) {
    sky::GameObject::Create("PickUpManager").AddComponent<ThrowRecorder>();
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    zk_Gun& rifle = *manager.AllGuns[0];
    rifle.numberOfClips = 2;
    // Weapon 1 is already equipped, so nothing is swapped. The rifle in hand gains the clips,
    // going from 2 to 5: three more, not the four the event carries.
    zk_EventHandler::ePickUpGun({1, nullptr, 4, 4});
    EXPECT_EQ(rifle.numberOfClips, 5);
    EXPECT_EQ(manager.GetCurrentWeapon(), &rifle);
    // The rig has ids 0 to 5, so 9 matches no gun. The 150 frames that follow outlast the delay of
    // a swap, so a late one would be noticed.
    zk_EventHandler::ePickUpGun({9, nullptr, 4, 4});
    EXPECT_EQ(manager.GetCurrentWeapon(), &rifle);
    Frames(150);
    EXPECT_TRUE(Shows(manager, 0));
}

TEST_F(WeaponsTest, WithoutAPickUpManagerPickupsAreRefusedAndNothingIsThrown) {
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    zk_EventHandler::ePickUpGun({5, nullptr, 2, 7});
    EXPECT_EQ(manager.GetCurrentWeapon()->GunID, 0);
    // With no manager to take the weapon this call does nothing, and it is not kept for later: the
    // recorder created next receives only the second throw.
    manager.ThrwoCurrent();
    ThrowRecorder& pickups = sky::GameObject::Create("PickUpManager").AddComponent<ThrowRecorder>();
    manager.TrowPoint = holder->transform();
    manager.ThrwoCurrent();
    ASSERT_EQ(pickups.thrown.size(), 1u);
    EXPECT_EQ(pickups.thrown[0].id, 0);
    EXPECT_EQ(pickups.thrown[0].position, holder->transform().position());
    // Throwing alone does not empty the hand; the weapon stays visible.
    EXPECT_TRUE(Shows(manager, 0));
}

}  // namespace

namespace {

TEST_F(WeaponsTest, TheOnScreenButtonsFireAimReloadAndSwitch) {
    zk_GunManager& manager = Manager(kRig);
    Frames(2);
    zk_Gun& rifle = *manager.AllGuns[0];
    Tap("Fire", 0);
    EXPECT_EQ(rifle.shotsSent(), 1);
    input().SetButton("Scope", true);
    Frames(2);
    EXPECT_TRUE(rifle.isAmed);
    input().SetButton("Scope", false);
    // The shot fired above matters here: a full clip would not start a reload.
    Tap("Reload", 20);
    EXPECT_TRUE(rifle.isReloading);
    Frames(150);
    Tap("Switch", 55);
    EXPECT_EQ(manager.m_Current, 1);
    Tap("Grenade", 55);
    EXPECT_EQ(manager.m_Current, 2);
    // The button stabs like the V key, and returns to the slot that was in hand, here the grenade
    // in slot 2, not to slot 0.
    Tap("Knife", 0);
    EXPECT_EQ(manager.m_Current, 3);
    Frames(30);
    EXPECT_EQ(manager.m_Current, 2);
}

}  // namespace
