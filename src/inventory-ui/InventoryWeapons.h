#pragma once

#include <string>
#include <string_view>

// The battle-royale inventory numbers its weapons 1 to 29 in six classes. Each class has one flag
// key ("slot1".."slot6"); the two main slots ("base1", "base2") hold the four long classes, "base5"
// the pistol and "base6" the melee weapon. (What a weapon takes of the backpack is BackpackSpace's.)
namespace InventoryWeapons {

enum class WeaponClass { None = 0, Melee, Pistol, Sniper, Shotgun, Rifle, Automatic };

inline constexpr int kFirstWeapon = 1;
inline constexpr int kLastWeapon = 29;

// None outside 1..29.
WeaponClass ClassOf(int weaponId);
// The first and last identifier of a class (0 and -1 for None).
int FirstOf(WeaponClass weaponClass);
int LastOf(WeaponClass weaponClass);
// "slot1" for melee … "slot6" for automatics; empty for None.
std::string ClassFlagKey(WeaponClass weaponClass);
// A long weapon goes into a main slot.
bool IsMainWeapon(int weaponId);

// The name the panel shows for a weapon; "" for 0 and unknown identifiers.
std::string_view WeaponName(int weaponId);
// The name of a class, upper case, as the empty slot shows it ("MELEE").
std::string_view ClassName(WeaponClass weaponClass);

}  // namespace InventoryWeapons
