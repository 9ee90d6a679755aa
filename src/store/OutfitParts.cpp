/*
 * Dresses a character model by switching named child objects on and off. Collect must run first to
 * index the model's descendants by name. Each dressing call then builds a plan of objects and
 * their visibility, or reuses the last one when its inputs are unchanged, and Apply brings the
 * objects into line with it. Since Apply runs on every call, a planned object switched by other
 * code is put back at the next dressing.
 */
#include "store/OutfitParts.h"

#include <functional>

#include "platform/engine/Transform.h"
#include "store/StoreCatalogue.h"

namespace {

std::string Numbered(const std::string_view prefix, const int number) {
    return std::string(prefix) + std::to_string(number);
}

}  // namespace

void OutfitParts::Collect(sky::GameObject& root) {
    m_items.clear();
    m_plan.clear();
    // The old plan refers to the previous model's objects; None matches no dressing, so the next
    // call has to build a new one.
    m_planned = Dress::None;
    const std::function<void(sky::Transform&)> walk = [&](sky::Transform& parent) {
        for (int i = 0; i < parent.childCount(); ++i) {
            sky::Transform* child = parent.GetChild(i);
            // emplace keeps the first object of a repeated name, in depth-first order with a
            // parent ahead of its children.
            m_items.emplace(child->gameObject().name(), sky::Ref<sky::GameObject>(child->gameObject()));
            walk(*child);
        }
    };
    walk(root.transform());
}

sky::GameObject* OutfitParts::Item(const std::string_view name) const {
    const auto it = m_items.find(std::string(name));
    return it == m_items.end() ? nullptr : it->second.get();
}

// True means m_plan can be applied as it is. On false the plan has been emptied and the new inputs
// recorded, so the caller must fill it before Apply.
bool OutfitParts::Planned(const Dress dress, const OutfitValues& outfit, const bool keepArmour) {
    if (m_planned == dress && m_plannedOutfit == outfit && m_plannedArmour == keepArmour) {
        return true;
    }
    m_plan.clear();
    m_planned = dress;
    m_plannedOutfit = outfit;
    m_plannedArmour = keepArmour;
    return false;
}

void OutfitParts::Apply() const {
    for (const Shown& entry : m_plan) {
        if (sky::GameObject* item = entry.item.get(); item != nullptr && item->activeSelf() != entry.shown) {
            item->SetActive(entry.shown);
        }
    }
}

void OutfitParts::Plan(const std::string& name, const bool shown) {
    if (sky::GameObject* item = Item(name)) {
        m_plan.push_back({sky::Ref<sky::GameObject>(item), shown});
    }
}

// Plans the whole range with at most one number shown. With worn = 3 over 1 to 10, item 3 is shown
// and nine are hidden; a number outside the range, such as 0 here, hides them all.
void OutfitParts::PlanNumbered(const std::string_view prefix, const int first, const int last,
                               const int worn) {
    for (int n = first; n <= last; ++n) {
        Plan(Numbered(prefix, n), n == worn);
    }
}

void OutfitParts::PlanShoes(const int worn) {
    for (int n = 1; n <= StoreCatalogue::kShoes; ++n) {
        Plan(Numbered("sapato", n), n == worn);
        Plan(Numbered("sapato", n) + "b", n == worn);
    }
}

void OutfitParts::PlanGender(const OutfitValues& outfit) {
    using namespace StoreCatalogue;
    // Body variants start at 0, so 0 would show a body; -1 lies outside both kinds of range.
    constexpr int kNone = -1;
    const int lastVariant = kBodyVariants - 1;
    // Both genders' groups are planned, so that a change of gender hides the former clothes. For a
    // gender other than 0 or 1 nothing is planned and those objects keep their state.
    if (outfit.genero == 0) {
        PlanNumbered("M_camisa", 1, kMaleShirts, kNone);
        PlanNumbered("M_calca", 1, kMaleTrousers, kNone);
        PlanNumbered("corpoM", 0, lastVariant, kNone);
        PlanNumbered("cabecaM", 0, lastVariant, kNone);
        PlanNumbered("calca", 1, kFemaleTrousers, outfit.calcaF);
        // A number beyond the shirts the model carries shows no shirt.
        PlanNumbered("camisa", 1, kFemaleShirts, outfit.camisaF);
        PlanNumbered("corpoF", 0, lastVariant, outfit.escolhaF);
        PlanNumbered("cabecaF", 0, lastVariant, outfit.escolhaF);
    } else if (outfit.genero == 1) {
        PlanNumbered("camisa", 1, kFemaleShirts, kNone);
        PlanNumbered("calca", 1, kFemaleTrousers, kNone);
        PlanNumbered("corpoF", 0, lastVariant, kNone);
        PlanNumbered("cabecaF", 0, lastVariant, kNone);
        PlanNumbered("M_camisa", 1, kMaleShirts, outfit.camisaM);
        PlanNumbered("M_calca", 1, kMaleTrousers, outfit.calcaM);
        PlanNumbered("corpoM", 0, lastVariant, outfit.escolhaM);
        PlanNumbered("cabecaM", 0, lastVariant, outfit.escolhaM);
    }
}

void OutfitParts::DressMannequin(const OutfitValues& outfit) {
    using namespace StoreCatalogue;
    if (!Planned(Dress::Mannequin, outfit, false)) {
        PlanNumbered("mask", 1, kMasks, outfit.mask);
        PlanNumbered("hat", 1, kHats, outfit.hat);
        PlanShoes(outfit.sapato);
        PlanNumbered("cabelo", 1, kHair, outfit.cabelo);
        PlanGender(outfit);
    }
    Apply();
}

void OutfitParts::DressMatch(const OutfitValues& outfit, const bool keepArmour) {
    using namespace StoreCatalogue;
    if (!Planned(Dress::Match, outfit, keepArmour)) {
        if (!keepArmour) {
            PlanNumbered("hat", 1, kHelmets, outfit.helmet);
            PlanNumbered("colete", 1, kVests, outfit.colete);
            PlanNumbered("mochila", 1, kBackpacks, outfit.mochila);
        }
        PlanNumbered("mask", 1, kMasks, outfit.mask);
        PlanShoes(outfit.sapato);
        // A worn helmet replaces the hair number by -1, with keepArmour too: helmet 2 with cabelo
        // 5 hides all seven styles.
        PlanNumbered("cabelo", 1, kHair, outfit.helmet != 0 ? -1 : outfit.cabelo);
        PlanGender(outfit);
    }
    Apply();
}
