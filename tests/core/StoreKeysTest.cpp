/*
 * Checks the typed keys in front of Store, where a key carries the stored name and the default its
 * reader gets when nothing is stored. Values are written and read through StoreKeys, and raw Store
 * calls confirm the names they are kept under. The player class goes a separate way: its key is
 * built from a product name, and its stored number is checked before it is used as an enum value.
 */
#include <climits>
#include <string>

#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Store.h"

namespace {

class StoreKeysTest : public testing::Test {
protected:
    // A new App with default options gives each test the empty store that the first-start test
    // depends on.
    sky::App m_app{{}};
    sky::App::Scope m_scope{m_app};
};

TEST_F(StoreKeysTest, OnAFirstStartEveryReadYieldsItsReadersDefault) {
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 0);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::settingsQualityLobby), 3);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::settingsQualityMatchPanel), 5);
    // These two keys share one stored name, yet they yield 2 and 1 while nothing is stored: the
    // default belongs to the reader, not to the name.
    EXPECT_EQ(StoreKeys::Read(StoreKeys::settingsAnisoLobby), 2);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::settingsAnisoMatchPanel), 1);
    EXPECT_FLOAT_EQ(StoreKeys::Read(StoreKeys::settingsVolume), 1.0f);
    EXPECT_FLOAT_EQ(StoreKeys::Read(StoreKeys::settingsSensitivity), 4.0f);
    EXPECT_FLOAT_EQ(StoreKeys::Read(StoreKeys::settingsSensitivityAim), 2.0f);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::weaponFov), 60);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::meunome), "");
    EXPECT_FALSE(StoreKeys::Has(StoreKeys::PlayerName));
    EXPECT_EQ(StoreKeys::ReadPlayerClass(), PlayerClass::Assault);
}

TEST_F(StoreKeysTest, TwoReadersOfOneKeyShareTheStoredValue) {
    EXPECT_EQ(StoreKeys::settingsAnisoLobby.name, StoreKeys::settingsAnisoMatchPanel.name);

    // 0 differs from both defaults, 2 and 1, so reading it through either key proves that it came
    // from the store.
    StoreKeys::Write(StoreKeys::settingsAnisoLobby, 0);

    EXPECT_EQ(StoreKeys::Read(StoreKeys::settingsAnisoLobby), 0);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::settingsAnisoMatchPanel), 0);
}

TEST_F(StoreKeysTest, TypedWritesReadBackUnderTheKeysOwnName) {
    StoreKeys::Write(StoreKeys::moeda, 120);
    StoreKeys::Write(StoreKeys::espacomochila, 12.5f);
    StoreKeys::Write(StoreKeys::PlayerName, "Ana");

    // The names are spelled out here, so changing a key's stored name fails the test; values saved
    // under the old name would no longer be found.
    EXPECT_EQ(sky::Store::GetInt("#moeda$"), 120);
    EXPECT_FLOAT_EQ(sky::Store::GetFloat("espacomochila"), 12.5f);
    EXPECT_EQ(sky::Store::GetString("PlayerName"), "Ana");
    EXPECT_TRUE(StoreKeys::Has(StoreKeys::PlayerName));
}

TEST_F(StoreKeysTest, OnlyClassesOneToThreeAreReadBackAsSaved) {
    // Stored 1 to 3 give the class of the same number, and the other numbers in the table give
    // Assault. The int limits would show up a range check whose arithmetic overflows.
    struct Case {
        int stored;
        PlayerClass read;
    };
    for (const Case c :
         {Case{0, PlayerClass::Assault}, Case{4, PlayerClass::Assault}, Case{-1, PlayerClass::Assault},
          Case{INT_MIN, PlayerClass::Assault}, Case{INT_MAX, PlayerClass::Assault},
          Case{1, PlayerClass::Recon}, Case{2, PlayerClass::Support}, Case{3, PlayerClass::Engineer}}) {
        sky::Store::SetInt(StoreKeys::PlayerClassKey(), c.stored);
        EXPECT_EQ(StoreKeys::ReadPlayerClass(), c.read) << "stored " << c.stored;
    }
}

TEST_F(StoreKeysTest, ThePlayerClassKeyIsPrefixedWithTheProductName) {
    EXPECT_EQ(StoreKeys::PlayerClassKey(), "skydrop.playerclass");
    EXPECT_EQ(StoreKeys::PlayerClassKey("qorv"), "qorv.playerclass");

    // Support has the value 2, and without an argument the key takes the default prefix.
    StoreKeys::WritePlayerClass(PlayerClass::Support);
    EXPECT_EQ(sky::Store::GetInt("skydrop.playerclass"), 2);
}

// A plain TEST without the fixture, since building a key touches no store.
TEST(StoreKeysBuiltKeysTest, AreThePrefixFollowedByThePlainNumber) {
    using StoreKeys::BuyType;
    struct Case {
        std::string key;
        const char* expected;
    };
    // WeaponKey puts an underscore before the number and the other builders do not, and the number
    // is never padded. A changed text would no longer find what was saved under the old one.
    const Case cases[] = {
        {StoreKeys::SlotKey(0), "slot0"},
        {StoreKeys::SlotKey(10), "slot10"},
        {StoreKeys::WeaponKey(0), "arma_0"},
        {StoreKeys::WeaponKey(7), "arma_7"},
        {StoreKeys::WeaponKey(29), "arma_29"},
        {StoreKeys::AmmoKey(2), "balas2"},
        {StoreKeys::StepKey(0), "passo0"},
        {StoreKeys::StepKey(17), "passo17"},
        {StoreKeys::BoughtItemKey(BuyType::hat, 3), "hat3"},
        {StoreKeys::BoughtItemKey(BuyType::mask, 0), "mask0"},
        {StoreKeys::BoughtItemKey(BuyType::mshirt, 4), "mshirt4"},
        {StoreKeys::BoughtItemKey(BuyType::fshirt, 19), "fshirt19"},
        {StoreKeys::BoughtItemKey(BuyType::mpent, 2), "mpent2"},
        {StoreKeys::BoughtItemKey(BuyType::fpent, 11), "fpent11"},
        {StoreKeys::BoughtItemKey(BuyType::shoes, 13), "shoes13"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, c.expected);
    }
}

}  // namespace
