/*
 * Turns a surface tag or weapon class number into one of the sound name constants. Nothing is
 * stored and no input fails: an unmatched value ends in a fallback name. Tags are compared
 * exactly, so "grass" counts as unknown.
 */
#include "charkit/SoundNames.h"

namespace sky::SoundNames {

std::string_view Footstep(std::string_view surfaceTag, int variant) {
    // The remainder is taken twice because C++ gives a negative one for negative numbers: -1 % 2
    // is -1, plus 2 is 1, so -1 picks the second variant just as 1 and 3 do.
    const bool second = (variant % 2 + 2) % 2 == 1;
    if (surfaceTag == "Grass") {
        return second ? kFootstepGrass2 : kFootstepGrass1;
    }
    if (surfaceTag == "Wood") {
        return second ? kFootstepWood2 : kFootstepWood1;
    }
    if (surfaceTag == "Concrete") {
        return second ? kFootstepConcrete2 : kFootstepConcrete1;
    }
    if (surfaceTag == "Metal") {
        return second ? kFootstepMetal2 : kFootstepMetal1;
    }
    if (surfaceTag == "Water") {
        return second ? kFootstepWater2 : kFootstepWater1;
    }
    return second ? kFootstepDirt2 : kFootstepDirt1;
}

std::string_view Impact(std::string_view surfaceTag) {
    if (surfaceTag == "Concrete") {
        return kImpactConcrete;
    }
    if (surfaceTag == "Metal") {
        return kImpactMetal;
    }
    if (surfaceTag == "Wood") {
        return kImpactWood;
    }
    if (surfaceTag == "Water") {
        return kImpactWater;
    }
    return kImpactDirt;
}

std::string_view Shot(int weaponClass) {
    switch (weaponClass) {
        case 0:
            return kShotMelee;
        case 1:
            return kShotPistol;
        case 2:
            return kShotSniper;
        case 3:
            return kShotShotgun;
        case 5:
            return kShotAutomatic;
        // Class 4, the rifle, arrives here together with unknown numbers.
        default:
            return kShotRifle;
    }
}

}  // namespace sky::SoundNames
