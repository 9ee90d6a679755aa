/*
 * Plays through the store scene as a player would, by clicking interface paths, and checks the
 * outcome in the stored keys, the cart, the mannequins and the texts on screen. StoreScene
 * supplies the device and the helpers: a test writes the keys it needs, calls Open, then uses
 * Click and reads back with Shown, TextOf, Wears or cart. Keys that should affect how the store
 * opens are written before Open, and a frame is usually run after a click so that the scene can
 * follow. The tests cover trying on, buying, refusal, the tabs, the welcome banner and the
 * starting gender.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "charkit/SoundNames.h"
#include "content/ContentRegistry.h"
#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/Store.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiScriptSteps.h"
#include "store/StoreFixture.h"
#include "store/StoreValueAssigner.h"
#include "store/controleloja.h"
#include "store/loja.h"

namespace {

const std::string kPanel = "Canvas/ItemPanel/";
const std::string kClothes = kPanel + "telaskin/";

// A phone with the game's content, opened in the store.
class StoreScene : public ::testing::Test {
protected:
    StoreScene() {
        content::RegisterAll(phone.app);
        // Click runs a scripted interface step, so the steps are registered before the first test
        // body uses one.
        sky::RegisterUiScriptSteps();
    }

    void Open() {
        phone.app.scenes().LoadSceneNow("loja");
        phone.Frames(2);
    }
    std::string Click(const std::string& path) {
        // An empty string means the click succeeded, which is why the tests compare the result
        // with "". Where a failed click would make the rest pointless they use ASSERT_EQ.
        return sky::RunUiStep(phone.app, {{"do", "click"}, {"path", path}});
    }
    sky::GameObject* Find(const std::string& path) { return sky::ScriptRunner::FindObject(phone.app, path); }
    // True needs the object and all its parents to be active. A path that finds nothing also gives
    // false, so a false result alone does not prove that the object exists.
    bool Shown(const std::string& path) {
        const sky::GameObject* object = Find(path);
        return object != nullptr && object->activeInHierarchy();
    }
    std::string TextOf(const std::string& path) {
        const sky::GameObject* object = Find(path);
        const sky::Text* text = object == nullptr ? nullptr : object->GetComponent<sky::Text>();
        // A missing object or text yields a message with its path, so the comparison fails
        // readably instead of following a null pointer.
        return text == nullptr ? "<no text at " + path + ">" : text->text();
    }
    // The instance is dereferenced without a check, so the store scene must be open.
    StoreValueAssigner& cart() { return *StoreValueAssigner::instance(); }
    // The mannequin on show wears the item.
    bool Wears(const char* mannequin, const std::string& item) {
        const sky::GameObject* object =
            Find(std::string("bonecos/") + mannequin)->GetComponent<controleloja>()->parts().Item(item);
        return object != nullptr && object->activeInHierarchy();
    }

    StoreDevice phone;
};

// One try-on: the buttons pressed on the way, the key it writes and the item the mannequin then wears;
// `kind` < 0 for what is free and never enters the cart.
struct TryOn {
    std::vector<std::string> clicks;
    StoreKeys::IntKey key;
    // The stored number counts from 1, while the cart and the price list count from 0: Item3
    // writes 3 and is cart index 2.
    int value;
    int kind;
    const char* mannequin;
    std::string item;
};

TEST_F(StoreScene, EachTryOnButtonWearsItsItemOnTheMannequinAndPutsItInTheCart) {
    const std::string clothes = kClothes;
    const std::string face = kPanel + "telafaceshape/";
    // The male rows start with GeneroM on the Face tab, because each row begins with genero 0, and
    // those for clothes then go back through the Clothes tab.
    const TryOn table[] = {
        {{clothes + "Painel_Camisa_Geral/Painel_F_Camisa/Grid/Item3"},
         StoreKeys::valor_camisa,
         3,
         3,
         "mulher1",
         "camisa3"},
        {{clothes + "Painel_Camisa_Geral/Painel_F_Camisa/Grid/Item17"},
         StoreKeys::valor_camisa,
         17,
         3,
         "mulher1",
         "camisa17"},
        {{clothes + "CategoryTROUSERS", clothes + "Painel_calca_Geral/Painel_F_Calca/Grid/Item5"},
         StoreKeys::valor_F_calca,
         5,
         5,
         "mulher1",
         "calca5"},
        {{clothes + "CategorySHOES", clothes + "Painel_Sapatos/Grid/Item14"},
         StoreKeys::sapato,
         14,
         6,
         "mulher1",
         "sapato14b"},
        {{clothes + "CategoryHATS", clothes + "Painel_Chapeu/Grid/Item10"},
         StoreKeys::hat,
         10,
         0,
         "mulher1",
         "hat10"},
        {{clothes + "CategoryMASKS", clothes + "Painel_Mascaras/Grid/Item2"},
         StoreKeys::mask,
         2,
         1,
         "mulher1",
         "mask2"},
        {{"Canvas/Tabs/Face", face + "Hair/Hair4"}, StoreKeys::cabelo, 4, -1, "mulher1", "cabelo4"},
        {{"Canvas/Tabs/Face", face + "te_mulher3/Skin2"}, StoreKeys::escolhaF, 2, -1, "mulher1", "cabecaF2"},
        {{"Canvas/Tabs/Face", face + "GeneroM", face + "te_homem3/Skin5"},
         StoreKeys::escolhaM,
         5,
         -1,
         "homem1",
         "corpoM5"},
        {{"Canvas/Tabs/Face", face + "GeneroM", "Canvas/Tabs/Clothes", clothes + "CategorySHIRTS",
          clothes + "Painel_Camisa_Geral/Painel_M_Camisa/Grid/Item18"},
         StoreKeys::valor_M_camisa,
         18,
         2,
         "homem1",
         "M_camisa18"},
        {{"Canvas/Tabs/Face", face + "GeneroM", "Canvas/Tabs/Clothes", clothes + "CategoryTROUSERS",
          clothes + "Painel_calca_Geral/Painel_M_Calca/Grid/Item2"},
         StoreKeys::valor_M_calca,
         2,
         4,
         "homem1",
         "M_calca2"},
    };
    for (const TryOn& row : table) {
        // An earlier row may have left the male gender stored. Open then loads the scene anew,
        // which matters after rows that end in continue and so do not leave through Back.
        StoreKeys::Write(StoreKeys::genero, 0);
        Open();
        for (const std::string& path : row.clicks) {
            ASSERT_EQ(Click(path), "") << row.item;
            // Each click gets a frame, since the next one may be on a page that this one has just
            // opened.
            phone.Frames(1);
        }
        phone.Frames(1);
        EXPECT_EQ(StoreKeys::Read(row.key), row.value) << row.item;
        EXPECT_TRUE(Wears(row.mannequin, row.item)) << row.item;
        if (row.kind < 0) {
            EXPECT_TRUE(cart().CurrentAddedItems.empty()) << row.item;
            continue;
        }
        const BuyType kind = static_cast<BuyType>(row.kind);
        const int price = cart().Price(kind, row.value - 1);
        // An item with price 0 is worn like the others but must not enter the cart.
        if (price == 0) {
            EXPECT_TRUE(cart().CurrentAddedItems.empty()) << row.item << " is free";
            continue;
        }
        // ASSERT, because the lines below read element 0, which an empty cart does not have.
        ASSERT_EQ(cart().CurrentAddedItems.size(), 1u) << row.item;
        EXPECT_EQ(cart().CurrentAddedItems[0].CurrentType, kind) << row.item;
        EXPECT_EQ(cart().CurrentAddedItems[0].CurrentIndex, row.value - 1) << row.item;
        EXPECT_EQ(cart().CurrentAddedItems[0].CurrentValue, price) << row.item;
        EXPECT_EQ(TextOf("Canvas/TopBar/Cart/Sum"), std::to_string(price)) << row.item;
        // Leaving takes the unbought item off.
        Click("Canvas/TopBar/Back");
        phone.Frames(2);
        // The key falls back to 0, so trying something on without buying leaves no trace in the
        // stored outfit.
        EXPECT_EQ(StoreKeys::Read(row.key), 0) << row.item;
    }
}

TEST_F(StoreScene, BuyingThroughTheWindowChargesOwnsAndKeepsTheItemOnAfterLeaving) {
    StoreKeys::Write(StoreKeys::moeda, 200);
    Open();
    const std::string shirt = kClothes + "Painel_Camisa_Geral/Painel_F_Camisa/Grid/Item4";
    ASSERT_EQ(Click(shirt), "");
    // The price is read before the purchase, since the shirt's label must show 0 once it is owned.
    // Item4 is index 3 here and in the ownership key.
    const int price = cart().Price(BuyType::fshirt, 3);
    // A free shirt would not reach the cart, and the purchase below would then test nothing.
    ASSERT_GT(price, 0);
    ASSERT_EQ(Click("Canvas/TopBar/Buy"), "");
    EXPECT_TRUE(Shown("Notices/Popup"));
    EXPECT_EQ(TextOf("Notices/Popup/Message"), "Do you want to Buy?");
    EXPECT_FALSE(Shown("Notices/Popup/Ok"));
    ASSERT_EQ(Click("Notices/Popup/Yes"), "");
    phone.Frames(1);
    EXPECT_FALSE(Shown("Notices/Popup"));
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 200 - price);
    EXPECT_EQ(sky::Store::GetInt(StoreKeys::BoughtItemKey(BuyType::fshirt, 3)), 1);
    EXPECT_EQ(TextOf(shirt + "/Price"), "0");
    EXPECT_EQ(TextOf("Canvas/TopBar/Coins/Balance"), std::to_string(200 - price));
    ASSERT_EQ(Click("Canvas/TopBar/Back"), "");
    phone.Frames(2);
    EXPECT_EQ(phone.app.scenes().activeSceneName(), "MainMenu");
    // The same way out resets an item that was not bought, so a 4 here shows that ownership is
    // what keeps the shirt on.
    EXPECT_EQ(StoreKeys::Read(StoreKeys::valor_camisa), 4);
}

TEST_F(StoreScene, TheStoresButtonsClick) {
    Open();
    // The click sound must not exist yet when the store has just opened. Otherwise finding it
    // after the tab is pressed would not show that the press asked for it.
    EXPECT_FALSE(phone.app.Service<sky::SoundBank>().IsMade(sky::SoundNames::kUiClick));
    ASSERT_EQ(Click("Canvas/Tabs/Weapons"), "");
    EXPECT_TRUE(phone.app.Service<sky::SoundBank>().IsMade(sky::SoundNames::kUiClick));
}

TEST_F(StoreScene, TooFewCoinsOffersOnlyOkAndChangesNothing) {
    // The test relies on this shirt costing more than 5 coins. The coins and the ownership mark
    // are both read at the end, so a refusal that changed either one would fail.
    StoreKeys::Write(StoreKeys::moeda, 5);
    Open();
    ASSERT_EQ(Click(kClothes + "Painel_Camisa_Geral/Painel_F_Camisa/Grid/Item6"), "");
    ASSERT_EQ(Click("Canvas/TopBar/Buy"), "");
    EXPECT_EQ(TextOf("Notices/Popup/Message"), "Not enough Coins");
    EXPECT_FALSE(Shown("Notices/Popup/Yes"));
    EXPECT_FALSE(Shown("Notices/Popup/No"));
    ASSERT_EQ(Click("Notices/Popup/Ok"), "");
    EXPECT_FALSE(Shown("Notices/Popup"));
    EXPECT_EQ(StoreKeys::Read(StoreKeys::moeda), 5);
    EXPECT_EQ(sky::Store::GetInt(StoreKeys::BoughtItemKey(BuyType::fshirt, 5)), 0);
}

TEST_F(StoreScene, TheTabsSwapMannequinsForWeaponsAndTheWeaponsTabNamesTheModelShown) {
    Open();
    EXPECT_TRUE(Shown("bonecos"));
    EXPECT_FALSE(Shown("armas"));
    ASSERT_EQ(Click("Canvas/Tabs/Weapons"), "");
    phone.Frames(1);
    EXPECT_FALSE(Shown("bonecos"));
    EXPECT_FALSE(Shown("sombra_boneco"));
    EXPECT_TRUE(Shown("armas"));
    EXPECT_TRUE(Shown("sombra_arma"));
    EXPECT_TRUE(Shown(kPanel + "telarmas"));
    EXPECT_FALSE(Shown(kPanel + "telaskin"));
    ASSERT_EQ(Click(kPanel + "telarmas/Grid/Weapon13"), "");
    phone.Frames(1);
    EXPECT_EQ(TextOf(kPanel + "telarmas/infoarma"), "AK-47");
    // Weapons are not shifted by one as the clothes are: Weapon13 takes its price from
    // Gunvalues[13].
    EXPECT_EQ(TextOf(kPanel + "telarmas/Grid/Weapon13/Price"), std::to_string(cart().Gunvalues[13]));
    ASSERT_EQ(Click("Canvas/Tabs/Face"), "");
    phone.Frames(1);
    EXPECT_TRUE(Shown("bonecos"));
    EXPECT_FALSE(Shown("armas"));
    EXPECT_TRUE(Shown(kPanel + "telafaceshape"));
}

TEST_F(StoreScene, TheWelcomeBannerGoesAfterFiveSeconds) {
    Open();
    EXPECT_TRUE(Shown("Notices/fade1"));
    // Open has already run two frames of 0.02 seconds, so the banner is checked at about 4.84
    // seconds and again at about 5.14, either side of its five.
    phone.Seconds(4.8);
    EXPECT_TRUE(Shown("Notices/fade1"));
    phone.Seconds(0.3);
    EXPECT_FALSE(Shown("Notices/fade1"));
}

TEST_F(StoreScene, ChoosingTheMaleCharacterBeforeOpeningTheStoreShowsTheMaleMannequin) {
    // The gender is stored before the scene loads and no button is pressed, so this covers the
    // state the store opens in, for the mannequin and for the shirt page alike.
    StoreKeys::Write(StoreKeys::genero, 1);
    Open();
    EXPECT_TRUE(Shown("bonecos/homem1"));
    EXPECT_FALSE(Shown("bonecos/mulher1"));
    EXPECT_TRUE(Shown(kClothes + "Painel_Camisa_Geral/Painel_M_Camisa"));
    EXPECT_FALSE(Shown(kClothes + "Painel_Camisa_Geral/Painel_F_Camisa"));
}

}  // namespace
