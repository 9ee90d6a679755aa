#pragma once

#include <string>
#include <vector>

namespace sky {
class App;
class GameObject;
class SoundBank;
}  // namespace sky

namespace content {

// Names of the loot's templates and sounds.
namespace loot_names {
inline constexpr const char* kCrate = "caixa";
inline constexpr const char* kHelmet4Drop = "drop_47";
inline constexpr const char* kMedKit = "MedKit";
inline constexpr const char* kAmmoKit = "AmmoKit";
inline constexpr const char* kBeacon = "KitBeacon";
inline constexpr const char* kCarrier = "AirCarrier";

inline constexpr const char* kSoundWeapon = "loot_weapon";
inline constexpr const char* kSoundAmmo = "loot_ammo";
inline constexpr const char* kSoundHeal = "loot_heal";
inline constexpr const char* kSoundGrenade = "loot_grenade";
inline constexpr const char* kSoundGear = "loot_gear";
inline constexpr const char* kSoundKit = "kit_pick";
}  // namespace loot_names

// What the player reads and hears of item `number` (1 to 47, 51 to 55).
struct LootItemInfo {
    int number = 0;
    std::string name;
    const char* sound = "";
};
// Every item, in number order; the template of each is named as its tag ("arma12").
const std::vector<LootItemInfo>& LootItemCatalogue();

// The item list of a loot spawner (index 0 unused): the common finds of houses in entries 1 to 159,
// the rarer ones of compounds and crates after them up to entry 202, each repeated as often as it
// should turn up.
const std::vector<std::string>& LootTable();

// Registers every item's template ("arma1" ... "arma47", "arma51" ... "arma55"), the networked
// "drop_47" and "caixa", the two supply kits, the call beacon and the air drop's carrier.
void RegisterLootTemplates(sky::App& app);
// The pickup sound of each kind of item and of the kits (the crate's and the air drop's are the
// game's own, charkit/SoundNames.h).
void RegisterLootSounds(sky::SoundBank& bank);

// Gives a player's character its pickup: the backpack rules, the capacity, the pickup prompt and the
// backpack-full notice, and the kit thrower.
void AddBackpackPickup(sky::GameObject& root);

}  // namespace content
