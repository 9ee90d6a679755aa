/*
 * These tests check that appearance values streamed by a character's owner reach the copy on
 * another phone and drive what is shown there. Both phones register the same character template,
 * whose view observes the outfit dresser and two small streaming components. One test sends a full
 * outfit and then a later change, and the other switches a two-object panel. Each test connects
 * both phones, puts them in one room, spawns on the first and waits for a telling value on the
 * second before checking the rest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/relay/RelayView.h"
#include "relay/client/RoomFixture.h"
#include "store/OutfitFixture.h"
#include "store/controleIma.h"
#include "store/controledeloja2.h"
#include "store/relayTeste.h"
#include "store/relayTeste2.h"

namespace {

// A phone whose match characters wear outfits and stream them, with the small appearance streams.
struct OutfitPhone {
    explicit OutfitPhone(const std::string& name) : app(Device::Options(name)) {
        const sky::App::Scope scope(app);
        client().SetNickName(name);
        // Each phone registers the template for itself, because a character spawned by name has to
        // be built on both. The shared code also keeps the observed components in the same order
        // on each side.
        app.templates().Register("Outfitted", [](sky::GameObject& root) {
            // The false flag gives the model helmets, vests and backpacks, which the outfit test
            // needs for hat2, colete5 and mochila2.
            AddOutfitItems(root, false);
            sky::RelayView& view = root.AddComponent<sky::RelayView>();
            view.AddObserved(root.AddComponent<controledeloja2>());
            view.AddObserved(root.AddComponent<relayTeste2>());
            controleIma& panel = root.AddComponent<controleIma>();
            // The panel switches these two objects, so they are created along with it on every
            // copy.
            panel.obj1 = sky::GameObject::Create("obj1");
            panel.obj2 = sky::GameObject::Create("obj2");
            panel.obj1->transform().SetParent(&root.transform(), false);
            panel.obj2->transform().SetParent(&root.transform(), false);
            view.AddObserved(panel);
        });
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    template <class F>
    auto With(F&& work) {
        // Each phone has its own store and client within one process, and this scope decides which
        // of them the calls inside work reach.
        const sky::App::Scope scope(app);
        return work();
    }
    template <class T>
    T& Copy(const int viewId) {
        // Neither the view nor the component is checked, so callers wait until the character has
        // arrived on this phone.
        return *client().FindView(viewId)->gameObject().GetComponent<T>();
    }

    sky::App app;
};

class OutfitStreamTest : public LoopbackRoomFixture<OutfitPhone> {
protected:
    OutfitPhone& Connect(const std::string& name) {
        // Each phone sits behind its own pointer, so references returned earlier survive when the
        // vector grows.
        devices.push_back(std::make_unique<OutfitPhone>(name));
        OutfitPhone& phone = *devices.back();
        auto link = std::make_unique<sky::RelayWireConnection>(net.Client(), "loopback", server->port(),
                                                               sky::RelayWireConnection::Mode::Stepped);
        phone.With([&] { return phone.client().ConnectWith(std::move(link), "1.0"); });
        // A failed wait is only recorded here, because a function that returns a value cannot use
        // the ASSERT form.
        EXPECT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
        return phone;
    }
    void InRoom(OutfitPhone& phone, const bool create) {
        phone.With([&] {
            return create ? phone.client().CreateRoom("match", {}) : phone.client().JoinRoom("match");
        });
        // This returns only from InRoom and not from the test that called it.
        ASSERT_TRUE(TickUntil([&] { return phone.client().inRoom(); }));
    }
};

TEST_F(OutfitStreamTest, AnotherClientSeesExactlyTheThirteenStreamedValuesWhateverItsOwnPlayerWears) {
    OutfitPhone& ana = Connect("ana");
    OutfitPhone& bob = Connect("bob");
    InRoom(ana, true);
    InRoom(bob, false);
    ana.With([] {
        // Garments for both genders are saved although gender 1 wears only one set, so the test
        // can show that the unworn values are streamed too.
        StoreKeys::Write(StoreKeys::genero, 1);
        StoreKeys::Write(StoreKeys::valor_M_camisa, 7);
        StoreKeys::Write(StoreKeys::valor_M_calca, 2);
        StoreKeys::Write(StoreKeys::valor_camisa, 12);
        StoreKeys::Write(StoreKeys::valor_F_calca, 4);
        StoreKeys::Write(StoreKeys::sapato, 9);
        StoreKeys::Write(StoreKeys::cabelo, 6);
        StoreKeys::Write(StoreKeys::mask, 3);
        StoreKeys::Write(StoreKeys::escolhaF, 1);
        StoreKeys::Write(StoreKeys::escolhaM, 4);
        StoreKeys::Write(StoreKeys::hat_use, 0);
        StoreKeys::Write(StoreKeys::colete_use, 5);
        StoreKeys::Write(StoreKeys::mochila_use, 2);
        return 0;
    });
    bob.With([] {
        StoreKeys::Write(StoreKeys::genero, 0);
        // Mask 8, shirt 2 and gender 0 differ from the owner's values, so any mix-up with the
        // local store changes the result.
        StoreKeys::Write(StoreKeys::mask, 8);
        StoreKeys::Write(StoreKeys::valor_camisa, 2);
        return 0;
    });
    int viewId = 0;
    ana.With([&] {
        sky::GameObject* character =
            ana.client().Instantiate("Outfitted", sky::Vector3(0), sky::Quaternion(1, 0, 0, 0));
        viewId = character->GetComponent<sky::RelayView>()->viewID();
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] {
        // Mask 3 is not this phone's own value of 8, so seeing it means that the owner's stream
        // has arrived.
        return bob.client().FindView(viewId) != nullptr && bob.Copy<controledeloja2>(viewId).maskx2 == 3;
    }));
    Ticks(3);
    const OutfitValues seen = bob.Copy<controledeloja2>(viewId).shown();
    // Twelve fields are set below; the helmet, the thirteenth value, keeps its default, which has
    // to match the saved 0.
    OutfitValues expected;
    expected.genero = 1;
    expected.camisaM = 7;
    expected.calcaM = 2;
    expected.camisaF = 12;
    expected.calcaF = 4;
    expected.sapato = 9;
    expected.cabelo = 6;
    expected.mask = 3;
    expected.escolhaF = 1;
    expected.escolhaM = 4;
    expected.colete = 5;
    expected.mochila = 2;
    EXPECT_EQ(seen, expected);
    const OutfitParts& parts = bob.Copy<controledeloja2>(viewId).parts();
    // Gender 1 picks the male shirt and trousers, and body and head take the male choice 4. Shoe 9
    // brings both of its objects.
    for (const char* worn : {"M_camisa7", "M_calca2", "mask3", "sapato9", "sapato9b", "cabelo6", "corpoM4",
                             "cabecaM4", "colete5", "mochila2"}) {
        EXPECT_TRUE(parts.Item(worn)->activeSelf()) << worn;
    }
    // The first two are this phone's own items. Shirt 12, trousers 4 and body 1 did arrive, but
    // they belong to the other gender and must stay hidden.
    for (const char* notWorn : {"mask8", "camisa2", "camisa12", "calca4", "corpoF1", "hat1"}) {
        EXPECT_FALSE(parts.Item(notWorn)->activeSelf()) << notWorn;
    }
    // The owner's own copy wears the same from its store.
    EXPECT_EQ(ana.Copy<controledeloja2>(viewId).shown(), expected);

    // A change in the owner's store reaches the copy; the helmet then hides the hair there too.
    ana.With([] {
        // The character is already in play, so this shows that the owner keeps reading its store
        // after the spawn.
        StoreKeys::Write(StoreKeys::hat_use, 2);
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] { return bob.Copy<controledeloja2>(viewId).hat_use2 == 2; }));
    // The value can arrive before the parts follow it, so one more tick runs before the objects
    // are checked.
    Ticks(1);
    EXPECT_TRUE(parts.Item("hat2")->activeSelf());
    EXPECT_FALSE(parts.Item("cabelo6")->activeSelf());
    // The gender stream carries the gender stored when the character started.
    EXPECT_EQ(bob.Copy<relayTeste2>(viewId).hat2, 1);
}

TEST_F(OutfitStreamTest, TheTestPanelShowsTheOwnersValueOnEveryCopy) {
    OutfitPhone& ana = Connect("ana");
    OutfitPhone& bob = Connect("bob");
    InRoom(ana, true);
    InRoom(bob, false);
    int viewId = 0;
    ana.With([&] {
        sky::GameObject* character =
            ana.client().Instantiate("Outfitted", sky::Vector3(0), sky::Quaternion(1, 0, 0, 0));
        viewId = character->GetComponent<sky::RelayView>()->viewID();
        // The panel's buttons sit on a separate object that exists only on the owner's phone; the
        // character's own component carries the value across.
        sky::GameObject::Create("Panel").AddComponent<relayTeste>().muda1();
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] {
        // The first button gives 3, which shows the first object, and the second gives 5, which
        // shows the other. Waiting for the exact number keeps the checks from running on an
        // earlier state.
        return bob.client().FindView(viewId) != nullptr && bob.Copy<controleIma>(viewId).teste2 == 3;
    }));
    Ticks(1);
    EXPECT_TRUE(bob.Copy<controleIma>(viewId).obj1->activeSelf());
    EXPECT_FALSE(bob.Copy<controleIma>(viewId).obj2->activeSelf());
    ana.With([] {
        sky::GameObject::Find("Panel")->GetComponent<relayTeste>()->muda2();
        return 0;
    });
    ASSERT_TRUE(TickUntil([&] { return bob.Copy<controleIma>(viewId).teste2 == 5; }));
    Ticks(1);
    EXPECT_FALSE(bob.Copy<controleIma>(viewId).obj1->activeSelf());
    EXPECT_TRUE(bob.Copy<controleIma>(viewId).obj2->activeSelf());
    // The owner's own character has to switch as well, not just the remote copy.
    EXPECT_TRUE(ana.Copy<controleIma>(viewId).obj2->activeSelf());
}

}  // namespace
