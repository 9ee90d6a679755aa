#pragma once

#include <string_view>

// The backpack space each carried weapon takes, remembered per weapon slot ("base1", "base2", "base5",
// "base6") from the moment a pickup fills the slot, so that throwing the weapon away gives back exactly
// what taking it cost. The records belong to the current App and only ever describe the weapon a slot
// held when it was filled: a slot whose weapon is not the recorded one gives back that weapon's own
// pickup size.
class BackpackSpace {
public:
    // The space a pickup of weapon `weaponId` takes: 15 melee (1-5), 22 pistol (6-9), 45 sniper and
    // shotgun (10-12), 35 rifle and automatic (13-29); 0 for anything else.
    static float PickupSpace(int weaponId);

    // Slot `slotKey` received weapon `weaponId`, which took `space`.
    static void Took(std::string_view slotKey, int weaponId, float space);
    // What the weapon `weaponId` in slot `slotKey` took when it was picked up (its pickup size when the
    // slot holds no record of it).
    static float Taken(std::string_view slotKey, int weaponId);
    // As Taken, and forgets the record: the slot is being emptied.
    static float Release(std::string_view slotKey, int weaponId);
    // Forgets every record (a new match).
    static void Clear();
};
