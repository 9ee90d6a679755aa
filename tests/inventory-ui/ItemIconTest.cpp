/*
 * Checks the block shapes that stand for inventory items and the component that draws them. The
 * shape tests ask ItemIcon for shapes by sprite name, without an app or a scene. The last test
 * puts an ItemIcon beside an Image and changes the sprite name, expecting the drawn parts to
 * follow within a frame.
 */
#include <string>
#include <vector>

#include "inventory-ui/ItemIcon.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/inventory-ui/InventoryFixture.h"

namespace {

// Gives 40 names: 29 weapons, 5 ammunition types and 6 single items. A new weapon or ammunition
// type is covered only once these ranges are extended.
std::vector<std::string> EveryIcon() {
    std::vector<std::string> names;
    for (int id = 1; id <= 29; ++id) {
        names.push_back(ItemIcon::WeaponSprite(id));
    }
    for (int type = 1; type <= 5; ++type) {
        names.push_back(ItemIcon::AmmoSprite(type));
    }
    for (const std::string_view name : {ItemIcon::kHeal, ItemIcon::kGrenade, ItemIcon::kHelmet,
                                        ItemIcon::kVest, ItemIcon::kBackpack, ItemIcon::kTrash}) {
        names.emplace_back(name);
    }
    return names;
}

TEST(ItemIconShapes, EveryItemHasAShapeInsideItsGridAndNothingElseHasOne) {
    for (const std::string& name : EveryIcon()) {
        const ItemIcon::Shape shape = ItemIcon::ShapeOf(name);
        EXPECT_GE(shape.parts.size(), 3u) << name;
        for (const ItemIcon::Part& part : shape.parts) {
            EXPECT_GE(part.x, 0.0f) << name;
            EXPECT_GE(part.y, 0.0f) << name;
            EXPECT_GT(part.width, 0.0f) << name;
            EXPECT_GT(part.height, 0.0f) << name;
            // The small allowance absorbs float rounding when a position and a size add up to the
            // grid's edge.
            EXPECT_LE(part.x + part.width, shape.gridWidth + 1e-4f) << name;
            EXPECT_LE(part.y + part.height, shape.gridHeight + 1e-4f) << name;
        }
    }
    // The numbered names lie just outside the valid ranges, 0 and 30 for weapons and 0 and 6 for
    // ammunition; the rest have no number or no known prefix. An unknown name must give an empty
    // shape.
    for (const char* none :
         {"icon_arma_0", "icon_arma_30", "icon_bala_0", "icon_bala_6", "icon_arma_x", "", "hat"}) {
        EXPECT_TRUE(ItemIcon::ShapeOf(none).parts.empty()) << none;
    }
}

TEST(ItemIconShapes, TwoWeaponsOfOneClassLookApart) {
    for (const auto& [a, b] : {std::pair{13, 14}, std::pair{22, 23}, std::pair{6, 7}, std::pair{10, 11}}) {
        const ItemIcon::Shape first = ItemIcon::ShapeOf(ItemIcon::WeaponSprite(a));
        const ItemIcon::Shape second = ItemIcon::ShapeOf(ItemIcon::WeaponSprite(b));
        bool differ = first.parts.size() != second.parts.size();
        // The loop runs only when both shapes have the same number of parts, so one index fits
        // both. Only colour and width are compared; a pair that differs just in position or height
        // would count as alike.
        for (std::size_t i = 0; !differ && i < first.parts.size(); ++i) {
            differ = first.parts[i].color != second.parts[i].color ||
                     first.parts[i].width != second.parts[i].width;
        }
        EXPECT_TRUE(differ) << a << " and " << b;
    }
}

TEST_F(InventoryTest, AnIconRedrawsWhenItsImageNamesAnotherItem) {
    sky::GameObject& object = sky::GameObject::Create("Icon");
    object.AddComponent<sky::RectTransform>().SetSizeDelta({100.0f, 50.0f});
    // Weapon 0 has no shape, so the icon starts with nothing drawn.
    sky::Image& image = object.AddComponent<sky::Image>(ItemIcon::WeaponSprite(0));
    ItemIcon& icon = object.AddComponent<ItemIcon>();
    Frames(1);
    EXPECT_EQ(icon.partCount(), 0);
    image.SetSprite(ItemIcon::WeaponSprite(17));
    Frames(1);
    EXPECT_EQ(icon.drawn(), "icon_arma_17");
    EXPECT_EQ(icon.partCount(), static_cast<int>(ItemIcon::ShapeOf("icon_arma_17").parts.size()));
    // The blocks never take a tap from the button the icon sits on.
    for (const sky::Image* part : object.GetComponentsInChildren<sky::Image>()) {
        // The search also returns the icon's own Image, which is not one of the blocks and is
        // exempt.
        if (part != &image) {
            EXPECT_FALSE(part->raycastTarget());
        }
    }
    image.SetSprite(ItemIcon::WeaponSprite(0));
    Frames(2);
    EXPECT_EQ(icon.partCount(), 0);
    // The part objects themselves must be gone from the hierarchy, not just the count reset, or
    // each change of item would leave children behind.
    EXPECT_EQ(object.transform().childCount(), 0);
}

}  // namespace
