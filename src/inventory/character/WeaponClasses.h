#pragma once

#include <array>

// The battle-royale inventory's 29 weapons in their six classes, in the order of the kit's class
// objects: melee 1-5, pistol 6-9, sniper 10-11, shotgun 12, rifle 13-21, automatic 22-29.
namespace weapon_classes {

inline constexpr int kClassCount = 6;
inline constexpr int kWeaponCount = 29;
inline constexpr std::array<int, kClassCount> kFirst = {1, 6, 10, 12, 13, 22};
inline constexpr std::array<int, kClassCount> kLast = {5, 9, 11, 12, 21, 29};

// The class of a weapon identifier (0 melee ... 5 automatic), or -1 outside 1..29.
constexpr int ClassOf(const int weaponId) {
    for (int c = 0; c < kClassCount; ++c) {
        if (weaponId >= kFirst[static_cast<std::size_t>(c)] &&
            weaponId <= kLast[static_cast<std::size_t>(c)]) {
            return c;
        }
    }
    return -1;
}

}  // namespace weapon_classes
