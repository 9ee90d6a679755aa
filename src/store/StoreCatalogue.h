#pragma once

#include <array>
#include <string_view>

#include "core/StoreKeys.h"
#include "store/CartValues.h"

// What the store sells: the seven kinds in their fixed order, the outfit key each kind is worn
// under, and how many items of each kind the characters can show. An item the characters cannot show
// is never sold: it would be paid for and never seen.
namespace StoreCatalogue {

inline constexpr std::array<BuyType, 7> kSoldKinds{BuyType::hat,    BuyType::mask,  BuyType::mshirt,
                                                   BuyType::fshirt, BuyType::mpent, BuyType::fpent,
                                                   BuyType::shoes};

// Items shown by the characters, numbered from 1.
inline constexpr int kHats = 10;
inline constexpr int kMasks = 10;
inline constexpr int kMaleShirts = 18;
inline constexpr int kFemaleShirts = 17;
inline constexpr int kMaleTrousers = 3;
inline constexpr int kFemaleTrousers = 12;
inline constexpr int kShoes = 14;
inline constexpr int kHair = 7;
// Body-and-head variants, numbered from 0.
inline constexpr int kBodyVariants = 6;
// Match armour, numbered from 1.
inline constexpr int kHelmets = 4;
inline constexpr int kVests = 6;
inline constexpr int kBackpacks = 6;
// Weapon models of the weapons tab, numbered from 0.
inline constexpr int kWeaponModels = 27;

// The key the kind's worn item is stored under ("valor_camisa" for female shirts).
StoreKeys::IntKey OutfitKey(BuyType type);
// The largest item number of the kind that the characters show.
int ShownItems(BuyType type);
// True for the value of one of the seven kinds.
bool IsValidKind(int type);

}  // namespace StoreCatalogue
