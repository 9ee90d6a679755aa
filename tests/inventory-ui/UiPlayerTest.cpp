/*
 * Exercises the inventory panel from the outside: tests write store keys, run frames so the panel
 * reads them, tap buttons by path, then read the keys and widgets back. Give puts a weapon in a
 * slot with the key, flags, load and space record that a discard later undoes. The two
 * parameterised suites run one script over several slots, one for choosing a slot and one for
 * discarding its weapon. Frames must run between a key write and a check of the display, because
 * the widgets follow the store on a frame and not on the write.
 */
#include <vector>

#include "inventory-ui/InventoryWeapons.h"
#include "inventory/BackpackSpace.h"
#include "platform/engine/Templates.h"
#include "tests/inventory-ui/PanelFixture.h"

namespace {

using InventoryWeapons::ClassFlagKey;
using InventoryWeapons::ClassOf;

// Slots 1, 2, 5 and 6 of the bar go with the keys base1, base2, base5 and base6. Shown and Tap
// look the parts up by these paths, so renaming a part in the panel means changing them here too.
constexpr const char* kMain1 = "WeaponBar/Slot1/Weapon/Slot1Button";
constexpr const char* kMain2 = "WeaponBar/Slot2/Weapon/Slot2Button";
constexpr const char* kPistol = "WeaponBar/Slot5/Weapon/Slot5Button";
constexpr const char* kMelee = "WeaponBar/Slot6/Weapon/Slot6Button";
constexpr const char* kDiscard1 = "WeaponBar/Slot1/Discard1";
constexpr const char* kDiscard2 = "WeaponBar/Slot2/Discard2";
constexpr const char* kDiscard5 = "WeaponBar/Slot5/Discard5";
constexpr const char* kDiscard6 = "WeaponBar/Slot6/Discard6";

}  // namespace

// Adds to the current load instead of replacing it, so a test that wants a starting load must
// write it first. With 100 already carried, Give("base1", 10) records 45 for the slot and leaves
// the load at 145.
void PanelTest::Give(const std::string& slotKey, const int id) {
    Set(slotKey, id);
    Set(ClassFlagKey(ClassOf(id)), 1);
    Set(StoreKeys::WeaponKey(id), 1);
    // One figure goes into both the slot's record and the total. If the two differed, a discard
    // would not bring the load back to where it stood before the pickup.
    const float space = BackpackSpace::PickupSpace(id);
    BackpackSpace::Took(slotKey, id, space);
    StoreKeys::Write(StoreKeys::espacomochila, Load() + space);
}

namespace {

TEST_F(PanelTest, EachSlotShowsTheWeaponItsKeyHolds) {
    Give("base1", 14);
    Give("base5", 7);
    Give("base6", 2);
    // The keys written above reach the widgets when the panel runs a frame; checked sooner, they
    // would still show the state before the weapons came.
    Frames(1);

    EXPECT_TRUE(Shown(kMain1));
    EXPECT_EQ(ui->base_base1a->sprite(), "icon_arma_14");
    EXPECT_EQ(Part("WeaponBar/Slot1/Weapon/Slot1Button/Name").GetComponent<sky::Text>()->text(), "AK-47");
    // A loose lower bound: the icon must be drawn from several parts, while its exact drawing
    // stays free to change.
    EXPECT_GT(Part("WeaponBar/Slot1/Weapon/Slot1Button/Icon").GetComponent<ItemIcon>()->partCount(), 4);
    EXPECT_TRUE(Shown("WeaponBar/Slot1/Discard1"));
    // Main slot 2 is empty: no weapon button, no discard button, its empty look instead.
    EXPECT_FALSE(Shown(kMain2));
    EXPECT_FALSE(Shown("WeaponBar/Slot2/Discard2"));
    EXPECT_TRUE(Shown("WeaponBar/Slot2/Empty"));
    EXPECT_TRUE(Shown(kPistol));
    EXPECT_EQ(ui->base_pistola->sprite(), "icon_arma_7");
    EXPECT_TRUE(Shown(kMelee));
    EXPECT_EQ(ui->base_melee->sprite(), "icon_arma_2");
}

// Which button was pressed, what "basechoose" becomes, whose frame lights and what is in hand after.
struct Choice {
    const char* button;
    int basechoose;
    const char* lit;
    // For the two main slots this is the 99 the test wrote beforehand, meaning the panel left
    // arma_use alone.
    int inHand;
};

class WeaponChoiceTest : public PanelTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(WeaponChoiceTest, ASlotButtonChoosesItsSlot) {
    const Choice choice = GetParam();
    Give("base1", 13);
    Give("base2", 22);
    Give("base5", 8);
    Give("base6", 4);
    // No slot holds weapon 99, so after the tap an untouched hand can be told from one the panel
    // wrote.
    Set("arma_use", 99);
    Frames(1);

