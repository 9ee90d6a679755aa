#pragma once

namespace content {

// "OutfitParade": match characters side by side in fixed outfits, armour included, to look at the
// clothes, helmets, vests and backpacks the match shows.
void BuildOutfitParadeScene();

}  // namespace content
