/*
 * Two phones run in one process against a loopback relay server, and the tests check that a
 * character spawned by one looks the same on the other. Each phone has its own app with its own
 * store, and work on a phone runs inside that app's scope. A test saves an outfit, spawns the
 * character from a content template, waits until its values have crossed the relay, and compares
 * the worn items or body colours on both phones. The player case has known values, while the bot
 * case can only compare the two sides.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "charkit/CharacterModel.h"
#include "content/ContentRegistry.h"
#include "content/templates/OutfitTemplates.h"
#include "core/StoreKeys.h"
#include "platform/engine/GameObject.h"
#include "platform/relay/RelayView.h"
#include "relay/client/RoomFixture.h"
#include "store/controledeloja2.h"

namespace {

// A phone with the game's content, whose match spawns dressed characters.
struct DressedPhone {
    // The scope makes this app the current one while content is registered, so the calls land on
    // this phone and not on another one in the same process.
    explicit DressedPhone(const std::string& name) : app(Device::Options(name)) {
        const sky::App::Scope scope(app);
        content::RegisterAll(app);
        client().SetNickName(name);
    }

    sky::RelayClient& client() { return app.Service<sky::RelayClient>(); }
    // Calls that depend on the current app, such as StoreKeys::Write, have to go through here, or
    // they would not reach this phone's store. The result comes back by value, because a plain
    // auto return type drops references.
    template <class F>
    auto With(F&& work) {
        const sky::App::Scope scope(app);
        return work();
    }
    // The view must already exist on this phone, so tests first wait until FindView gives a
    // result.
    sky::GameObject& Character(const int viewId) { return client().FindView(viewId)->gameObject(); }
    controledeloja2& Dresser(const int viewId) { return *Character(viewId).GetComponent<controledeloja2>(); }
    bool Wears(const int viewId, const std::string& item) {
        const sky::GameObject* object = Dresser(viewId).parts().Item(item);
        // The item's parents have to be active too, not just the item itself. A name the model
        // does not carry counts as not worn.
        return object != nullptr && object->activeInHierarchy();
    }
    sky::CharacterColors Colors(const int viewId) {
        return Character(viewId).GetComponent<sky::CharacterModel>()->colors();
    }

    sky::App app;
};

class DressedCharacterTest : public LoopbackRoomFixture<DressedPhone> {
protected:
    // The order matters: connect, wait for the lobby, then create or join, and wait again. The
    // phone that creates must come first, since the second joins the same room by name.
    DressedPhone& InRoom(const std::string& name, const bool create) {
        // Devices are held through pointers, so the reference to the first phone stays valid when
        // adding the second makes the vector grow.
        devices.push_back(std::make_unique<DressedPhone>(name));
        DressedPhone& phone = *devices.back();
        auto link = std::make_unique<sky::RelayWireConnection>(net.Client(), "loopback", server->port(),
                                                               sky::RelayWireConnection::Mode::Stepped);
        phone.With([&] { return phone.client().ConnectWith(std::move(link), "1.0"); });
        EXPECT_TRUE(TickUntil([&] { return phone.client().inLobby(); }));
        phone.With([&] {
            return create ? phone.client().CreateRoom("match", {}) : phone.client().JoinRoom("match");
        });
        EXPECT_TRUE(TickUntil([&] { return phone.client().inRoom(); }));
        return phone;
    }
    int Spawn(DressedPhone& owner, const std::string_view name) {
        return owner.With([&] {
            sky::GameObject* character =
                owner.client().Instantiate(std::string(name), sky::Vector3(0), sky::Quaternion(1, 0, 0, 0));
            // The view id names the same character on every phone in the room, which lets a test
            // look up the copy on the other side.
            return character->GetComponent<sky::RelayView>()->viewID();
        });
    }
};

TEST_F(DressedCharacterTest, TheOutfitBoughtInTheStoreIsWornByThePlayersCharacterOnAnotherPhone) {
    DressedPhone& ana = InRoom("ana", true);
    DressedPhone& bob = InRoom("bob", false);
    ana.With([] {
        StoreKeys::Write(StoreKeys::genero, 0);
        StoreKeys::Write(StoreKeys::valor_camisa, 6);
        StoreKeys::Write(StoreKeys::valor_F_calca, 3);
        StoreKeys::Write(StoreKeys::sapato, 4);
        StoreKeys::Write(StoreKeys::mask, 3);
        StoreKeys::Write(StoreKeys::cabelo, 5);
        StoreKeys::Write(StoreKeys::escolhaF, 4);
        StoreKeys::Write(StoreKeys::mochila_use, 2);
        return 0;
    });
    bob.With([] {
        // The second player's outfit differs in gender, shirt and mask, so a copy dressed from the
        // local store instead of the stream would show up.
        StoreKeys::Write(StoreKeys::genero, 1);
        StoreKeys::Write(StoreKeys::valor_M_camisa, 2);
        StoreKeys::Write(StoreKeys::mask, 7);
        return 0;
    });
    const int viewId = Spawn(ana, content::kDressedPlayer);
    // Mask 3 can only have come from the owner, because this phone's own store says 7. Its arrival
    // therefore marks that the outfit was received.
    ASSERT_TRUE(TickUntil(
        [&] { return bob.client().FindView(viewId) != nullptr && bob.Dresser(viewId).maskx2 == 3; }));
    Ticks(2);
    for (const char* item : {"camisa6", "calca3", "sapato4", "sapato4b", "mask3", "cabelo5", "corpoF4",
                             "cabecaF4", "mochila2"}) {
        EXPECT_TRUE(bob.Wears(viewId, item)) << item;
        EXPECT_TRUE(ana.Wears(viewId, item)) << item;
    }
    // The first two are what this phone's own player wears, the third belongs to the other gender,
    // and the last two are neighbours of the chosen body 4 and shirt 6.
    for (const char* item : {"M_camisa2", "mask7", "corpoM0", "corpoF0", "camisa5"}) {
        EXPECT_FALSE(bob.Wears(viewId, item)) << item;
    }
    // The garments paint the body the same on both phones: sleeves, legs, shoes and skin.
    const sky::CharacterColors seen = bob.Colors(viewId);
    const sky::CharacterColors own = ana.Colors(viewId);
    for (const sky::CharacterPaint paint : sky::CharacterModel::kPaints) {
        EXPECT_EQ(seen[paint], own[paint]) << sky::CharacterModel::PaintName(paint);
    }
}

TEST_F(DressedCharacterTest, ABotDrawsItsOutfitOnTheMasterAndEveryPhoneSeesTheSame) {
    DressedPhone& ana = InRoom("ana", true);
    DressedPhone& bob = InRoom("bob", false);
    const int viewId = Spawn(ana, content::kDressedBot);
    ASSERT_TRUE(TickUntil([&] { return bob.client().FindView(viewId) != nullptr; }));
    // The bot's outfit is not known beforehand, so there is no value to wait for; a fixed run of
    // ticks gives it time to be drawn and sent.
    Ticks(60);
    // The spawning phone also created the room, so its values are the reference and the other
    // phone must match them.
    const OutfitValues drawn = ana.Dresser(viewId).shown();
    EXPECT_EQ(bob.Dresser(viewId).shown(), drawn);
    const sky::CharacterColors seen = bob.Colors(viewId);
    const sky::CharacterColors own = ana.Colors(viewId);
    for (const sky::CharacterPaint paint : sky::CharacterModel::kPaints) {
        EXPECT_EQ(seen[paint], own[paint]) << sky::CharacterModel::PaintName(paint);
    }
}

}  // namespace
