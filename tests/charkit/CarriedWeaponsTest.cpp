/*
 * These tests own weapons on phone b by writing inventory keys into its store, switch between them
 * with messages or key presses, and let match time pass. They then compare which weapon models are
 * active in the hand and on the body of the character bruno, on b itself and on the copy held by
 * phone a. The input side runs on b, so what a shows has to arrive from there. The last test skips
 * that path and feeds hand-built relay streams straight into the model components on a.
 */
#include <string>

#include "charkit/FighterFixture.h"
#include "charkit/ThirdPersonInput.h"
#include "inventory/character/HandWeaponModels.h"
#include "inventory/character/HolsteredWeaponModels.h"
#include "inventory/character/InventoryWeaponInput.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Store.h"

namespace {

class CarriedWeaponsTest : public FighterTest {
protected:
    // SetInt names no device, so the writes run inside b->With and land in the store that
    // b->StoreInt reads back.
    void Own(const std::vector<std::pair<std::string, int>>& keys) {
        b->With([&] {
            for (const auto& [key, value] : keys) {
                sky::Store::SetInt(key, value);
            }
            return 0;
        });
    }
    // Calls the input component directly with an empty argument list, without going through a key.
    // The result is dropped, so a test learns the outcome from the state it checks afterwards.
    void Press(const std::string& operation) {
        b->With([&] { return Part<InventoryWeaponInput>(*b, bruno).ReceiveMessage(operation, {}); });
    }
    // Holds the key down for one tick and up for another, so the next press starts from a released
    // key.
    void Key(const sky::KeyCode key) {
        b->app.input().SetKey(key, true);
        Ticks(1);
        b->app.input().SetKey(key, false);
        Ticks(1);
    }
    // The ids whose model shows in `which` on `device`'s copy of Bruno, among `ids`.
    template <class Models>
    std::vector<int> Shown(MatchDevice& device, const std::vector<int>& ids) {
        // Keeps the order of `ids`, which is why a result can be compared with {15, 17} as it
        // stands.
        std::vector<int> shown;
        const Models& models = Part<Models>(device, bruno);
        for (const int id : ids) {
            // The id is used as the index without a bounds check, so `ids` may only hold valid
            // indices. An empty entry counts as not shown.
            const sky::GameObject* model = models.armaObj[static_cast<std::size_t>(id)].get();
            // This is the model's own flag, so pistol 7 still counts as shown after bare hands
            // have switched its class object off.
            if (model != nullptr && model->activeSelf()) {
                shown.push_back(id);
            }
        }
        return shown;
    }
    // A class without an object counts as not in hand, so an EXPECT_FALSE also passes for it.
    bool ClassInHand(MatchDevice& device, const int c) {
        const sky::GameObject* object = Part<HandWeaponModels>(device, bruno).ClassObject(c);
        return object != nullptr && object->activeSelf();
    }
    // The kit's own weapon number, not an inventory id: rifle 17 is kit weapon 5.
    int KitWeapon(MatchDevice& device) { return Part<sky::WeaponHolder>(device, bruno).current(); }