    ASSERT_TRUE(Tap(choice.button));
    Frames(1);

    EXPECT_EQ(Int("basechoose"), choice.basechoose);
    // Goes over all four frames, so a highlight left on at another slot fails as surely as one
    // missing at the chosen slot. The std::string makes this a comparison of text, not of
    // pointers.
    for (const char* frame : {"WeaponBar/Slot1/Highlight", "WeaponBar/Slot2/Highlight",
                              "WeaponBar/Slot5/Highlight", "WeaponBar/Slot6/Highlight"}) {
        EXPECT_EQ(Shown(frame), std::string(frame) == choice.lit) << frame;
    }
    // The main slots' weapon goes into the hand through the character's own weapon buttons.
    EXPECT_EQ(Int("arma_use"), choice.inHand);
}

// Main slots choose codes 7 and 8, pistol and melee 5 and 6. The last column is 99 where the hand
// stays as it was, and otherwise the weapon Give put in that slot: 8 in base5, 4 in base6.
INSTANTIATE_TEST_SUITE_P(Slots, WeaponChoiceTest,
                         ::testing::Values(Choice{kMain1, 7, "WeaponBar/Slot1/Highlight", 99},
                                           Choice{kMain2, 8, "WeaponBar/Slot2/Highlight", 99},
                                           Choice{kPistol, 5, "WeaponBar/Slot5/Highlight", 8},
                                           Choice{kMelee, 6, "WeaponBar/Slot6/Highlight", 4}));

// Records which of the character's weapon-switch operations the panel called.
class SwitchRecorder : public sky::Behaviour {
public:
    // The operations are registered by name and each method logs the name it is registered under,
    // so the list shows which operation ran, in what order and how often.
    SwitchRecorder() {
        RegisterOperation("chamarbase1", &SwitchRecorder::Main1);
        RegisterOperation("chamarbase2", &SwitchRecorder::Main2);
        RegisterOperation("chamarPistola", &SwitchRecorder::Pistol);
        RegisterOperation("chamarMelee", &SwitchRecorder::Melee);
    }
    void Main1() { calls.push_back("chamarbase1"); }
    void Main2() { calls.push_back("chamarbase2"); }
    void Pistol() { calls.push_back("chamarPistola"); }
    void Melee() { calls.push_back("chamarMelee"); }
    std::vector<std::string> calls;
};

TEST_F(PanelTest, TheSlotButtonsAlsoWorkTheCharactersWeaponSwitch) {
    SwitchRecorder& weaponSwitch = player.AddComponent<SwitchRecorder>();
    // Must precede the taps, since this is what ties the slot buttons to the recorder's
    // operations.
    content::BindWeaponSwitch(*ui, weaponSwitch);
    Give("base1", 13);
    Give("base2", 22);
    Give("base5", 8);
    Give("base6", 4);
    Frames(1);
    // Tapped out of slot order, so the recorded list proves which button calls which operation.
    // The pistol comes last, which is why basechoose ends at 5.
    for (const char* button : {kMain2, kMelee, kMain1, kPistol}) {
        ASSERT_TRUE(Tap(button)) << button;
    }
    EXPECT_EQ(weaponSwitch.calls,
              (std::vector<std::string>{"chamarbase2", "chamarMelee", "chamarbase1", "chamarPistola"}));
    // The panel's own choice still comes first.
    EXPECT_EQ(Int("basechoose"), 5);
}

TEST_F(PanelTest, ChoicesWithoutAButtonOfTheirOwnLightNothing) {
    // The key is written directly because no button gives these codes. The frame inside the loop
    // lets the panel react to each code before its highlights are checked.
    for (const int code : {0, 3, 4}) {
        Set("basechoose", code);
        Frames(1);
        for (const char* frame : {"WeaponBar/Slot1/Highlight", "WeaponBar/Slot2/Highlight",
                                  "WeaponBar/Slot5/Highlight", "WeaponBar/Slot6/Highlight"}) {
            EXPECT_FALSE(Shown(frame)) << code << " " << frame;
        }
    }
}

TEST_F(PanelTest, TheChosenPistolFollowsItsSlot) {
    Give("base5", 6);
    Frames(1);
    ASSERT_TRUE(Tap(kPistol));
    Frames(1);
    EXPECT_EQ(Int("arma_use"), 6);
    // Only the slot's key changes, with no second tap. As the pistol is still the chosen slot, the
    // next frame must carry 9 into the hand and its name into the label.
    Set("base5", 9);
    Frames(1);
    EXPECT_EQ(Int("arma_use"), 9);
    EXPECT_EQ(ui->nomearma->text(), "USP");
}

// A discard: the slot, its weapon, what the other main slot holds, and what must come of the flags.
struct Discard {
    const char* slotKey;
    const char* button;
    int weapon;
    // Filled in even when the other slot is empty; the test looks at it only if other is not 0.
    const char* otherKey;
    int other;
    float spaceBack;
    // True when the other slot's weapon belongs to the same class, so the class flag must outlive
    // the discard.
    bool classKept;
};

class DiscardTest : public PanelTest, public ::testing::WithParamInterface<Discard> {
protected:
    // Registers a stand-alone template for weapons 1 to 29, each tagged with its own name so a
    // dropped weapon can be found by tag. The id is captured by value because the lambda runs long
    // after the loop variable is gone.
    DiscardTest() {
        for (int id = 1; id <= 29; ++id) {
            app.templates().Register("arma" + std::to_string(id), [id](sky::GameObject& root) {
                root.SetTag("arma" + std::to_string(id));
            });
        }
    }

