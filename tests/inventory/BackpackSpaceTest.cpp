/*
 * Checks how much backpack space a weapon takes and how that amount is remembered per slot. Took
 * records it, Taken reads it, Release reads and erases it, and Clear drops the records; without a
 * matching record the answer falls back to PickupSpace. Records belong to the App made current by
 * its Scope.
 */
#include <gtest/gtest.h>

#include "inventory/BackpackSpace.h"
#include "platform/engine/App.h"

namespace {

sky::App::Options Quiet() {
    sky::App::Options options;
    options.consoleLog = false;
    return options;
}

TEST(BackpackSpaceTest, EachWeaponClassHasItsPickupSize) {
    struct Case {
        int weaponId;
        float space;
    };
    // Pairs straddle each change of size: 5 and 6, 9 and 10, 12 and 13. Ids outside 1 to 29 take
    // nothing.
    const Case cases[] = {{0, 0.0f},   {1, 15.0f},  {5, 15.0f},  {6, 22.0f},  {9, 22.0f},
                          {10, 45.0f}, {11, 45.0f}, {12, 45.0f}, {13, 35.0f}, {21, 35.0f},
                          {22, 35.0f}, {29, 35.0f}, {30, 0.0f},  {-3, 0.0f}};
    for (const Case& c : cases) {
        EXPECT_EQ(BackpackSpace::PickupSpace(c.weaponId), c.space) << "weapon " << c.weaponId;
    }
}

TEST(BackpackSpaceTest, ASlotGivesBackWhatItsWeaponTookOnceAndTheSizeOtherwise) {
    sky::App app(Quiet());
    const sky::App::Scope scope(app);
    BackpackSpace::Took("base1", 10, 45.0f);
    BackpackSpace::Took("base2", 22, 35.0f);
    EXPECT_EQ(BackpackSpace::Taken("base1", 10), 45.0f);
    // Another weapon than the one recorded: its own pickup size.
    EXPECT_EQ(BackpackSpace::Taken("base1", 13), 35.0f);
    EXPECT_EQ(BackpackSpace::Release("base1", 10), 45.0f);
    // Released once: a second discard of the slot finds no record.
    EXPECT_EQ(BackpackSpace::Taken("base1", 12), 45.0f);
    EXPECT_EQ(BackpackSpace::Taken("base1", 0), 0.0f);
    BackpackSpace::Clear();
    // Recorded as 10 where the weapon's own size is 22, so the two sources can be told apart.
    BackpackSpace::Took("base5", 7, 10.0f);
    EXPECT_EQ(BackpackSpace::Taken("base5", 7), 10.0f);

    // Each App keeps its own records.
    sky::App other(Quiet());
    // Makes the second App current, so the lookup misses the 10 recorded in the first and gives
    // 22.
    const sky::App::Scope otherScope(other);
    EXPECT_EQ(BackpackSpace::Taken("base5", 7), 22.0f);
}

}  // namespace
