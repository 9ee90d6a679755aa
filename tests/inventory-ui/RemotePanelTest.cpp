/*
 * Checks that a remote copy of a character does not write to the store of the device it appears
 * on. Two devices join a room and register the same character template with an inventory panel.
 * Bia's store is filled, Ana's character is spawned, and the panels on both sides are then
 * examined. Code that touches a device's app or store goes through With, which selects that
 * device.
 */
#include "charkit/CharacterFixture.h"
#include "content/scenes/InventoryPanel.h"
#include "core/StoreKeys.h"
#include "inventory-ui/uiplayer.h"
#include "platform/engine/Store.h"

namespace {

constexpr const char* kPanelPlayer = "PanelPlayer";

// Two phones in a room, each with a networked character that carries the inventory panel.
class RemotePanelTest : public CharacterRoomTest {
protected:
    KitDevice& Add(const std::string& name, const bool create) {
        KitDevice& device = AddInRoom(name, create);
        device.With([&] {
            device.app.templates().Register(kPanelPlayer, [](sky::GameObject& root) {
                sky::CharacterOptions options;
                sky::CharacterBuilder::Build(root, options);
                sky::GameObject& canvas = content::MakeInventoryCanvas();
                // The canvas hangs below the character, so each spawned instance, owner or copy,
                // brings its own panel and can be searched for it.
                canvas.transform().SetParent(&root.transform(), false);
                content::BuildCharacterInventory(canvas, root, nullptr);
            });
            return 0;
        });
        return device;
    }
};

TEST_F(RemotePanelTest, OnlyTheLocalPlayersOwnPanelTouchesTheStore) {
    KitDevice& ana = Add("Ana", true);
    KitDevice& bia = Add("Bia", false);
    // Bia's own inventory: a pistol chosen, healing items and a load.
    bia.With([] {
        // These values are stored before the spawn, so a copy's panel that reset or applied the
        // inventory at start-up would change them.
        sky::Store::SetInt("base5", 7);
        sky::Store::SetInt("basechoose", 5);
        sky::Store::SetInt("arma_use", 0);
        sky::Store::SetInt("cura", 2);
        StoreKeys::Write(StoreKeys::espacomochila, 57.0f);
        return 0;
    });
    const Pair pair = Spawn(ana, bia, kPanelPlayer, {0.0f, 0.05f, 0.0f});
    ASSERT_NE(pair.copy, nullptr);
    // A few ticks give both panels time to start and run before the stores are read.
    Ticks(5);

    const uiplayer* copyPanel = pair.copy->GetComponentInChildren<uiplayer>(true);
    ASSERT_NE(copyPanel, nullptr);
    EXPECT_FALSE(copyPanel->IsLocalPlayer());
    bia.With([] {
        // The copy of Ana's character neither emptied Bia's backpack nor put Bia's pistol in hand.
        EXPECT_EQ(sky::Store::GetInt("cura"), 2);
        EXPECT_FLOAT_EQ(StoreKeys::Read(StoreKeys::espacomochila), 57.0f);
        EXPECT_EQ(sky::Store::GetInt("arma_use"), 0);
        return 0;
    });
    const uiplayer* ownPanel = pair.owner->GetComponentInChildren<uiplayer>(true);
    ASSERT_NE(ownPanel, nullptr);
    EXPECT_TRUE(ownPanel->IsLocalPlayer());
    ana.With([] {
        EXPECT_FLOAT_EQ(StoreKeys::Read(StoreKeys::espacomochila), 0.0f);
        return 0;
    });
}

}  // namespace
