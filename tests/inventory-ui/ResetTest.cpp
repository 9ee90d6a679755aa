/*
 * Fills the inventory keys with non-zero values, adds a resetar to the scene and checks the state
 * one frame later. Flags, counts and load must return to zero, the time scale to 1, and the
 * ammunition to its starting amounts.
 */
#include "inventory-ui/resetar.h"
#include "inventory/BackpackSpace.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/inventory-ui/InventoryFixture.h"

namespace {

TEST_F(InventoryTest, TheMatchStartResetEmptiesTheInventoryButKeepsTheStartingAmmunition) {
    for (int i = 0; i <= 10; ++i) {
        Set(StoreKeys::SlotKey(i), 1);
    }
    for (int id = 0; id <= 29; ++id) {
        Set(StoreKeys::WeaponKey(id), 1);
    }
    for (const char* key : {"arma_use", "mochila_use", "colete_use", "hat_use", "base1", "base2", "base3",
                            "base4", "base5", "base6", "cura", "granada", "basechoose"}) {
        Set(key, 4);
    }
    StoreKeys::Write(StoreKeys::espacomochila, 220.0f);
    // Records 40 units for weapon 10 in "base1". The reset must drop that record, so the same
    // query afterwards gives 45.
    BackpackSpace::Took("base1", 10, 40.0f);
    sky::Time::setTimeScale(0.5f);

    sky::GameObject::Create("Reset").AddComponent<resetar>();
    Frames(1);

    EXPECT_FLOAT_EQ(sky::Time::timeScale(), 1.0f);
    for (int i = 0; i <= 10; ++i) {
        EXPECT_EQ(Int(StoreKeys::SlotKey(i)), 0) << i;
    }
    for (int id = 0; id <= 29; ++id) {
        EXPECT_EQ(Int(StoreKeys::WeaponKey(id)), 0) << id;
    }
    for (const char* key : {"arma_use", "mochila_use", "colete_use", "hat_use", "base1", "base2", "base3",
                            "base4", "base5", "base6", "cura", "granada", "basechoose"}) {
        EXPECT_EQ(Int(key), 0) << key;
    }
    EXPECT_FLOAT_EQ(Load(), 0.0f);
    EXPECT_FLOAT_EQ(BackpackSpace::Taken("base1", 10), 45.0f);
    // Starting rounds for types 1 to 5, read at type - 1: type 2 is at index 1 and expects 60.
    const int start[] = {20, 60, 20, 20, 60};
    for (int type = 1; type <= 5; ++type) {
        EXPECT_EQ(Int(StoreKeys::AmmoKey(type)), start[type - 1]) << type;
    }
}

}  // namespace
