#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "store/CartValues.h"

// The store's price labels, cart and purchase. Trying on an unowned item puts it in the cart (one
// item per kind); buying charges the cart's total in coins and marks its items owned; leaving takes
// off what was tried and not bought. There is one in the store scene: it is the shared instance.
class StoreValueAssigner : public sky::Behaviour {
public:
    static constexpr const char* kNotEnoughCoins = "Not enough Coins";
    static constexpr const char* kConfirmBuy = "Do you want to Buy?";

    // The store's instance; null outside the store.
    static StoreValueAssigner* instance();
    static constexpr const char* CoinPrefname = "#moeda$";

    std::vector<CartValues> CurrentAddedItems;

    // Each kind's buttons in catalogue order, and their prices in the same order. An owned item's
    // price becomes 0. A button with no price is not for sale.
    std::vector<sky::Ref<sky::Button>> Hatbtns, Maskbtns, Mshirtbtns, Fshirtbtns, Mpentbtns, Fpentbtns,
        Shoesbtns, Gunbtns;
    std::vector<int> hatvalues, maskvalues, Mshirtvalues, Fshirtvalues, Mpentvalues, Fpentvalues, Shoesvalues,
        Gunvalues;
    // Price labels: the first text under each button, found at creation.
    std::vector<sky::Ref<sky::Text>> Hattxt, Masktxt, Mshirttxt, Fshirttxt, Mpenttxt, Fpenttxt, Shoestxt,
        Guntxt;

    sky::Ref<sky::Text> ItemsinCart, ItemsinCart2;
    sky::Ref<sky::Text> CurrentCartSum, CurrentCartSum2;
    sky::Ref<sky::Text> TotalCoins, TotalCoins2;
    sky::Ref<sky::GameObject> Popup;
    sky::Ref<sky::Text> PopUptext;
    sky::Ref<sky::GameObject> YesBtn, NoBtn, OkBtn;

    StoreValueAssigner();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddinCart(int type, int val, int ind);
    void RemoveinCart();
    void UpdateCart();
    void UpdateTextValues();
    void OnBuyBtnClick();
    void OnPopupYesBtnClick();
    void CheckBeforeExit();

    // The price of item `index` of a kind (0 once owned); -1 when it has no price and is not for sale.
    int Price(BuyType type, int index) const;
    bool ForSale(BuyType type, int index) const { return Price(type, index) >= 0; }
    int CartTotal() const;

    std::string TypeName() const override { return "StoreValueAssigner"; }
    void WriteState(nlohmann::json& out) const override;

private:
    struct Row {
        std::vector<sky::Ref<sky::Button>>& buttons;
        std::vector<int>& prices;
        std::vector<sky::Ref<sky::Text>>& labels;
    };
    Row RowOf(BuyType type);
    const std::vector<int>& PricesOf(BuyType type) const;
    void FindLabels();
    void ShowPopup(bool canPay);
};