    // Shown reports nothing outside the list it is given, so these two lists bound what the model
    // checks can notice.
    const std::vector<int> pistols{6, 7, 8, 9};
    const std::vector<int> rifles{13, 14, 15, 16, 17, 18, 19, 20, 21};
};

TEST_F(CarriedWeaponsTest, EveryPhoneSeesTheWeaponInHandAndTheCarriedOnesAfterASwitchAndADrop) {
    // The arma_ and slot keys are flags, while the base keys hold weapon ids. Here b owns pistol 7
    // and rifles 17 and 15; calling base1 takes 17 in hand, which leaves 15 and 7 to be carried.
    Own({{"slot2", 1},
         {"arma_7", 1},
         {"base5", 7},
         {"slot5", 1},
         {"arma_17", 1},
         {"arma_15", 1},
         {"base1", 17},
         {"base2", 15}});
    Press("chamarbase1");
    Seconds(1.0f, 1.0f);
    EXPECT_EQ(b->StoreInt("basechoose"), 7);
    EXPECT_EQ(b->StoreInt("arma_use"), 17);
    for (const char* key :
         {"basechoose", "arma_use", "espacomochila", "camera_use", "curando", "dano_direcao"}) {
        EXPECT_EQ(a->StoreInt(key), 0) << key << ": a copy writes nothing into its phone's inventory";
    }
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_EQ(KitWeapon(*device), 5) << "a rifle in main slot 1 is the kit's rifle";
        EXPECT_TRUE(ClassInHand(*device, 4));
        EXPECT_EQ(Shown<HandWeaponModels>(*device, rifles), std::vector<int>{17});
        // Across phones just the number of pistols is compared; which pistol it is gets checked on
        // b below.
        EXPECT_EQ(Shown<HolsteredWeaponModels>(*device, pistols).size(), 1u) << "one pistol at the thigh";
    }
    // The owner's body shows exactly what it owns and does not hold.
    EXPECT_EQ(Shown<HolsteredWeaponModels>(*b, rifles), std::vector<int>{15});
    EXPECT_EQ(Shown<HolsteredWeaponModels>(*b, pistols), std::vector<int>{7});
    EXPECT_TRUE(Shown<HolsteredWeaponModels>(*a, rifles).empty()) << "the copy saw no second rifle in hand";

    Press("chamarPistola");
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        EXPECT_TRUE(ClassInHand(*device, 1));
        EXPECT_FALSE(ClassInHand(*device, 4));
        EXPECT_EQ(Shown<HandWeaponModels>(*device, pistols), std::vector<int>{7});
        EXPECT_TRUE(Shown<HolsteredWeaponModels>(*device, pistols).empty());
    }
    // Phone a can place 17 because it has seen it in hand. It still lacks 15, which b knows from
    // its own inventory.
    EXPECT_EQ(Shown<HolsteredWeaponModels>(*a, rifles), std::vector<int>{17}) << "the rifle went to the back";
    EXPECT_EQ(Shown<HolsteredWeaponModels>(*b, rifles), (std::vector<int>{15, 17}));

    // Both rifles thrown away: no phone shows them on the body any more.
    Own({{"slot5", 0}, {"arma_15", 0}, {"arma_17", 0}, {"base1", 0}, {"base2", 0}});
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        EXPECT_TRUE(Shown<HolsteredWeaponModels>(*device, rifles).empty()) << device->app.name();
    }

    // Bare hands: every phone puts the classes away; the model last in hand keeps its state.
    Press("chamarNada");
    Seconds(1.0f, 1.0f);
    for (MatchDevice* device : {a, b}) {
        SCOPED_TRACE(device->app.name());
        for (int c = 0; c < weapon_classes::kClassCount; ++c) {
            EXPECT_FALSE(ClassInHand(*device, c)) << c;
        }
        EXPECT_EQ(Shown<HandWeaponModels>(*device, pistols), std::vector<int>{7});
    }
}

TEST_F(CarriedWeaponsTest, AWeaponKeySwitchesOnlyToAClassTheInventoryHolds) {
    // One rifle and nothing else, so key 6 has a weapon to select and key 4 has none.
    Own({{"slot5", 1}, {"arma_17", 1}, {"base1", 17}});
    Key(sky::KeyCode::Alpha4);
    EXPECT_EQ(KitWeapon(*b), 0) << "key 4 needs a sniper (\"slot3\")";
    Key(sky::KeyCode::Alpha6);
    EXPECT_EQ(KitWeapon(*b), 5);
    EXPECT_EQ(b->StoreInt("arma_use"), 17);
    // Going back to 0 also sets the baseline for the next step: if the press on phone a reached b,
    // the value would turn to 5 again.
    Key(sky::KeyCode::Alpha1);
    EXPECT_EQ(KitWeapon(*b), 0) << "key 1 is bare hands";
    // Another phone's keys never drive this character.
    a->app.input().SetKey(sky::KeyCode::Alpha6, true);
    Ticks(1);
    a->app.input().SetKey(sky::KeyCode::Alpha6, false);
    Seconds(0.5f, 1.0f);
    EXPECT_EQ(KitWeapon(*b), 0);
}

