/*
 * Maps a sold kind to the key its worn item is stored under and to the number of items the
 * characters can show, with a range check for kinds that arrive as plain integers.
 */
#include "store/StoreCatalogue.h"

namespace StoreCatalogue {

StoreKeys::IntKey OutfitKey(const BuyType type) {
    switch (type) {
        case BuyType::hat:
            return StoreKeys::hat;
        case BuyType::mask:
            return StoreKeys::mask;
        case BuyType::mshirt:
            return StoreKeys::valor_M_camisa;
        case BuyType::fshirt:
            return StoreKeys::valor_camisa;
        case BuyType::mpent:
            return StoreKeys::valor_M_calca;
        case BuyType::fpent:
            return StoreKeys::valor_F_calca;
        case BuyType::shoes:
            return StoreKeys::sapato;
    }
    // Reached only by a value outside the seven enumerators, since each of them returns above.
    return StoreKeys::hat;
}

int ShownItems(const BuyType type) {
    switch (type) {
        case BuyType::hat:
            return kHats;
        case BuyType::mask:
            return kMasks;
        case BuyType::mshirt:
            return kMaleShirts;
        case BuyType::fshirt:
            return kFemaleShirts;
        case BuyType::mpent:
            return kMaleTrousers;
        case BuyType::fpent:
            return kFemaleTrousers;
        case BuyType::shoes:
            return kShoes;
    }
    return 0;
}

// With seven kinds this accepts 0 to 6, which relies on BuyType numbering them from 0 without
// gaps.
bool IsValidKind(const int type) {
    return type >= 0 && type < static_cast<int>(kSoldKinds.size());
}

}  // namespace StoreCatalogue
