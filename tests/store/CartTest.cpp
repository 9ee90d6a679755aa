/*
 * These tests drive the store screen through its button handlers and check three things together:
 * the cart, the popup and the saved integers. Prices go into the cart's tables before the store
 * opens, then a press tries an item on at once and puts it in the cart if it has a price to pay.
 * Buying takes two steps, the buy button for the question and the Yes button for the charge.
 * Leaving the store takes off what was tried but not paid for. Item indexes count from 0, while
 * the worn value saved for an item is its index plus one.
 */
#include <gtest/gtest.h>

#include "core/StoreKeys.h"
#include "platform/engine/Store.h"
#include "store/CartFixture.h"
#include "store/StoreFixture.h"

namespace {

// Ownership is an integer saved under a key made from type and zero-based index. Only the value 1
// counts as owned, so a key that was never written must not read as 1.
bool IsOwned(const BuyType type, const int index) {
    return sky::Store::GetInt(StoreKeys::BoughtItemKey(type, index)) == 1;
}

class CartTest : public ::testing::Test {
protected:
    // The tables have to be filled before Open, as the tests open the store only after this
    // constructor has run. The position in a table is the button index, so hat index 4 costs 80
    // and hat index 5, at 0, is the free hat that one test relies on.
    CartTest() {
        store.cart->hatvalues = {30, 50, 40, 20, 80, 0};
        store.cart->maskvalues = {25, 25, 25, 25, 25, 25};
        store.cart->Mshirtvalues = {60, 60, 60, 60, 60, 60};
        store.cart->Fshirtvalues = {60, 70, 80, 90, 100, 110};
        store.cart->Mpentvalues = {50, 50, 50};
        store.cart->Fpentvalues = {50, 55, 60, 65, 70, 75};
        store.cart->Shoesvalues = {15, 15, 15, 15, 15, 15};
    }

    StoreDevice phone;
    CartFixture store;
};

TEST_F(CartTest, ACartTooDearSaysNotEnoughCoinsUntilTheDearItemGoesThenTheBuyChargesAndOwns) {
    StoreKeys::Write(StoreKeys::moeda, 100);
    // The third mask is owned from the start, so pressing it later costs nothing and can push a
    // priced mask out of the cart.
    sky::Store::SetInt(StoreKeys::BoughtItemKey(BuyType::mask, 2), 1);
    store.Open();
    phone.Frames(1);
    store.Press(BuyType::fshirt, 0);  // 60
    store.Press(BuyType::mask, 0);    // 25
    store.Press(BuyType::fpent, 0);   // 50
    ASSERT_EQ(store.cart->CurrentAddedItems.size(), 3u);
    // The cart stands at 60 + 25 + 50 = 135 against 100 coins, so the popup offers only OK and no
    // question to confirm.
    store.cart->OnBuyBtnClick();
    EXPECT_TRUE(store.PopupShown());
    EXPECT_EQ(store.PopupText(), "Not enough Coins");
    EXPECT_FALSE(store.Shown(store.cart->YesBtn));
    EXPECT_FALSE(store.Shown(store.cart->NoBtn));
    EXPECT_TRUE(store.Shown(store.cart->OkBtn));

    // The owned mask takes the mask out of the cart and is worn.
    store.Press(BuyType::mask, 2);
    // Index 2 is saved as 3, which leaves 0 free to mean that nothing is worn.
    EXPECT_EQ(StoreKeys::Read(StoreKeys::mask), 3);
    // Trousers off by trying the free pair.
    store.cart->AddinCart(static_cast<int>(BuyType::fpent), 0, 0);
    // Only the shirt at 60 is left, which 100 coins cover, so the same buy button now asks the
    // question.
    ASSERT_EQ(store.cart->CurrentAddedItems.size(), 1u);
    store.cart->OnBuyBtnClick();
    EXPECT_EQ(store.PopupText(), "Do you want to Buy?");
    EXPECT_TRUE(store.Shown(store.cart->YesBtn));
    EXPECT_FALSE(store.Shown(store.cart->OkBtn));
    store.cart->OnPopupYesBtnClick();
    // The charge is the sum of what is still in the cart: 100 - 60 = 40. The trousers dropped
    // earlier are neither paid for nor owned.
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 40);
    EXPECT_TRUE(IsOwned(BuyType::fshirt, 0));
    EXPECT_FALSE(IsOwned(BuyType::fpent, 0));
    // A bought item's price label turns to 0, while the shirt beside it keeps its own price of 70.
    EXPECT_EQ(store.Label(BuyType::fshirt, 0), "0");
    EXPECT_EQ(store.Label(BuyType::fshirt, 1), "70");
    EXPECT_TRUE(store.cart->CurrentAddedItems.empty());
    EXPECT_FALSE(store.PopupShown());
    EXPECT_EQ(store.cart->TotalCoins->text(), "40");
}