TEST_F(CarriedWeaponsTest, TheMainSlotButtonsSelectTheKitsClassOfTheirWeapon) {
    struct Case {
        int weapon;
        int kit;
    };
    // The ids 10, 12, 21 and 29 each map to a different kit class, while 0 (empty slot) and 5 map
    // to 0.
    for (const Case c : {Case{10, 3}, Case{12, 4}, Case{21, 5}, Case{29, 6}, Case{0, 0}, Case{5, 0}}) {
        EXPECT_EQ(InventoryWeaponInput::KitWeaponFor(c.weapon), c.kit) << c.weapon;
    }
    // No slot or arma_ key is set, so the button works from the id in base2 alone: 24 becomes kit
    // weapon 6.
    Own({{"base2", 24}});
    Press("chamarbase2");
    Ticks(2);
    EXPECT_EQ(KitWeapon(*b), 6);
    // The number of the main slot: base1 gave 7 in the first test, base2 gives 8.
    EXPECT_EQ(b->StoreInt("basechoose"), 8);
    EXPECT_EQ(b->StoreInt("arma_use"), 24);
}

}  // namespace

namespace {

TEST_F(CarriedWeaponsTest, AForgedCarriedWeaponsUpdateIsRefusedAndConsumed) {
    using V = std::vector<sky::Value>;
    // The cast fixes the kind of each value to a 32-bit integer, so a payload differs in kind only
    // where a test changes it.
    const auto ints = [](std::initializer_list<int> values) {
        V out;
        for (const int v : values) {
            out.emplace_back(static_cast<std::int32_t>(v));
        }
        return out;
    };
    HandWeaponModels& hand = Part<HandWeaponModels>(*a, bruno);
    HolsteredWeaponModels& body = Part<HolsteredWeaponModels>(*a, bruno);
    struct Case {
        const char* what;
        sky::RelayObservable* target;
        V values;
    };
    // Length and weapon id are acceptable here, so the float in the third place is the one reason
    // to refuse it.
    V wrongKind = ints({0, 0, 0, 0, 1, 0, 17, 0});
    wrongKind[2] = sky::Value(1.5f);
    const Case cases[] = {
        {"in hand: short", &hand, ints({0, 0, 0, 0, 1, 0, 17})},
        {"in hand: weapon out of range", &hand, ints({0, 0, 0, 0, 1, 0, 30, 0})},
        {"in hand: negative weapon", &hand, ints({0, 0, 0, 0, 1, 0, -1, 0})},
        {"in hand: wrong kind", &hand, wrongKind},
        {"carried: short", &body, ints({1, 0, 0, 0, 1, 0, 17, 1, 0, 0, 0, 1})},
        {"carried: weapon out of range", &body,
         ints({1, 0, 0, 0, 1, 0, 99, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0})},
    };
    a->With([&] {
        const sky::RelayMessageInfo info;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Each case gets a new stream, because reading moves its position.
            sky::RelayStream stream(c.values);
            c.target->OnRelaySerializeView(stream, info);
            // Even a refused update is read to its end, so no leftover values remain for a later
            // reader.
            EXPECT_EQ(stream.readPosition(), stream.Count());
            // The fields are checked after each case to catch a half-applied update. In the last
            // case valid values come before the bad id 99, and none of them may have been stored.
            EXPECT_EQ(hand.arma_use2, 0);
            EXPECT_EQ(body.arma_use2, 0);
            EXPECT_EQ(body.slotRecebido[5], 0);
        }
        // The short payload from the first case plus its missing eighth value. That it is accepted
        // shows the refusals come from the defects and not from the setup.
        sky::RelayStream good(ints({0, 0, 0, 0, 1, 0, 17, 2}));
        hand.OnRelaySerializeView(good, info);
        EXPECT_EQ(hand.arma_use2, 17);
        EXPECT_EQ(hand.mochila_use2, 2);
        return 0;
    });
}

}  // namespace
