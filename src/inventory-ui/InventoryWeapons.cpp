/*
 * Answers questions about weapon identifiers and classes from two constant tables. ClassOf finds
 * the range that holds an identifier, and the class lookups reach their row through Row. Whatever
 * has no row comes back as None, 0, -1 or empty text.
 */
#include "inventory-ui/InventoryWeapons.h"

#include <array>

namespace InventoryWeapons {

namespace {

struct ClassRow {
    WeaponClass weaponClass;
    int first;
    int last;
    int flagIndex;
    std::string_view name;
};

// The ranges include both ends, do not overlap and leave no gap from 1 to 29. The same identifiers
// index kNames, so a weapon inserted in the middle shifts both tables and kLastWeapon.
constexpr std::array<ClassRow, 6> kClasses{{
    {WeaponClass::Melee, 1, 5, 1, "MELEE"},
    {WeaponClass::Pistol, 6, 9, 2, "PISTOL"},
    {WeaponClass::Sniper, 10, 11, 3, "SNIPER"},
    {WeaponClass::Shotgun, 12, 12, 4, "SHOTGUN"},
    {WeaponClass::Rifle, 13, 21, 5, "RIFLE"},
    {WeaponClass::Automatic, 22, 29, 6, "SMG"},
}};

// The weapons share the names of their models and of their pickups.
constexpr std::array<std::string_view, kLastWeapon + 1> kNames{
    "",         "Combat Knife", "Machete", "Baseball Bat", "Crowbar",  "Fire Axe", "Glock 17", "Desert Eagle",
    "Revolver", "USP",          "AWP",     "Kar98",        "M870",     "M4A1",     "AK-47",    "FAMAS",
    "SCAR",     "AUG",          "G36",     "M16",          "SKS",      "Groza",    "MP5",      "UMP",
    "Vector",   "Uzi",          "P90",     "PP-19 Bizon",  "Thompson", "MAC-10",
};

const ClassRow* Row(const WeaponClass weaponClass) {
    for (const ClassRow& row : kClasses) {
        if (row.weaponClass == weaponClass) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace

WeaponClass ClassOf(const int weaponId) {
    for (const ClassRow& row : kClasses) {
        if (weaponId >= row.first && weaponId <= row.last) {
            return row.weaponClass;
        }
    }
    return WeaponClass::None;
}

int FirstOf(const WeaponClass weaponClass) {
    const ClassRow* row = Row(weaponClass);
    return row != nullptr ? row->first : 0;
}

// For None the pair is 0 and -1, so a loop from first to last runs no step.
int LastOf(const WeaponClass weaponClass) {
    const ClassRow* row = Row(weaponClass);
    return row != nullptr ? row->last : -1;
}

std::string ClassFlagKey(const WeaponClass weaponClass) {
    const ClassRow* row = Row(weaponClass);
    return row != nullptr ? "slot" + std::to_string(row->flagIndex) : std::string();
}

// Identifier 12 is a shotgun and gives true; 7 is a pistol and gives false, as does 40, which has
// no class.
bool IsMainWeapon(const int weaponId) {
    const WeaponClass weaponClass = ClassOf(weaponId);
    return weaponClass != WeaponClass::None && weaponClass != WeaponClass::Melee &&
           weaponClass != WeaponClass::Pistol;
}

std::string_view WeaponName(const int weaponId) {
    // Must precede the cast, which would turn -1 into a huge index.
    if (weaponId < 0 || weaponId > kLastWeapon) {
        return {};
    }
    return kNames[static_cast<std::size_t>(weaponId)];
}

std::string_view ClassName(const WeaponClass weaponClass) {
    const ClassRow* row = Row(weaponClass);
    return row != nullptr ? row->name : std::string_view();
}

}  // namespace InventoryWeapons
