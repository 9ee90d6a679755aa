/*
 * Puts a match's stored inventory back to its starting values: time scale is set in Awake, and the
 * keys and backpack records are cleared together in Start.
 */
#include "inventory-ui/resetar.h"

#include "core/StoreKeys.h"
#include "inventory/BackpackSpace.h"
#include "platform/engine/Store.h"
#include "platform/engine/Time.h"

void resetar::Awake() {
    sky::Time::setTimeScale(1.0f);
}

void resetar::Start() {
    ResetInventory();
}

void resetar::ResetInventory() {
    using namespace StoreKeys;
    for (int i = 0; i <= lastSlot; ++i) {
        sky::Store::SetInt(SlotKey(i), 0);
    }
    Write(arma_use, 0);
    Write(mochila_use, 0);
    Write(colete_use, 0);
    Write(hat_use, 0);
    Write(espacomochila, 0.0f);
    for (const IntKey key : {base1, base2, base3, base4, base5, base6}) {
        Write(key, 0);
    }
    // Ammunition types count from 1 and the array from 0, so type 1 takes startingAmmo[0]. The
    // table needs at least ammoTypeCount entries.
    for (int type = 1; type <= ammoTypeCount; ++type) {
        sky::Store::SetInt(AmmoKey(type), startingAmmo[static_cast<std::size_t>(type - 1)]);
    }
    Write(cura, 0);
    Write(granada, 0);
    Write(basechoose, 0);
    for (int id = 0; id <= lastWeaponId; ++id) {
        sky::Store::SetInt(WeaponKey(id), 0);
    }
    // The slots are empty: nothing they held is owed back any more.
    BackpackSpace::Clear();
}
