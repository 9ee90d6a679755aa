/*
 * Checks which item objects a character has switched on for a given stored outfit, on the store
 * mannequin and on the player or bot character. Most tests open a StoreDevice, write outfit keys,
 * build a character with MakeCharacter, run frames and read the active items back through Worn or
 * Item. The device comes first because the keys and the objects need a current App. Items follow
 * the keys while frames run, so a changed key needs a Frames call before the items are compared.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "store/OutfitFixture.h"
#include "store/StoreFixture.h"
#include "store/controledeloja2.h"
#include "store/controleloja.h"
#include "store/customize.h"

namespace {

// The names of the item objects a character shows.
std::set<std::string> Worn(const OutfitParts& parts, const std::vector<std::string>& candidates) {
    std::set<std::string> worn;
    for (const std::string& name : candidates) {
        // A name with no item object counts as not worn, so destroyed items and items this
        // character was built without may stand among the candidates. activeSelf looks at the
        // item's own switch and ignores whether its parents are active.
        const sky::GameObject* item = parts.Item(name);
        if (item != nullptr && item->activeSelf()) {
            worn.insert(name);
        }
    }
    return worn;
}

// Both ends are included: Group("corpoF", 0, 5) gives six names, corpoF0 to corpoF5. A last below
// first gives an empty list.
std::vector<std::string> Group(const std::string& prefix, const int first, const int last) {
    std::vector<std::string> names;
    for (int n = first; n <= last; ++n) {
        names.push_back(prefix + std::to_string(n));
    }
    return names;
}

template <class Dresser>
Dresser& MakeCharacter(const bool storeHats, const int bot = 0, const int espera = 0) {
    sky::GameObject& root = sky::GameObject::Create("Character");
    // The root stays inactive until the items exist and the bot and espera fields are set, so the
    // dresser is switched on with its final setup.
    root.SetActive(false);
    AddOutfitItems(root, storeHats);
    Dresser& dresser = root.AddComponent<Dresser>();
    // For another Dresser type this branch is discarded at compile time, so that type needs no bot
    // or espera member, and values passed for them are dropped.
    if constexpr (std::is_same_v<Dresser, controledeloja2>) {
        dresser.bot = bot;
        dresser.espera = espera;
    }
    root.SetActive(true);
    return dresser;
}

TEST(OutfitTest, TheMannequinWearsExactlyTheStoredOutfit) {
    StoreDevice phone;
    StoreKeys::Write(StoreKeys::genero, 0);
    StoreKeys::Write(StoreKeys::valor_camisa, 4);
    StoreKeys::Write(StoreKeys::valor_F_calca, 2);
    // A male shirt is stored while genero is 0, so the first comparison also proves that the other
    // gender's key is ignored.
    StoreKeys::Write(StoreKeys::valor_M_camisa, 9);
    StoreKeys::Write(StoreKeys::escolhaF, 3);
    StoreKeys::Write(StoreKeys::cabelo, 5);
    StoreKeys::Write(StoreKeys::hat, 7);
    StoreKeys::Write(StoreKeys::sapato, 11);
    StoreKeys::Write(StoreKeys::mask, 2);
    controleloja& mannequin = MakeCharacter<controleloja>(true);
    phone.Frames(1);
    // The candidates cover both genders and the neighbouring numbers, so the equality below
    // catches an extra item as well as a missing one. Some shoes have a second object with a b
    // suffix: sapato 11 must show both of its objects, while sapato3b must stay hidden.
    std::vector<std::string> all;
    for (const auto& group :
         {Group("camisa", 1, 17), Group("calca", 1, 12), Group("M_camisa", 1, 18), Group("M_calca", 1, 3),
          Group("corpoF", 0, 5), Group("cabecaF", 0, 5), Group("corpoM", 0, 5), Group("cabecaM", 0, 5),
          Group("cabelo", 1, 7), Group("hat", 1, 10), Group("mask", 1, 10), Group("sapato", 1, 14)}) {
        all.insert(all.end(), group.begin(), group.end());
    }
    all.push_back("sapato11b");
    all.push_back("sapato3b");
    EXPECT_EQ(Worn(mannequin.parts(), all),
              (std::set<std::string>{"camisa4", "calca2", "corpoF3", "cabecaF3", "cabelo5", "hat7",
                                     "sapato11", "sapato11b", "mask2"}));

    // As a man: the male shirt, no trousers, the first body; the hair stays under the store hat.
    StoreKeys::Write(StoreKeys::genero, 1);
    phone.Frames(1);
    // The male trousers and body keys were not written, which gives no trousers and body 0. The 9
    // stored at the start takes effect now that genero is 1.
    EXPECT_EQ(Worn(mannequin.parts(), all),
              (std::set<std::string>{"M_camisa9", "corpoM0", "cabecaM0", "cabelo5", "hat7", "sapato11",
                                     "sapato11b", "mask2"}));
    // A gender that is neither leaves the clothes as they were.
    StoreKeys::Write(StoreKeys::genero, 2);
    // The shirt key changes together with the gender. If 2 were treated as male, M_camisa1 would
    // replace M_camisa9 and the check below would fail.
    StoreKeys::Write(StoreKeys::valor_M_camisa, 1);
    phone.Frames(1);
    EXPECT_TRUE(mannequin.parts().Item("M_camisa9")->activeSelf());
}

TEST(OutfitTest, AFemaleShirtBeyondTheSeventeenthShowsNoShirt) {
    StoreDevice phone;
    // 18 is one past the last female shirt, camisa17. The expected result is no shirt at all, not
    // a fallback to the nearest one.
    StoreKeys::Write(StoreKeys::valor_camisa, 18);
    controleloja& mannequin = MakeCharacter<controleloja>(true);
    phone.Frames(1);
    EXPECT_TRUE(Worn(mannequin.parts(), Group("camisa", 1, 17)).empty());
}

TEST(OutfitTest, TheBodyButtonsStoreTheVariant) {
    StoreDevice phone;
    controleloja& mannequin = MakeCharacter<controleloja>(true);
    mannequin.boneco_F(4);
    mannequin.boneco_M(2);
    // Both keys are read before a frame has run, so the buttons must write to the store at once.
    // The frame afterwards is for the mannequin to pick the variant up.
    EXPECT_EQ(StoreKeys::Read(StoreKeys::escolhaF), 4);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::escolhaM), 2);
    phone.Frames(1);
    EXPECT_TRUE(mannequin.parts().Item("corpoF4")->activeSelf());
}

TEST(OutfitTest, AHelmetHidesTheHairUntilItIsDropped) {
    StoreDevice phone;
    StoreKeys::Write(StoreKeys::hat_use, 2);
    StoreKeys::Write(StoreKeys::cabelo, 3);
    StoreKeys::Write(StoreKeys::colete_use, 5);
    StoreKeys::Write(StoreKeys::mochila_use, 6);
    StoreKeys::Write(StoreKeys::hat, 9);
    controledeloja2& player = MakeCharacter<controledeloja2>(false);
    phone.Frames(1);
    // Besides the expected gear the list holds neighbours such as colete1 and mochila1. It also
    // holds hat9: hat 9 is stored, but this character is built with storeHats false and must not
    // show it.
    const std::vector<std::string> gear = {"hat1",    "hat2",    "hat3",     "hat4",     "cabelo3",
                                           "colete5", "colete1", "mochila6", "mochila1", "hat9"};
    EXPECT_EQ(Worn(player.parts(), gear), (std::set<std::string>{"hat2", "colete5", "mochila6"}));
    StoreKeys::Write(StoreKeys::hat_use, 0);
    phone.Frames(1);
    EXPECT_EQ(Worn(player.parts(), gear), (std::set<std::string>{"cabelo3", "colete5", "mochila6"}));
}

TEST(OutfitTest, EveryFrameOfTheSameOutfitPutsBackWhatWasShownOrHiddenFromOutside) {
    StoreDevice phone;
    StoreKeys::Write(StoreKeys::mask, 4);
    StoreKeys::Write(StoreKeys::sapato, 2);
    controledeloja2& player = MakeCharacter<controledeloja2>(false);
    phone.Frames(1);
    // The mask is disturbed both ways, the chosen one switched off and another switched on, while
    // the key stays 4. A dresser that skipped its work for an unchanged outfit would fail here.
    player.parts().Item("mask4")->SetActive(false);
    player.parts().Item("mask7")->SetActive(true);
    phone.Frames(1);
    EXPECT_EQ(Worn(player.parts(), Group("mask", 1, 10)), std::set<std::string>{"mask4"});
    // Away to another outfit and back again: each shows exactly its own items.
    StoreKeys::Write(StoreKeys::mask, 9);
    phone.Frames(1);
    EXPECT_EQ(Worn(player.parts(), Group("mask", 1, 10)), std::set<std::string>{"mask9"});
    StoreKeys::Write(StoreKeys::mask, 4);
    phone.Frames(1);
    EXPECT_EQ(Worn(player.parts(), Group("mask", 1, 10)), std::set<std::string>{"mask4"});
    // An item destroyed under the character is left out of the dressing.
    sky::Object::Destroy(*player.parts().Item("sapato2"));
    // The key still asks for sapato 2. Item must now answer null for the destroyed object, and its
    // partner sapato2b must still be shown.
    phone.Frames(2);
    EXPECT_EQ(player.parts().Item("sapato2"), nullptr);
    EXPECT_TRUE(player.parts().Item("sapato2b")->activeSelf());
}

TEST(OutfitTest, ACharacterThatWaitsNeverTouchesItsArmourAndWearsNoHelmet) {
    StoreDevice phone;
    StoreKeys::Write(StoreKeys::hat_use, 3);
    StoreKeys::Write(StoreKeys::colete_use, 2);
    StoreKeys::Write(StoreKeys::cabelo, 1);
    controledeloja2& waiting = MakeCharacter<controledeloja2>(false, 0, 1);
    // Both items are set against the store: mochila4 is on though no mochila was stored, and
    // colete2 is off though 2 is stored. Finding them unchanged after two frames shows that the
    // character left them alone.
    waiting.parts().Item("mochila4")->SetActive(true);
    waiting.parts().Item("colete2")->SetActive(false);
    phone.Frames(2);
    EXPECT_TRUE(waiting.parts().Item("mochila4")->activeSelf());
    EXPECT_FALSE(waiting.parts().Item("colete2")->activeSelf());
    EXPECT_TRUE(waiting.parts().Item("hat3")->activeSelf()) << "left as placed";
    // The field is 0 although 3 is stored, and with no helmet counted the hair shows, even while
    // the hat3 object itself is still active.
    EXPECT_EQ(waiting.hat_use, 0);
    EXPECT_TRUE(waiting.parts().Item("cabelo1")->activeSelf());
}

TEST(OutfitTest, BotsDrawEveryKindFromNothingUpToButNotIncludingTheLastItem) {
    std::set<int> shirts, masks, helmets, shoes, genders;
    // The expectations after the loop are about all 150 draws together, so the seeds must be
    // numerous enough for both ends of a range to turn up. Each pass makes its own device, and
    // that device's seed is what varies the draws.
    for (unsigned seed = 1; seed <= 150; ++seed) {
        StoreDevice phone({}, seed);
        // A bot ignores the store.
        StoreKeys::Write(StoreKeys::valor_M_camisa, 18);
        // The stored shirt 18 lies above the highest draw expected below, 17, so a bot that read
        // the key would break the maximum.
        controledeloja2& bot = MakeCharacter<controledeloja2>(false, 2);
        phone.Frames(30);
        shirts.insert(bot.index_M_camisa);
        masks.insert(bot.mask);
        helmets.insert(bot.hat_use);
        shoes.insert(bot.sapato);
        genders.insert(bot.genero);
        EXPECT_LT(bot.index, 17);
        EXPECT_LT(bot.escolhaF, 5);
        EXPECT_LT(bot.escolhaM, 5);
    }
    // A std::set is ordered, so begin is the smallest draw and rbegin the largest. With 18 male
    // shirts the largest is 17, with 10 masks 9 and with 14 shoes 13.
    EXPECT_EQ(*shirts.begin(), 0);
    EXPECT_EQ(*shirts.rbegin(), 17);
    EXPECT_EQ(*masks.begin(), 0);
    EXPECT_EQ(*masks.rbegin(), 9);
    EXPECT_EQ(*helmets.rbegin(), 3);
    EXPECT_EQ(*shoes.rbegin(), 13);
    EXPECT_EQ(genders, (std::set<int>{0, 1}));
}

TEST(OutfitTest, TheHatStreamLeavesTheChosenHatAlone) {
    StoreDevice phone;
    StoreKeys::Write(StoreKeys::hat, 6);
    sky::GameObject::Create("Character").AddComponent<customize>();
    phone.Frames(3);
    EXPECT_EQ(StoreKeys::Read(StoreKeys::hat), 6);
}

}  // namespace