TEST_F(CartTest, TooFewCoinsChangesNothingEvenWhenYesIsPressedAnyway) {
    StoreKeys::Write(StoreKeys::moeda, 70);
    store.Open();
    phone.Frames(1);
    store.Press(BuyType::hat, 4);  // 80
    store.cart->OnBuyBtnClick();
    EXPECT_EQ(store.PopupText(), "Not enough Coins");
    // The handler is called directly although the popup refused the purchase, which shows that Yes
    // does its own balance check and does not rely on its button being hidden.
    store.cart->OnPopupYesBtnClick();
    EXPECT_EQ(store.PopupText(), "Not enough Coins");
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 70);
    EXPECT_FALSE(IsOwned(BuyType::hat, 4));
    EXPECT_EQ(store.cart->CurrentAddedItems.size(), 1u);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 5) << "still worn while tried on";
    // Leaving reverts the trial: the hat goes from 5 back to 0, since the purchase never went
    // through.
    store.shop->sair();
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 0);
}

TEST_F(CartTest, TheBalanceIsCheckedAgainWhenYesIsPressed) {
    StoreKeys::Write(StoreKeys::moeda, 100);
    store.Open();
    phone.Frames(1);
    store.Press(BuyType::hat, 4);  // 80
    store.cart->OnBuyBtnClick();
    EXPECT_EQ(store.PopupText(), "Do you want to Buy?");
    // The coins drop between the question and the answer. The hat at 80 was affordable with 100
    // but not with 50, so a result remembered from the first check would give a wrong sale.
    StoreKeys::Write(StoreKeys::moeda, 50);
    store.cart->OnPopupYesBtnClick();
    EXPECT_EQ(store.PopupText(), "Not enough Coins");
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 50);
    EXPECT_FALSE(IsOwned(BuyType::hat, 4));
}

TEST_F(CartTest, ASecondHatReplacesTheFirstInTheCartAndIsTheOneBought) {
    StoreKeys::Write(StoreKeys::moeda, 200);
    store.Open();
    phone.Frames(1);
    store.Press(BuyType::hat, 1);  // hat 2 at 50
    store.Press(BuyType::hat, 4);  // hat 5 at 80
    // The cart holds one entry per type here: the second hat overwrites the first and the sum is
    // 80, not 50 + 80 = 130. The balance later falls from 200 to 120 to match.
    ASSERT_EQ(store.cart->CurrentAddedItems.size(), 1u);
    EXPECT_EQ(store.cart->CurrentAddedItems[0].CurrentIndex, 4);
    EXPECT_EQ(store.cart->CurrentAddedItems[0].CurrentValue, 80);
    EXPECT_EQ(store.cart->CurrentCartSum->text(), "80");
    store.cart->OnBuyBtnClick();
    store.cart->OnPopupYesBtnClick();
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 120);
    EXPECT_TRUE(IsOwned(BuyType::hat, 4));
    EXPECT_FALSE(IsOwned(BuyType::hat, 1));
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 5);
}

TEST_F(CartTest, LeavingTakesOffWhatWasTriedAndNotBoughtAndKeepsWhatWasBought) {
    StoreKeys::Write(StoreKeys::moeda, 500);
    store.Open();
    phone.Frames(1);
    store.Press(BuyType::mshirt, 2);
    store.Press(BuyType::shoes, 1);
    store.cart->OnBuyBtnClick();
    store.cart->OnPopupYesBtnClick();
    // These two are tried on after the purchase, so leaving has to tell them apart from the male
    // shirt and the shoes that were just paid for.
    store.Press(BuyType::fshirt, 3);
    store.Press(BuyType::mask, 5);
    store.shop->sair();
    // Bought index 2 stays worn as 3 and bought index 1 as 2, while the female shirt and the mask
    // fall back to 0.
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_M_camisa), 3);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::sapato), 2);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_camisa), 0);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::mask), 0);
}

