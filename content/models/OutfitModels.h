#pragma once

#include "platform/engine/Color.h"
#include "store/CartValues.h"

namespace sky {
class CharacterModel;
}

namespace content {

// Which item set a character carries: the store's mannequins show the store hats, a match character
// the helmets, vests and backpacks instead.
enum class OutfitSet { Store, Match };

// Hangs every wearable item of the catalogue on a built character model, each as one hidden object
// named as the dressers look for it (see OutfitParts): the shirts, trousers, shoes, hair, masks and
// glasses, the body-and-head variants, and the hats or the armour. The model's own hair goes: hair is
// an item like the others. Items hang on containers beside the model's slots, never in them, so
// pieces the match puts in the slots leave the outfit alone.
void AddOutfitItems(sky::CharacterModel& model, OutfitSet set);

// The main colour of an item, for the store's swatches.
sky::Color ItemColor(BuyType type, int number);
sky::Color HairColor(int number);
sky::Color SkinTone(int variant);

}  // namespace content
