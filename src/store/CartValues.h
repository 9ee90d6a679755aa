#pragma once

#include "core/StoreKeys.h"

using BuyType = StoreKeys::BuyType;

// One entry of the store's cart: an item of a sold kind, by its catalogue index, at its price.
struct CartValues {
    BuyType CurrentType = BuyType::hat;
    int CurrentIndex = 0;
    int CurrentValue = 0;

    CartValues() = default;
    CartValues(const BuyType type, const int index, const int value)
        : CurrentType(type), CurrentIndex(index), CurrentValue(value) {}
};
