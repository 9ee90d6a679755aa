/*
 * Builds a store scene in code so that tests can press priced buttons and read the labels and
 * pop-up that result. The constructor assembles everything under an inactive root; a test then
 * sets its prices, calls Open() to wake the components, and only then uses Press(). Buttons() ties
 * each kind to its list in the cart, and Wire() ties each button to a handler on loja, so a click
 * runs the same path as in the store.
 */
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Text.h"
#include "store/StoreValueAssigner.h"
#include "store/loja.h"

// A store in code: the cart with rows of priced buttons (each with its price label), the pop-up, and
// the try-on handlers. Prices are given per kind; a row may hold more buttons than prices.
struct CartFixture {
    explicit CartFixture(int buttonsPerRow = 6) {
        root = &sky::GameObject::Create("Store");
        // Must come before the components are added: under an inactive root they stay asleep,
        // which leaves time to fill in the lists and prices they use on waking.
        root->SetActive(false);
        cart = &root->AddComponent<StoreValueAssigner>();
        shop = &root->AddComponent<loja>();
        for (const BuyType type : StoreCatalogue::kSoldKinds) {
            sky::GameObject& row = Child(*root, std::string(StoreKeys::BuyTypeName(type)) + "Row");
            // A row never exceeds what the catalogue shows for its kind: asked for 6 where 4 are
            // shown, it gets 4.
            const int count = std::min(buttonsPerRow, StoreCatalogue::ShownItems(type));
            for (int i = 0; i < count; ++i) {
                sky::GameObject& button = Child(row, "Item" + std::to_string(i + 1));
                // Handlers count from 1 and the lists from 0, so Press(BuyType::hat, 0) clicks
                // Item1 and calls choose_hat with 1.
                Wire(button.AddComponent<sky::Button>(), type, i + 1);
                Child(button, "Price").AddComponent<sky::Text>();
                Buttons(type).emplace_back(button.GetComponent<sky::Button>());
            }
        }
        cart->Popup = Child(*root, "Popup");
        cart->PopUptext = Child(*cart->Popup, "Text").AddComponent<sky::Text>();
        cart->YesBtn = Child(*cart->Popup, "Yes");
        cart->NoBtn = Child(*cart->Popup, "No");
        cart->OkBtn = Child(*cart->Popup, "Ok");
        cart->Popup->SetActive(false);
        cart->ItemsinCart = Child(*root, "Count").AddComponent<sky::Text>();
        cart->CurrentCartSum = Child(*root, "Sum").AddComponent<sky::Text>();
        cart->TotalCoins = Child(*root, "Coins").AddComponent<sky::Text>();
    }

    // Wakes the store with these prices (the scene sets them before it starts).
    void Open() { root->SetActive(true); }

    // Item n of a kind calls its own handler, as the store scene's buttons do.
    void Wire(sky::Button& button, const BuyType type, const int number) {
        const std::string n = std::to_string(number);
        switch (type) {
            case BuyType::hat:
                return button.onClick().AddPersistentCall(*shop, "choose_hat", number);
            case BuyType::mask:
                return button.onClick().AddPersistentCall(*shop, "choose_mask", number);
            case BuyType::shoes:
                return button.onClick().AddPersistentCall(*shop, "choose_sapato", number);
            case BuyType::fshirt:
                return button.onClick().AddPersistentCall(*shop, "camisa" + n);
            case BuyType::fpent:
                return button.onClick().AddPersistentCall(*shop, "F_calca" + n);
            case BuyType::mshirt:
                return button.onClick().AddPersistentCall(*shop, "M_camisa" + n);
            case BuyType::mpent:
                return button.onClick().AddPersistentCall(*shop, "M_calca" + n);
        }
    }

    static sky::GameObject& Child(sky::GameObject& parent, const std::string& name) {
        sky::GameObject& object = sky::GameObject::Create(name);
        object.transform().SetParent(&parent.transform(), false);
        return object;
    }

    // Returns the cart's own list, not a copy, because the constructor fills it through this
    // reference. Shoes leave the switch and use the final return, which gives every path a value.
    std::vector<sky::Ref<sky::Button>>& Buttons(const BuyType type) {
        switch (type) {
            case BuyType::hat:
                return cart->Hatbtns;
            case BuyType::mask:
                return cart->Maskbtns;
            case BuyType::mshirt:
                return cart->Mshirtbtns;
            case BuyType::fshirt:
                return cart->Fshirtbtns;
            case BuyType::mpent:
                return cart->Mpentbtns;
            case BuyType::fpent:
                return cart->Fpentbtns;
            case BuyType::shoes:
                break;
        }
        return cart->Shoesbtns;
    }

    // Presses button `index` of a kind's row as the player does.
    void Press(const BuyType type, const int index) {
        // The index is not checked. It must be below the number of buttons in the row, which can
        // be smaller than buttonsPerRow.
        Buttons(type)[static_cast<std::size_t>(index)]->Click();
    }

    std::string Label(const BuyType type, const int index) {
        // Finds the text through the button's children, where the constructor put "Price".
        return Buttons(type)[static_cast<std::size_t>(index)]
            ->gameObject()
            .GetComponentInChildren<sky::Text>()
            ->text();
    }
    std::string PopupText() const { return cart->PopUptext->text(); }
    // Reads the pop-up's own flag, not whether its parents are active, so it is meaningful even
    // before Open().
    bool PopupShown() const { return cart->Popup->activeSelf(); }
    bool Shown(const sky::Ref<sky::GameObject>& object) const { return object->activeSelf(); }

    // All three are set in the constructor and point into the scene; the fixture does not delete
    // them.
    sky::GameObject* root = nullptr;
    StoreValueAssigner* cart = nullptr;
    loja* shop = nullptr;
};
