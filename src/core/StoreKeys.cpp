/*
 * Builds the names of the numbered and per-product store keys and passes typed reads and writes on
 * to the persistent store. The numbered builders share one formatter, so a prefix and its number
 * join the same way in each. The class functions add a range check on reading, and the typed Read
 * overloads take the default from the key constant, which leaves callers no default to choose.
 */
#include "core/StoreKeys.h"

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Store.h"

namespace StoreKeys {

namespace {

std::string Numbered(const std::string_view prefix, const int number) {
    return fmt::format("{}{}", prefix, number);
}

}  // namespace

std::string SlotKey(const int index) {
    return Numbered("slot", index);
}
std::string WeaponKey(const int weaponId) {
    return Numbered("arma_", weaponId);
}
std::string AmmoKey(const int ammoType) {
    return Numbered("balas", ammoType);
}
std::string StepKey(const int side) {
    return Numbered("passo", side);
}

std::string_view BuyTypeName(const BuyType type) {
    switch (type) {
        case BuyType::hat:
            return "hat";
        case BuyType::mask:
            return "mask";
        case BuyType::mshirt:
            return "mshirt";
        case BuyType::fshirt:
            return "fshirt";
        case BuyType::mpent:
            return "mpent";
        case BuyType::fpent:
            return "fpent";
        case BuyType::shoes:
            return "shoes";
    }
    // Reached only by a value cast from outside the enumeration; BoughtItemKey would then return
    // the bare number.
    return "";
}

std::string BoughtItemKey(const BuyType type, const int index) {
    return Numbered(BuyTypeName(type), index);
}

std::string PlayerClassKey() {
    // The name is looked up on each call, so the key follows the current App's settings.
    return PlayerClassKey(sky::App::Current().settings().productName());
}

std::string PlayerClassKey(const std::string_view productName) {
    return fmt::format("{0}.playerclass", productName);
}

PlayerClass PlayerClassFromStored(const int stored) {
    // The check comes before the cast, so a stray 4 becomes Assault rather than a PlayerClass with
    // no name.
    if (stored < 1 || stored > 3) {
        return PlayerClass::Assault;
    }
    return static_cast<PlayerClass>(stored);
}

PlayerClass ReadPlayerClass() {
    return PlayerClassFromStored(sky::Store::GetInt(PlayerClassKey(), 0));
}

void WritePlayerClass(const PlayerClass playerClass) {
    sky::Store::SetInt(PlayerClassKey(), static_cast<int>(playerClass));
}

int Read(const IntKey key) {
    return sky::Store::GetInt(key.name, key.def);
}
float Read(const FloatKey key) {
    return sky::Store::GetFloat(key.name, key.def);
}
std::string Read(const StringKey key) {
    return sky::Store::GetString(key.name, key.def);
}
void Write(const IntKey key, const int value) {
    sky::Store::SetInt(key.name, value);
}
void Write(const FloatKey key, const float value) {
    sky::Store::SetFloat(key.name, value);
}
void Write(const StringKey key, const std::string_view value) {
    sky::Store::SetString(key.name, value);
}
// Tells an absent key from one that holds its default, which Read cannot do.
bool Has(const StringKey key) {
    return sky::Store::HasKey(key.name);
}

}  // namespace StoreKeys
