#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "store/OutfitValues.h"

// The wearable items of one character model: one child object per item, named by its group and
// number ("camisa3", "M_calca1", "corpoF2" with "cabecaF2", "sapato5" with "sapato5b", "mask1",
// "hat2", "colete4", "mochila6", ...). Dressing shows exactly the objects of the worn numbers and hides
// the rest of each group.
class OutfitParts {
public:
    // Finds the item objects among every descendant of `root`, active or not.
    void Collect(sky::GameObject& root);
    int count() const { return static_cast<int>(m_items.size()); }
    // Null when the model has no such item.
    sky::GameObject* Item(std::string_view name) const;

    // The store mannequin: store hat, mask, shoes and hair by number, then the gender's clothes and
    // body.
    void DressMannequin(const OutfitValues& outfit);
    // A match character: armour unless `keepArmour` (the model's own placement stays), mask and shoes;
    // a helmet hides the hair; then the gender's clothes and body. The store hat is not shown.
    void DressMatch(const OutfitValues& outfit, bool keepArmour);

private:
    enum class Dress { None, Mannequin, Match };
    struct Shown {
        sky::Ref<sky::GameObject> item;
        bool shown = false;
    };

    // Dressing runs every frame; the items to show and hide are looked up by name only when the
    // outfit differs from the last one dressed.
    bool Planned(Dress dress, const OutfitValues& outfit, bool keepArmour);
    void Apply() const;
    void PlanNumbered(std::string_view prefix, int first, int last, int worn);
    void PlanShoes(int worn);
    void PlanGender(const OutfitValues& outfit);
    void Plan(const std::string& name, bool shown);

    std::unordered_map<std::string, sky::Ref<sky::GameObject>> m_items;
    std::vector<Shown> m_plan;
    Dress m_planned = Dress::None;
    OutfitValues m_plannedOutfit;
    bool m_plannedArmour = false;
};
