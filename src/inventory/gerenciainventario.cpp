/*
 * Recomputes the capacity and the bar's fill each frame from the load in the store. The bar is set
 * before the ownership check, so a copy or bot shows that same load against its own `maxmochila`,
 * while only the local character goes on to write the limit.
 */
#include "inventory/gerenciainventario.h"

#include <array>

#include <nlohmann/json.hpp>

#include "core/StoreKeys.h"
#include "inventory/controleview.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"

namespace {

constexpr std::array<int, 6> kBonus{300, 350, 450, 550, 600, 700};

}  // namespace

int gerenciainventario::BackpackBonus(const int level) {
    // Levels start at 1 and the table at 0: level 3 reads index 2, which is 450.
    return level >= 1 && level <= 6 ? kBonus[static_cast<std::size_t>(level - 1)] : 0;
}

bool gerenciainventario::IsLocalPlayerCharacter() const {
    const controleview* pickup = gameObject().GetComponent<controleview>();
    return pickup != nullptr && pickup->IsLocalPlayerCharacter();
}

void gerenciainventario::Update() {
    const float load = StoreKeys::Read(StoreKeys::espacomochila);
    maxmochilageral = maxmochila + kBaseCapacity;
    totalmochila = load / static_cast<float>(maxmochilageral);
    if (mochilaslider) {
        mochilaslider->SetFillAmount(totalmochila);
    }
    if (!IsLocalPlayerCharacter()) {
        return;
    }
    StoreKeys::Write(StoreKeys::limitemochila, static_cast<float>(maxmochilageral));
    // Read after the limit is written, so a new backpack counts from the next frame: level 1 then
    // gives 300 + 350 = 650. A bonus of 0 keeps the earlier value.
    if (const int bonus = BackpackBonus(StoreKeys::Read(StoreKeys::mochila_use)); bonus != 0) {
        maxmochila = bonus;
    }
}

void gerenciainventario::WriteState(nlohmann::json& out) const {
    out["maxmochila"] = maxmochila;
    out["maxmochilageral"] = maxmochilageral;
    out["totalmochila"] = totalmochila;
}