    static int DroppedCount(const int id) {
        return static_cast<int>(sky::GameObject::FindGameObjectsWithTag("arma" + std::to_string(id)).size());
    }
};

TEST_P(DiscardTest, ADiscardGivesBackTheSpaceTakenAndKeepsWhatTheOtherSlotHolds) {
    const Discard d = GetParam();
    // A load that is not zero shows that the discard subtracts one weapon's share and does not
    // simply reset the total. It has to be written before Give, which adds to it.
    StoreKeys::Write(StoreKeys::espacomochila, 100.0f);
    Give(d.slotKey, d.weapon);
    if (d.other != 0) {
        Give(d.otherKey, d.other);
    }
    // Taken after both weapons are in, so the expected drop in load is the discarded weapon's
    // space alone.
    const float before = Load();
    Set("arma_use", d.weapon);
    Frames(1);

    ASSERT_TRUE(Tap(d.button));
    // A second press while the first is under way does nothing.
    ASSERT_TRUE(Tap(d.button));
    // Counted before the test runs another frame: the weapon is dropped as part of the first
    // press, and the second must not drop a twin. The frames that follow let the discard finish
    // clearing the slot.
    EXPECT_EQ(DroppedCount(d.weapon), 1);
    Frames(10);

    EXPECT_FLOAT_EQ(Load(), before - d.spaceBack);
    EXPECT_EQ(Int(d.slotKey), 0);
    // The hand empties, unless the other slot holds the same weapon.
    EXPECT_EQ(Int("arma_use"), d.weapon == d.other ? d.weapon : 0);
    // The flag belongs to a class and the weapon key to one weapon, so they can part ways:
    // discarding 22 while 23 stays keeps the flag at 1 but clears the key of 22.
    const std::string flag = ClassFlagKey(ClassOf(d.weapon));
    EXPECT_EQ(Int(flag), d.classKept ? 1 : 0) << flag;
    EXPECT_EQ(Int(StoreKeys::WeaponKey(d.weapon)), d.weapon == d.other ? 1 : 0);
    if (d.other != 0) {
        EXPECT_EQ(Int(d.otherKey), d.other);
        EXPECT_EQ(Int(StoreKeys::WeaponKey(d.other)), 1);
        EXPECT_EQ(Int(ClassFlagKey(ClassOf(d.other))), 1);
    }
    // The weapon lies beside the player, 5 above, ready to be picked up again.
    const std::vector<sky::GameObject*> dropped =
        sky::GameObject::FindGameObjectsWithTag("arma" + std::to_string(d.weapon));
    // Must hold before front() is called, which is undefined on an empty vector.
    ASSERT_EQ(dropped.size(), 1u);
    const sky::Vector3 at = dropped.front()->transform().position();
    EXPECT_FLOAT_EQ(at.y, 5.0f);
    // Either of two values is accepted on each axis, so four landing spots pass.
    EXPECT_TRUE(at.x == 11.0f || at.x == 12.0f) << at.x;
    EXPECT_TRUE(at.z == 21.0f || at.z == 22.0f) << at.z;
    EXPECT_FALSE(Shown(d.button));
}

// In the second row both slots hold weapon 10: the load is 100 + 45 + 45 = 190, falls to 145, and
// flag, weapon key and hand all stay. In the fifth, 17 and 22 take the same space but differ in
// class, so the flag of 17 clears.
INSTANTIATE_TEST_SUITE_P(Slots, DiscardTest,
                         ::testing::Values(Discard{"base1", kDiscard1, 10, "base2", 0, 45.0f, false},
                                           Discard{"base1", kDiscard1, 10, "base2", 10, 45.0f, true},
                                           Discard{"base2", kDiscard2, 11, "base1", 17, 45.0f, false},
                                           Discard{"base2", kDiscard2, 12, "base1", 0, 45.0f, false},
                                           Discard{"base1", kDiscard1, 17, "base2", 22, 35.0f, false},
                                           Discard{"base1", kDiscard1, 22, "base2", 23, 35.0f, true},
                                           Discard{"base2", kDiscard2, 23, "base1", 22, 35.0f, true},
                                           Discard{"base5", kDiscard5, 7, "base1", 0, 22.0f, false},
                                           Discard{"base6", kDiscard6, 3, "base1", 0, 15.0f, false}));

// Writes the keys by hand instead of using Give, so the recorded 40 can differ from the 45 that
// weapon 12 normally takes. The load must end at 100 - 40 = 60; a result of 55 would mean the size
// was used instead of the record.
TEST_F(PanelTest, ADiscardGivesBackWhatThePickupOfThatSlotRecorded) {
    StoreKeys::Write(StoreKeys::espacomochila, 100.0f);
    Set("base2", 12);
    Set("slot4", 1);
    BackpackSpace::Took("base2", 12, 40.0f);
    Frames(1);
    ASSERT_TRUE(Tap(kDiscard2));
    Frames(10);
    EXPECT_FLOAT_EQ(Load(), 60.0f);
    EXPECT_FLOAT_EQ(BackpackSpace::Taken("base2", 12), BackpackSpace::PickupSpace(12))
        << "the record is gone";
}

TEST_F(PanelTest, DiscardingAWeaponNotInHandLeavesTheHandAlone) {
    Give("base1", 14);
    Give("base6", 1);
    // The hand holds 14 while weapon 1 is thrown away, so the discard has to compare the two
    // before it empties the hand.
    Set("arma_use", 14);
    Frames(1);
    ASSERT_TRUE(Tap(kDiscard6));
    Frames(10);
    EXPECT_EQ(Int("base6"), 0);
    EXPECT_EQ(Int("arma_use"), 14);
    EXPECT_EQ(Int("slot5"), 1);
}

TEST_F(PanelTest, TheHealButtonUsesOneHealingItem) {
    Set("cura", 2);
    // The heal button follows the count the panel read on the frame before.
    Frames(2);
    ASSERT_TRUE(Shown("Heal/UseHeal"));
    EXPECT_FALSE(Shown("Heal/NoHeal"));
    EXPECT_EQ(ui->curatx->text(), "2");

    ASSERT_TRUE(Tap("Heal/UseHeal"));
    // Read before another frame runs: the press itself raises curando and takes one item from the
    // count, while the labels catch up on the frames after.
    EXPECT_EQ(Int("curando"), 1);
    EXPECT_EQ(Int("cura"), 1);
    Frames(2);
    EXPECT_EQ(ui->curatx->text(), "1");
    EXPECT_EQ(ui->energytx->text(), "1");
}

TEST_F(PanelTest, WithoutHealingItemsTheHealButtonChangesNothing) {
    Set("cura", 0);
    Frames(1);
    EXPECT_FALSE(Shown("Heal/UseHeal"));
    EXPECT_TRUE(Shown("Heal/NoHeal"));
    EXPECT_FALSE(Shown("Items/Healing"));
    // The button is hidden at zero and cannot be tapped, so its handler is called directly. The
    // handler's own check has to keep the count from going to -1.
    ui->usarcura();
    EXPECT_EQ(Int("curando"), 0);
    EXPECT_EQ(Int("cura"), 0);
}

TEST_F(PanelTest, EachAmmunitionCounterShowsItsOwnRoundsAndHidesAtNone) {
    // Zero and a negative count must both read as none, so types 1 and 4 hide while 2, 3 and 5
    // show. Types count from 1 and the arrays from 0, hence type - 1 throughout.
    const int rounds[] = {0, 60, 33, -2, 7};
    for (int type = 1; type <= 5; ++type) {
        Set(StoreKeys::AmmoKey(type), rounds[type - 1]);
    }
    Frames(1);
    // Pointers to the panel's separate members, so that one loop can reach them by ammunition
    // type.
    const sky::Ref<sky::Text>* texts[] = {&ui->bala1tx, &ui->bala2tx, &ui->bala3tx, &ui->bala4tx,
                                          &ui->bala5tx};
    const sky::Ref<sky::Image>* images[] = {&ui->bala1cor, &ui->bala2cor, &ui->bala3cor, &ui->bala4cor,
                                            &ui->bala5cor};
    for (int type = 1; type <= 5; ++type) {
        const bool any = rounds[type - 1] > 0;
        EXPECT_EQ(Shown("AmmoStrip/Ammo" + std::to_string(type)), any) << type;
        // The colour is checked on hidden counters too: red at none, white otherwise. The text is
        // compared only where rounds remain.
        const sky::Color expected = any ? sky::Color::White() : sky::Color{1.0f, 0.0f, 0.0f, 1.0f};
        EXPECT_EQ((*images[type - 1])->color(), expected) << type;
        EXPECT_EQ((*texts[type - 1])->color(), expected) << type;
        if (any) {
            EXPECT_EQ((*texts[type - 1])->text(), std::to_string(rounds[type - 1])) << type;
        }
    }
}

TEST_F(PanelTest, GrenadesAndGearShowFromTheFirstOne) {
    // Checks the hidden state first, so the later check shows that the written keys are what bring
    // the parts up.
    Frames(1);
    EXPECT_FALSE(Shown("Items/Grenades"));
    EXPECT_FALSE(Shown("Gear/Helmet"));
    EXPECT_FALSE(Shown("Gear/Vest"));
    Set("granada", 1);
    Set("hat_use", 4);
    Set("colete_use", 2);
    Frames(1);
    EXPECT_TRUE(Shown("Items/Grenades"));
    EXPECT_EQ(ui->granadatx2->text(), "1");
    EXPECT_TRUE(Shown("Gear/Helmet"));
    EXPECT_TRUE(Shown("Gear/Vest"));
}

// Writes no key and runs no frame of its own, so the values are those the fixture's start leaves
// behind.
TEST_F(PanelTest, ThePanelStartsTheMatchWithAnEmptyBackpackAndNoHeal) {
    EXPECT_FLOAT_EQ(Load(), 0.0f);
    EXPECT_EQ(Int("cura"), 0);
    EXPECT_EQ(Int("curando"), 0);
}

}  // namespace
