/*
 * Keeps, per weapon slot, what a pickup cost so that the same amount can be returned. Took writes
 * a record, Taken reads it, and Release reads and then erases it.
 */
#include "inventory/BackpackSpace.h"

#include <map>
#include <string>

#include "platform/engine/App.h"

namespace {

struct Record {
    int weaponId = 0;
    float space = 0.0f;
};

// The current App's records by slot key.
struct Records {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, Record, std::less<>> bySlot;
};

Records& Current() {
    return sky::App::Current().Slot<Records>();
}

}  // namespace

float BackpackSpace::PickupSpace(const int weaponId) {
    if (weaponId >= 1 && weaponId <= 5) {
        return 15.0f;
    }
    if (weaponId >= 6 && weaponId <= 9) {
        return 22.0f;
    }
    if (weaponId >= 10 && weaponId <= 12) {
        return 45.0f;
    }
    if (weaponId >= 13 && weaponId <= 29) {
        return 35.0f;
    }
    return 0.0f;
}

void BackpackSpace::Took(const std::string_view slotKey, const int weaponId, const float space) {
    // A second pickup into the same slot replaces the earlier record.
    Current().bySlot[std::string(slotKey)] = Record{weaponId, space};
}

float BackpackSpace::Taken(const std::string_view slotKey, const int weaponId) {
    const Records& records = Current();
    const auto it = records.bySlot.find(slotKey);
    // A record for another weapon is ignored: with weapon 7 recorded at 22, asking about weapon 13
    // gives its pickup size, 35.
    if (it != records.bySlot.end() && it->second.weaponId == weaponId) {
        return it->second.space;
    }
    return PickupSpace(weaponId);
}

float BackpackSpace::Release(const std::string_view slotKey, const int weaponId) {
    // The space must be read before the record is erased.
    const float space = Taken(slotKey, weaponId);
    Records& records = Current();
    const auto it = records.bySlot.find(slotKey);
    if (it != records.bySlot.end()) {
        records.bySlot.erase(it);
    }
    return space;
}

void BackpackSpace::Clear() {
    Current().bySlot.clear();
}