TEST_F(CartTest, AFreeItemNeverEntersTheCartIsNeverOwnedAndStaysOn) {
    StoreKeys::Write(StoreKeys::moeda, 10);
    store.Open();
    phone.Frames(1);
    store.Press(BuyType::hat, 5);  // price 0
    EXPECT_TRUE(store.cart->CurrentAddedItems.empty());
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 6);
    // With an empty cart the sum is 0, so the popup still asks its question, and Yes then charges
    // nothing and records no ownership.
    store.cart->OnBuyBtnClick();
    EXPECT_EQ(store.PopupText(), "Do you want to Buy?");
    store.cart->OnPopupYesBtnClick();
    EXPECT_FALSE(IsOwned(BuyType::hat, 5));
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 10);
    store.shop->sair();
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 6);
}

TEST_F(CartTest, AButtonWithoutAPriceIsNotForSale) {
    // The shorter table replaces the constructor's before Open, so the labels and the buttons are
    // built with prices for indexes 0 and 1 only.
    store.cart->Fpentvalues = {50, 55};
    StoreKeys::Write(StoreKeys::moeda, 500);
    store.Open();
    phone.Frames(1);
    EXPECT_EQ(store.Label(BuyType::fpent, 3), "-");
    EXPECT_FALSE(store.Buttons(BuyType::fpent)[3]->IsInteractable());
    // Calling the handler skips the disabled button, so the missing price has to stop the item
    // here as well: nothing is carted and nothing is worn.
    store.shop->F_calca(4);
    EXPECT_TRUE(store.cart->CurrentAddedItems.empty());
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_F_calca), 0);
    store.Press(BuyType::fpent, 1);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_F_calca), 2);
}

TEST_F(CartTest, FemaleShirtsBeyondTheSeventeenthAreNotSold) {
    StoreKeys::Write(StoreKeys::moeda, 500);
    store.Open();
    phone.Frames(1);
    for (const char* handler : {"camisa18", "camisa19", "camisa20"}) {
        // The handlers still exist and accept the message, so a button wired to them does not
        // fail; they just leave the cart and the worn shirt alone.
        EXPECT_TRUE(store.shop->ReceiveMessage(handler, {})) << handler;
    }
    EXPECT_TRUE(store.cart->CurrentAddedItems.empty());
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_camisa), 0);
    // This handler counts from 1, unlike Press: 5 is saved as 5, the shirt at index 4.
    store.shop->camisa(5);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_camisa), 5);
}

TEST_F(CartTest, HairIsFreeAndResetTakesEverythingOffWhileUndoKeepsTheAccessories) {
    StoreKeys::Write(StoreKeys::moeda, 500);
    store.Open();
    phone.Frames(1);
    store.shop->choose_cabelo(4);
    EXPECT_TRUE(store.cart->CurrentAddedItems.empty());
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 500);
    store.Press(BuyType::fshirt, 0);
    store.Press(BuyType::mpent, 1);
    store.Press(BuyType::hat, 0);
    store.Press(BuyType::shoes, 0);
    store.shop->undo1();
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_camisa), 0);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_M_calca), 0);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 1);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::sapato), 1);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::cabelo), 4);
    // Undo changes only what is worn. The shirt, trousers, hat and shoes all stay in the cart, so
    // a purchase after it would still include them.
    EXPECT_EQ(store.cart->CurrentAddedItems.size(), 4u);
    // The reset clears the cart as well as the worn values, including the hat, shoes and hair that
    // undo left on.
    store.shop->resetacamisa();
    EXPECT_TRUE(store.cart->CurrentAddedItems.empty());
    for (const StoreKeys::IntKey key :
         {StoreKeys::hat, StoreKeys::sapato, StoreKeys::cabelo, StoreKeys::mask}) {
        EXPECT_EQ(StoreKeys::Read(key), 0) << key.name;
    }
}

}  // namespace
