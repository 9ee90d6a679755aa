/*
 * Runs the store's prices, cart and purchase over parallel lists in which a button, its price and
 * its label share one index. Awake publishes the instance, finds the labels and fills them;
 * AddinCart and RemoveinCart change the cart and refresh its display. A purchase goes from
 * OnBuyBtnClick, which compares the coins with the total, through the popup to OnPopupYesBtnClick,
 * which charges, records ownership and empties the cart. Ownership is kept in the persistent store
 * under a key per item, and both the prices and CheckBeforeExit read it from there.
 */
#include "store/StoreValueAssigner.h"

#include <algorithm>
#include <numeric>

#include <nlohmann/json.hpp>

#include "core/SceneRefs.h"
#include "core/StoreKeys.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/Store.h"
#include "store/StoreCatalogue.h"

namespace {

using scene_refs::SetText;
using scene_refs::Show;

// Kept in a slot of the App, so the shared instance belongs to the current App and not to the
// process.
struct StoreStatics {
    sky::Ref<StoreValueAssigner> instance;
};

bool Owned(const BuyType type, const int index) {
    return sky::Store::GetInt(StoreKeys::BoughtItemKey(type, index)) == 1;
}

}  // namespace

StoreValueAssigner* StoreValueAssigner::instance() {
    return sky::App::Current().Slot<StoreStatics>().instance.get();
}

StoreValueAssigner::StoreValueAssigner() {
    RegisterOperation("RemoveinCart", &StoreValueAssigner::RemoveinCart);
    RegisterOperation("OnBuyBtnClick", &StoreValueAssigner::OnBuyBtnClick);
    RegisterOperation("OnPopupYesBtnClick", &StoreValueAssigner::OnPopupYesBtnClick);
    RegisterOperation("CheckBeforeExit", &StoreValueAssigner::CheckBeforeExit);
}

void StoreValueAssigner::Awake() {
    app().Slot<StoreStatics>().instance = *this;
    // Labels first: UpdateTextValues writes to the labels that FindLabels collects.
    FindLabels();
    UpdateTextValues();
}

void StoreValueAssigner::Start() {
    const std::string coins = std::to_string(StoreKeys::Read(StoreKeys::moeda));
    SetText(TotalCoins, coins);
    SetText(TotalCoins2, coins);
}

void StoreValueAssigner::OnDestroy() {
    StoreStatics& statics = app().Slot<StoreStatics>();
    // Another instance may have taken the slot in its own Awake; destroying this one must not
    // clear it.
    if (statics.instance.get() == this) {
        statics.instance = nullptr;
    }
}

// The Row holds references to the members, so writes through it change the component's own lists:
// FindLabels stores labels this way and UpdateTextValues zeroes prices.
StoreValueAssigner::Row StoreValueAssigner::RowOf(const BuyType type) {
    switch (type) {
        case BuyType::hat:
            return {Hatbtns, hatvalues, Hattxt};
        case BuyType::mask:
            return {Maskbtns, maskvalues, Masktxt};
        case BuyType::mshirt:
            return {Mshirtbtns, Mshirtvalues, Mshirttxt};
        case BuyType::fshirt:
            return {Fshirtbtns, Fshirtvalues, Fshirttxt};
        case BuyType::mpent:
            return {Mpentbtns, Mpentvalues, Mpenttxt};
        case BuyType::fpent:
            return {Fpentbtns, Fpentvalues, Fpenttxt};
        case BuyType::shoes:
            break;
    }
    return {Shoesbtns, Shoesvalues, Shoestxt};
}

const std::vector<int>& StoreValueAssigner::PricesOf(const BuyType type) const {
    switch (type) {
        case BuyType::hat:
            return hatvalues;
        case BuyType::mask:
            return maskvalues;
        case BuyType::mshirt:
            return Mshirtvalues;
        case BuyType::fshirt:
            return Fshirtvalues;
        case BuyType::mpent:
            return Mpentvalues;
        case BuyType::fpent:
            return Fpentvalues;
        case BuyType::shoes:
            break;
    }
    return Shoesvalues;
}

// The range is tested before ownership, so an item past the end of the list gives -1 even if it is
// recorded as owned. With prices {100, 250}, index 1 gives 250, or 0 once owned, and index 2 gives
// -1.
int StoreValueAssigner::Price(const BuyType type, const int index) const {
    const std::vector<int>& prices = PricesOf(type);
    if (index < 0 || index >= static_cast<int>(prices.size())) {
        return -1;
    }
    return Owned(type, index) ? 0 : prices[static_cast<std::size_t>(index)];
}

// Sums the values recorded when the items were added, not the current price lists; an empty cart
// gives 0.
int StoreValueAssigner::CartTotal() const {
    return std::accumulate(CurrentAddedItems.begin(), CurrentAddedItems.end(), 0,
                           [](const int sum, const CartValues& entry) { return sum + entry.CurrentValue; });
}

void StoreValueAssigner::FindLabels() {
    const auto find = [](const std::vector<sky::Ref<sky::Button>>& buttons) {
        std::vector<sky::Ref<sky::Text>> labels;
        for (const sky::Ref<sky::Button>& button : buttons) {
            // An unassigned button still gets a null label, which keeps labels and buttons on the
            // same index.
            labels.emplace_back(button ? button->gameObject().GetComponentInChildren<sky::Text>(true)
                                       : nullptr);
        }
        return labels;
    };
    for (const BuyType type : StoreCatalogue::kSoldKinds) {
        Row row = RowOf(type);
        row.labels = find(row.buttons);
    }
    Guntxt = find(Gunbtns);
}

