#pragma once

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "store/StoreCatalogue.h"

// A character model in code that carries one child per wearable item under the names the dressers
// look for, on a few bones, as a real model hangs them on its attachment points.
inline void AddOutfitItems(sky::GameObject& root, const bool storeHats) {
    using namespace StoreCatalogue;
    const auto bone = [&root](const char* name) -> sky::GameObject& {
        sky::GameObject& object = sky::GameObject::Create(name);
        object.transform().SetParent(&root.transform(), false);
        return object;
    };
    sky::GameObject& head = bone("head");
    sky::GameObject& torso = bone("torso");
    sky::GameObject& legs = bone("legs");
    sky::GameObject& feet = bone("feet");
    sky::GameObject& back = bone("back");
    // Both ends of the range are included, and the number becomes the end of the name: prefix
    // "calca" from 1 gives calca1, calca2 and so on.
    const auto items = [](sky::GameObject& parent, const std::string& prefix, const int first,
                          const int last) {
        for (int n = first; n <= last; ++n) {
            sky::GameObject& item = sky::GameObject::Create(prefix + std::to_string(n));
            item.transform().SetParent(&parent.transform(), false);
        }
    };
    items(torso, "camisa", 1, kFemaleShirts);
    items(legs, "calca", 1, kFemaleTrousers);
    items(torso, "M_camisa", 1, kMaleShirts);
    items(legs, "M_calca", 1, kMaleTrousers);
    // Bodies and heads count from 0, so the last is the count less one. Garments start at 1,
    // because a saved 0 means that none is worn.
    items(torso, "corpoF", 0, kBodyVariants - 1);
    items(head, "cabecaF", 0, kBodyVariants - 1);
    items(torso, "corpoM", 0, kBodyVariants - 1);
    items(head, "cabecaM", 0, kBodyVariants - 1);
    items(head, "cabelo", 1, kHair);
    items(head, "mask", 1, kMasks);
    // Store hats and helmets share the same names, so a model can carry only one of the two sets.
    items(head, "hat", 1, storeHats ? kHats : kHelmets);
    for (int n = 1; n <= kShoes; ++n) {
        items(feet, "sapato", n, n);
        // A shoe number stands for two objects, such as sapato4 and sapato4b, and both must be
        // present for the pair to show.
        sky::GameObject& right = sky::GameObject::Create("sapato" + std::to_string(n) + "b");
        right.transform().SetParent(&feet.transform(), false);
    }
    if (!storeHats) {
        items(torso, "colete", 1, kVests);
        items(back, "mochila", 1, kBackpacks);
    }
}
