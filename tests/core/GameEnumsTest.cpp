/*
 * Pins the text form of the game's enums in both directions. The tests hand ExpectNames the names
 * in numeric order, so a name's position in the list is the value that gets cast to the enum, and
 * a reordered or renamed enumerator fails here.
 */
#include <string>

#include <gtest/gtest.h>

#include "core/GameEnums.h"

namespace {

// Checks every value of E from 0 up: its text, and the text read back as the value.
template <class E>
void ExpectNames(std::initializer_list<const char*> names) {
    int value = 0;
    for (const char* name : names) {
        const E e = static_cast<E>(value);
        EXPECT_EQ(ToText(e), name);
        EXPECT_EQ(FromText<E>(name), e) << name;
        ++value;
    }
    // The value just past the list must print as a bare number, "4" for Team, so an enumerator
    // that has gained a name but is missing from the list is caught.
    EXPECT_EQ(ToText(static_cast<E>(value)), std::to_string(value));
    EXPECT_EQ(ToText(static_cast<E>(-1)), "-1");
}

TEST(GameEnumsTest, ValuesHaveTheirExactNames) {
    ExpectNames<Team>({"None", "Delta", "Recon", "All"});
    ExpectNames<GameMode>({"TDM", "FFA", "CTF"});
    ExpectNames<GunType>({"Shotgun", "Machinegun", "Sniper", "Pistol", "Burst", "Grenade", "Knife"});
    ExpectNames<PlayerClass>({"Assault", "Recon", "Support", "Engineer"});
    ExpectNames<RoundStyle>({"Rounds", "OneMacht"});
    ExpectNames<PlayerState>({"Idle", "Walking", "Running", "Crouching", "Jumping", "Climbing"});
    ExpectNames<StaffRole>({"Admin", "Moderator"});
}

TEST(GameEnumsTest, OnlyExactNamesAreRead) {
    // OneMatch is among the refused texts because the accepted spelling is OneMacht.
    for (const char* text : {"delta", "DELTA", " Delta", "Delta ", "1", "", "OneMatch"}) {
        EXPECT_FALSE(FromText<Team>(text).has_value()) << text;
        EXPECT_FALSE(FromText<RoundStyle>(text).has_value()) << text;
    }
}

}  // namespace