void StoreValueAssigner::UpdateTextValues() {
    for (const BuyType type : StoreCatalogue::kSoldKinds) {
        Row row = RowOf(type);
        for (std::size_t i = 0; i < row.buttons.size(); ++i) {
            const int index = static_cast<int>(i);
            const bool priced = i < row.prices.size();
            if (priced && Owned(type, index)) {
                // Overwrites the list itself, so the original price is no longer held by this
                // component.
                row.prices[i] = 0;
            }
            if (i < row.labels.size()) {
                SetText(row.labels[i], priced ? std::to_string(row.prices[i]) : std::string("-"));
            }
            // An item without a price cannot be tried on or bought.
            if (row.buttons[i] && !priced) {
                row.buttons[i]->SetInteractable(false);
            }
        }
    }
    // Weapons are not among the sold kinds, so their labels show the plain price with no look at
    // ownership.
    for (std::size_t i = 0; i < Guntxt.size(); ++i) {
        SetText(Guntxt[i], i < Gunvalues.size() ? std::to_string(Gunvalues[i]) : std::string("-"));
    }
}

// A new item of a kind already in the cart replaces the old one in place. A `val` of 0, the price
// of an owned item, removes the kind's entry, since there is nothing left to pay. A hat at 100
// followed by a hat at 250 leaves one entry of 250; an owned hat after that takes it out.
void StoreValueAssigner::AddinCart(const int type, const int val, const int ind) {
    if (!StoreCatalogue::IsValidKind(type)) {
        return;
    }
    const BuyType kind = static_cast<BuyType>(type);
    const auto found = std::find_if(CurrentAddedItems.begin(), CurrentAddedItems.end(),
                                    [kind](const CartValues& entry) { return entry.CurrentType == kind; });
    if (found != CurrentAddedItems.end()) {
        if (val != 0) {
            found->CurrentIndex = ind;
            found->CurrentValue = val;
        } else {
            CurrentAddedItems.erase(found);
        }
    } else if (val != 0) {
        CurrentAddedItems.emplace_back(kind, ind, val);
    } else {
        return;
    }
    UpdateCart();
}

void StoreValueAssigner::RemoveinCart() {
    CurrentAddedItems.clear();
    UpdateCart();
}

void StoreValueAssigner::UpdateCart() {
    const std::string count = std::to_string(CurrentAddedItems.size());
    const std::string total = std::to_string(CartTotal());
    const std::string coins = std::to_string(StoreKeys::Read(StoreKeys::moeda));
    SetText(ItemsinCart, count);
    SetText(ItemsinCart2, count);
    SetText(TotalCoins, coins);
    SetText(TotalCoins2, coins);
    SetText(CurrentCartSum, total);
    SetText(CurrentCartSum2, total);
}

// The two layouts exclude each other: Yes and No to confirm, OK alone when the coins fall short.
void StoreValueAssigner::ShowPopup(const bool canPay) {
    SetText(PopUptext, canPay ? kConfirmBuy : kNotEnoughCoins);
    Show(YesBtn, canPay);
    Show(NoBtn, canPay);
    Show(OkBtn, !canPay);
    Show(Popup, true);
}

void StoreValueAssigner::OnBuyBtnClick() {
    // An exact match is enough: 300 coins pay for a total of 300.
    ShowPopup(StoreKeys::Read(StoreKeys::moeda) >= CartTotal());
}

void StoreValueAssigner::OnPopupYesBtnClick() {
    // The balance is checked again: it may have changed since the window opened.
    const int total = CartTotal();
    const int balance = StoreKeys::Read(StoreKeys::moeda);
    if (balance < total) {
        // Nothing has been written yet, so the coins and the cart are unchanged and the window
        // switches to the refusal.
        ShowPopup(false);
        return;
    }
    // The charge and the ownership are saved in one commit: a purchase cut short by a crash leaves
    // either both or neither.
    StoreKeys::Write(StoreKeys::moeda, balance - total);
    // With 500 coins and items at 200 and 150, the balance is now 150. Ownership is set before
    // Flush so that it goes into the same commit.
    for (const CartValues& entry : CurrentAddedItems) {
        sky::Store::SetInt(StoreKeys::BoughtItemKey(entry.CurrentType, entry.CurrentIndex), 1);
    }
    try {
        sky::Store::Flush();
    } catch (const sky::StoreError& error) {
        // Still in memory and pending as one change: the App saves it with its next commit.
        sky::Debug::LogWarning(std::string("The purchase is not saved yet: ") + error.what());
    }
    // Has to follow the ownership writes above, which turn the bought items' prices and labels to
    // 0.
    UpdateTextValues();
    CurrentAddedItems.clear();
    UpdateCart();
    Show(Popup, false);
}

// Stores 0, nothing worn, for each kind whose cart item is not owned: a hat tried on and left
// unpaid is taken off, while a kind absent from the cart keeps its stored outfit. The cart itself
// is not cleared.
void StoreValueAssigner::CheckBeforeExit() {
    for (const CartValues& entry : CurrentAddedItems) {
        if (!Owned(entry.CurrentType, entry.CurrentIndex)) {
            StoreKeys::Write(StoreCatalogue::OutfitKey(entry.CurrentType), 0);
        }
    }
}

// Writes the kind by name rather than by number; an empty cart gives an empty array, so the "cart"
// field is present either way.
void StoreValueAssigner::WriteState(nlohmann::json& out) const {
    nlohmann::json cart = nlohmann::json::array();
    for (const CartValues& entry : CurrentAddedItems) {
        cart.push_back({{"type", StoreKeys::BuyTypeName(entry.CurrentType)},
                        {"index", entry.CurrentIndex},
                        {"value", entry.CurrentValue}});
    }
    out["cart"] = cart;
}
