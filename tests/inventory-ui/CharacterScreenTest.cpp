/*
 * Instantiates the registered match character and checks two things about it: that the inventory
 * panel's graphics do not overlap the character's other graphics, and that its guns use the right
 * ammunition types. The layout test gathers rectangles twice, once below the panel and once below
 * the root canvases, then compares the two lists. Both tests skip when the "PlayerDelta" template
 * is not registered, and the layout test also skips when the character has no panel.
 */
#include <fmt/format.h>

#include <vector>

#include "charkit/Gun.h"
#include "charkit/WeaponHolder.h"
#include "content/ContentRegistry.h"
#include "inventory-ui/municaomochila.h"
#include "inventory-ui/uiplayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "tests/inventory-ui/InventoryFixture.h"

namespace {

// The drawn rectangles of every active graphic under `object`, in screen pixels, with their names.
void Drawn(const sky::GameObject& object, std::vector<std::pair<std::string, sky::UiRect>>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    const sky::RectTransform* rect = object.GetComponent<sky::RectTransform>();
    const sky::Graphic* graphic = object.GetComponent<sky::Graphic>();
    // A graphic with zero alpha shows nothing, so it cannot clash with anything and is left out.
    if (rect != nullptr && graphic != nullptr && graphic->isActiveAndEnabled() && graphic->color().a > 0.0f) {
        out.emplace_back(object.name(), rect->screenRect());
    }
    // Children are visited even when this object draws nothing itself, since a plain container can
    // hold visible graphics.
    for (const sky::Transform* child : object.transform().children()) {
        Drawn(child->gameObject(), out);
    }
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap: one spanning
// x 0 to 10 and another starting at x 10 are clear of each other.
bool Overlap(const sky::UiRect& a, const sky::UiRect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

class CharacterScreenTest : public InventoryTest,
                            public ::testing::WithParamInterface<std::pair<int, int>> {};

// The match character's own screens (the inventory panel, the loot's prompt and backpack load, the
// weapon buttons) share the bottom of the screen: what the panel draws lies clear of the rest.
TEST_P(CharacterScreenTest, ThePanelLeavesTheCharactersOtherControlsClear) {
    const auto [width, height] = GetParam();
    content::RegisterAll(app);
    // The size is set before the character is made, so its canvases are built for the screen under
    // test.
    app.Service<sky::ScreenState>().SetSize(width, height);
    if (!app.templates().Has("PlayerDelta")) {
        GTEST_SKIP() << "no match character";
    }
    sky::GameObject* character = sky::Templates::Instantiate("PlayerDelta");
    ASSERT_NE(character, nullptr);
    Frames(2);
    const uiplayer* panel = character->GetComponentInChildren<uiplayer>(true);
    if (panel == nullptr) {
        GTEST_SKIP() << "the match character carries no inventory panel";
    }
    // On the ground: the character's screens are on (in the aircraft some wait for the landing). Some
    // leave the character's hierarchy as it is made; the scene holds nothing else.
    for (sky::Canvas* canvas : sky::GameObject::FindObjectsOfType<sky::Canvas>(true)) {
        canvas->gameObject().SetActive(true);
    }
    // No frame runs after the canvases are switched on, so the layout is brought up to date here
    // before rectangles are read.
    sky::Canvas::ForceUpdateCanvases();
    std::vector<std::pair<std::string, sky::UiRect>> mine;
    Drawn(panel->gameObject(), mine);
    // With an empty list the comparison below would pass without having checked anything.
    ASSERT_FALSE(mine.empty());
    std::vector<std::pair<std::string, sky::UiRect>> all;
    for (const sky::Canvas* canvas : sky::GameObject::FindObjectsOfType<sky::Canvas>()) {
        // Drawn descends through nested canvases by itself; starting from those as well would list
        // their graphics twice.
        if (canvas->isRootCanvas()) {
            Drawn(canvas->gameObject(), all);
        }
    }
    std::vector<std::string> clashes;
    for (const auto& [name, rect] : all) {
        // The panel's own graphics are in this list too. The lists hold no object pointers, so a
        // graphic counts as the panel's when both its name and its exact rectangle match.
        const bool ours = std::any_of(mine.begin(), mine.end(),
                                      [&](const auto& m) { return m.second == rect && m.first == name; });
        if (ours) {
            continue;
        }
        for (const auto& [own, ownRect] : mine) {
            if (Overlap(rect, ownRect)) {
                clashes.push_back(fmt::format("{} over the panel's {}", name, own));
                // One clash is enough to report a graphic, so it appears once even if it covers
                // several parts of the panel.
                break;
            }
        }
    }
    // Comparing with an empty list, rather than testing for emptiness, makes a failure print the
    // clashing names.
    EXPECT_EQ(clashes, std::vector<std::string>{});
}

TEST_F(InventoryTest, TheMatchCharactersGunsDrawOnTheBackpackByClass) {
    content::RegisterAll(app);
    if (!app.templates().Has("PlayerDelta")) {
        GTEST_SKIP() << "no match character";
    }
    sky::GameObject* character = sky::Templates::Instantiate("PlayerDelta");
    ASSERT_NE(character, nullptr);
    const sky::WeaponHolder* holder = character->GetComponent<sky::WeaponHolder>();
    ASSERT_NE(holder, nullptr);
    // Expected ammunition type, indexed by weapon class. The types do not follow the class order:
    // index 2 expects type 3 and index 4 expects type 2. The loop runs up to kClassCount, so a new
    // class needs an entry here.
    const int types[] = {0, 1, 3, 4, 2, 5};
    for (int c = sky::WeaponHolder::Pistol; c < sky::WeaponHolder::kClassCount; ++c) {
        const sky::GameObject* weapon = holder->Weapons[static_cast<std::size_t>(c)].get();
        ASSERT_NE(weapon, nullptr);
        // Weapons that are not in hand may be inactive, so inactive guns are searched as well.
        for (const sky::Gun* gun : weapon->GetComponentsInChildren<sky::Gun>(true)) {
            const municaomochila* ammo = gun->gameObject().GetComponent<municaomochila>();
            ASSERT_NE(ammo, nullptr) << sky::WeaponHolder::ClassName(c);
            EXPECT_EQ(ammo->tipomunicao, types[c]) << sky::WeaponHolder::ClassName(c);
            EXPECT_EQ(ammo->nobot, 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, CharacterScreenTest,
                         ::testing::Values(std::pair<int, int>{1280, 720}, std::pair<int, int>{2400, 1080}));

}  // namespace
