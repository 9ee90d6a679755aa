/*
 * One long test walks a player through the real menu by object paths: open the mailbox, read both
 * mails, visit the store and return. It follows the bonus coins through the texts of the menu and
 * the store scene and the saved balance, which must all agree. The steps build on one another, so
 * a failed click or scene change ends the test.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/StoreKeys.h"
#include "lobby/LobbyFixture.h"
#include "store/recursos.h"

namespace {

using MenuMailboxTest = LobbyNetTest;

TEST_F(MenuMailboxTest, APlayerReadsTheMailTakesTheBonusAndTakesTheCoinsToTheStoreAndBack) {
    MenuDevice& phone = AddDevice("phone");
    ASSERT_EQ(phone.NameAndAccept("Shopper"), "");
    ASSERT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
    Ticks(2);
    ASSERT_TRUE(phone.Shown("Canvas/MainMenu"));
    EXPECT_EQ(phone.TextOf("Canvas/MainMenu/Coins/Balance"), "0");
    EXPECT_TRUE(phone.Shown("Canvas/MainMenu/Mail/NewMail"));

    ASSERT_EQ(phone.Click("Canvas/MainMenu/Mail"), "");
    Tick();
    EXPECT_TRUE(phone.Shown("Canvas/Mailbox/List/emailwelcome"));
    EXPECT_TRUE(phone.Shown("Canvas/Mailbox/List/emailbonus"));
    EXPECT_FALSE(phone.Shown("Canvas/Mailbox/List/emailping"));
    EXPECT_FALSE(phone.Shown("Canvas/Mailbox/message"));

    ASSERT_EQ(phone.Click("Canvas/Mailbox/List/emailbonus"), "");
    EXPECT_TRUE(phone.Shown("Canvas/Mailbox/telapremiodiario"));
    // The bonus is random, so the amount is read from the live component and every later balance
    // is compared with it. It is the whole balance, because the player started with 0 coins.
    const int bonus = phone.With([] { return sky::GameObject::FindObjectOfType<recursos>()->bonus; });
    EXPECT_EQ(phone.TextOf("Canvas/Mailbox/telapremiodiario/BONUSTX"), "+ " + std::to_string(bonus));
    // The coins arrive a moment after the mail is read, so the menu's balance is checked only
    // after these ticks.
    Ticks(12);
    EXPECT_EQ(phone.TextOf("Canvas/MainMenu/Coins/Balance"), std::to_string(bonus));
    ASSERT_EQ(phone.Click("Canvas/Mailbox/telapremiodiario/Close"), "");
    ASSERT_EQ(phone.Click("Canvas/Mailbox/List/emailwelcome"), "");
    EXPECT_TRUE(phone.Shown("Canvas/Mailbox/telawelcome"));
    ASSERT_EQ(phone.Click("Canvas/Mailbox/telawelcome/Close"), "");
    // With both mails read, the notice and the vanished mark need a few ticks to follow.
    Ticks(2);
    EXPECT_TRUE(phone.Shown("Canvas/Mailbox/message"));
    EXPECT_FALSE(phone.Shown("Canvas/MainMenu/Mail/NewMail"));
    ASSERT_EQ(phone.Click("Canvas/Mailbox/Close"), "");

    ASSERT_EQ(phone.Click("Canvas/MainMenu/Store"), "");
    // The store is a separate scene, so the balance found there has to come from saved data and
    // not from the menu's objects.
    ASSERT_TRUE(TickUntil([&] { return phone.scene() == "loja"; }, 10));
    Ticks(2);
    EXPECT_EQ(phone.TextOf("Canvas/TopBar/Coins/Balance"), std::to_string(bonus));
    ASSERT_EQ(phone.Click("Canvas/TopBar/Back"), "");
    ASSERT_TRUE(TickUntil([&] { return phone.scene() == "MainMenu"; }, 10));
    // The scene name can change before its main menu is visible, so the two are awaited
    // separately.
    ASSERT_TRUE(TickUntil([&] { return phone.Shown("Canvas/MainMenu"); }));
    EXPECT_EQ(phone.With([] { return StoreKeys::Read(StoreKeys::moeda); }), bonus) << "store";
    EXPECT_EQ(phone.TextOf("Canvas/MainMenu/Coins/Balance"), std::to_string(bonus));
    // Back from the store the same day: no new bonus.
    EXPECT_FALSE(phone.Shown("Canvas/MainMenu/Mail/NewMail"));
}

}  // namespace
