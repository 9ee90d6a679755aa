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
    const std::function<void(sky::Transform&)> walk = [&](sky::Transform& parent) {
        for (int i = 0; i < parent.childCount(); ++i) {
            sky::Transform* child = parent.GetChild(i);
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

void OutfitParts::Show(const std::string& name, const bool shown) const {
    if (sky::GameObject* item = Item(name); item != nullptr && item->activeSelf() != shown) {
        item->SetActive(shown);
    }
}

void OutfitParts::ShowNumbered(const std::string_view prefix, const int first, const int last,
                               const int worn) const {
    for (int n = first; n <= last; ++n) {
        Show(Numbered(prefix, n), n == worn);
    }
}

void OutfitParts::ShowShoes(const int worn) const {
    for (int n = 1; n <= StoreCatalogue::kShoes; ++n) {
        Show(Numbered("sapato", n), n == worn);
        Show(Numbered("sapato", n) + "b", n == worn);
    }
}

void OutfitParts::ShowGender(const OutfitValues& outfit) const {
    using namespace StoreCatalogue;
    constexpr int kNone = -1;
    const int lastVariant = kBodyVariants - 1;
    if (outfit.genero == 0) {
        ShowNumbered("M_camisa", 1, kMaleShirts, kNone);
        ShowNumbered("M_calca", 1, kMaleTrousers, kNone);
        ShowNumbered("corpoM", 0, lastVariant, kNone);
        ShowNumbered("cabecaM", 0, lastVariant, kNone);
        ShowNumbered("calca", 1, kFemaleTrousers, outfit.calcaF);
        // A number beyond the shirts the model carries shows no shirt.
        ShowNumbered("camisa", 1, kFemaleShirts, outfit.camisaF);
        ShowNumbered("corpoF", 0, lastVariant, outfit.escolhaF);
        ShowNumbered("cabecaF", 0, lastVariant, outfit.escolhaF);
    } else if (outfit.genero == 1) {
        ShowNumbered("camisa", 1, kFemaleShirts, kNone);
        ShowNumbered("calca", 1, kFemaleTrousers, kNone);
        ShowNumbered("corpoF", 0, lastVariant, kNone);
        ShowNumbered("cabecaF", 0, lastVariant, kNone);
        ShowNumbered("M_camisa", 1, kMaleShirts, outfit.camisaM);
        ShowNumbered("M_calca", 1, kMaleTrousers, outfit.calcaM);
        ShowNumbered("corpoM", 0, lastVariant, outfit.escolhaM);
        ShowNumbered("cabecaM", 0, lastVariant, outfit.escolhaM);
    }
}

void OutfitParts::DressMannequin(const OutfitValues& outfit) const {
    using namespace StoreCatalogue;
    ShowNumbered("mask", 1, kMasks, outfit.mask);
    ShowNumbered("hat", 1, kHats, outfit.hat);
    ShowShoes(outfit.sapato);
    ShowNumbered("cabelo", 1, kHair, outfit.cabelo);
    ShowGender(outfit);
}

void OutfitParts::DressMatch(const OutfitValues& outfit, const bool keepArmour) const {
    using namespace StoreCatalogue;
    if (!keepArmour) {
        ShowNumbered("hat", 1, kHelmets, outfit.helmet);
        ShowNumbered("colete", 1, kVests, outfit.colete);
        ShowNumbered("mochila", 1, kBackpacks, outfit.mochila);
    }
    ShowNumbered("mask", 1, kMasks, outfit.mask);
    ShowShoes(outfit.sapato);
    ShowNumbered("cabelo", 1, kHair, outfit.helmet != 0 ? -1 : outfit.cabelo);
    ShowGender(outfit);
}
