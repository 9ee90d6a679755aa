#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charkit/Gun.h"
#include "charkit/WeaponHolder.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "hud/Compass.h"
#include "hud/PlainText.h"
#include "hud/zk_ChatRoom.h"
#include "hud/zk_WeaponsUI.h"
#include "match/MatchFixture.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "platform/touch/TouchControls.h"

namespace {

std::string Path(const sky::GameObject& object) {
    std::string path = object.name();
    for (const sky::Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
        path = t->gameObject().name() + "/" + path;
    }
    return path;
}

bool Overlap(const sky::UiRect& a, const sky::UiRect& b) {
    constexpr float kSlack = 0.5f;
    return a.x + kSlack < b.x + b.width && b.x + kSlack < a.x + a.width && a.y + kSlack < b.y + b.height &&
           b.y + kSlack < a.y + a.height;
}

class HudTest : public MatchTest {
protected:
    void InRoom(MatchDevice& device, const std::string& room, bool create) {
        EnterRoom(device, room, create);
        device.Load("gameplay");
        Ticks(3);
    }
    static std::string Text(MatchDevice& device, const std::string& path) {
        sky::GameObject* object = device.Find(path);
        return object != nullptr ? object->GetComponent<sky::Text>()->text() : std::string("<none>");
    }
};

// Every active widget of the HUD inside the canvas, and no two that take input over each other.
std::vector<std::string> Misplaced(sky::GameObject& hud) {
    std::vector<std::string> out;
    sky::Canvas::ForceUpdateCanvases();
    const sky::UiRect area = hud.GetComponentInParent<sky::Canvas>()->rootCanvas().rootRect();
    std::vector<std::pair<std::string, sky::UiRect>> inputs;
    std::vector<sky::GameObject*> pending{&hud};
    while (!pending.empty()) {
        sky::GameObject* object = pending.back();
        pending.pop_back();
        if (!object->activeInHierarchy()) {
            continue;
        }
        if (const sky::RectTransform* rect = object->GetComponent<sky::RectTransform>();
            rect != nullptr && object != &hud) {
            const sky::UiRect r = rect->canvasRect();
            constexpr float kSlack = 0.5f;
            if (r.x < area.x - kSlack || r.y < area.y - kSlack ||
                r.x + r.width > area.x + area.width + kSlack ||
                r.y + r.height > area.y + area.height + kSlack) {
                out.push_back(fmt::format("{} outside at ({}, {}) size ({}, {})", Path(*object), r.x, r.y,
                                          r.width, r.height));
            }
            if (object->GetComponent<sky::Selectable>() != nullptr) {
                if (r.height < 40.0f || r.width < 40.0f) {
                    out.push_back(fmt::format("{} is too small to touch", Path(*object)));
                }
                for (const auto& [other, o] : inputs) {
                    if (Overlap(r, o) && Path(*object).rfind(other + "/", 0) != 0 &&
                        other.rfind(Path(*object) + "/", 0) != 0) {
                        out.push_back(fmt::format("{} overlaps {}", Path(*object), other));
                    }
                }
                inputs.emplace_back(Path(*object), r);
            }
        }
        for (sky::Transform* child : object->transform().children()) {
            pending.push_back(&child->gameObject());
        }
    }
    return out;
}

// The HUD's controls a touch stick or button of the match would cover, on a screen of this size.
std::vector<std::string> UnderTouchControls(sky::GameObject& hud, const sky::Vector2 screen) {
    std::vector<std::string> out;
    sky::TouchControls touch;
    touch.Layout(screen);
    const auto covered = [&](const sky::UiRect& r, const sky::Vector2 centre, const float radius) {
        // The rectangle in pixels with y down, as the touch layer counts it.
        const float top = screen.y - (r.y + r.height);
        const float x = std::clamp(centre.x, r.x, r.x + r.width);
        const float y = std::clamp(centre.y, top, top + r.height);
        return (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) < radius * radius;
    };
    for (sky::Selectable* widget : hud.GetComponentsInChildren<sky::Selectable>()) {
        const sky::UiRect r = widget->gameObject().GetComponent<sky::RectTransform>()->screenRect();
        for (const sky::VirtualJoystick& stick : touch.joysticks()) {
            if (covered(r, stick.center(), stick.radius())) {
                out.push_back(Path(widget->gameObject()) + " under the stick " + stick.horizontalAxis());
            }
        }
        for (const sky::TouchButton& button : touch.buttons()) {
            if (covered(r, button.center(), button.radius())) {
                out.push_back(Path(widget->gameObject()) + " under the button " + button.button());
            }
        }
    }
    return out;
}

class HudLayoutTest : public HudTest, public ::testing::WithParamInterface<std::pair<int, int>> {};

TEST_P(HudLayoutTest, EveryPanelFitsTheScreenAndNoControlCoversAnother) {
    const auto [width, height] = GetParam();
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "layout", true);
    ana.With([&] {
        ana.app.Service<sky::ScreenState>().SetSize(width, height);
        // A match in full swing: every feed full, every notice and prompt up.
        for (int i = 0; i < 8; ++i) {
            zk_EventHandler::KillEvent("Killer" + std::to_string(i), "Victim", "AK-47", "Delta", 3, i % 2);
            zk_EventHandler::OnKillEvent("Killed Enemy", 100.0f);
            zk_EventHandler::PickUpEvent(25);
        }
        zk_UIReferences& ui = *zk_UIReferences::Instance();
        ui.SetPickUp(true, 1);
        ui.SetAFKCount(9.5f);
        ui.OnKillCam(true, "Bot07");
        ui.SetFinalText(RoundStyle::OneMacht, "Ana");
        ui.SetCountDown(10);
        return 0;
    });
    Ticks(5);
    ana.With([&] {
        zk_UIReferences& ui = *zk_UIReferences::Instance();
        sky::GameObject& hud = ui.gameObject();
        for (const char* shown : {"ZoneInfo/Aguardando", "DeathNotice", "JumpButton", "ZonaDaMorte"}) {
            hud.transform().Find(shown)->gameObject().SetActive(true);
        }
        EXPECT_EQ(ui.KillfeedPanel->transform().children().size(), 5u);
        EXPECT_EQ(Misplaced(hud), std::vector<std::string>{}) << "playing at " << width << "x" << height;
        EXPECT_EQ(UnderTouchControls(hud, {static_cast<float>(width), static_cast<float>(height)}),
                  std::vector<std::string>{})
            << "playing with the touch controls at " << width << "x" << height;
        // The scoreboard and the settings are each opened over the rest.
        ui.ShowScoreboard(true);
        EXPECT_EQ(Misplaced(*ui.ScoreboardUI), std::vector<std::string>{}) << "scoreboard at " << width;
        ui.ShowScoreboard(false);
        ui.OpenOptions();
        EXPECT_EQ(Misplaced(*ui.OptionsUI), std::vector<std::string>{}) << "settings at " << width;
        return 0;
    });
}

TEST_F(HudTest, NamesAndMessagesWithMarkupShowAsTypedInTheKillFeedAndTheChat) {
    MatchDevice& ana = AddDevice("Ana");
    MatchDevice& bia = AddDevice("<color=red><b>Bia</b>");
    InRoom(ana, "markup", true);
    InRoom(bia, "markup", false);
    const std::string longText(300, 'x');
    bia.With([&] {
        zk_EventHandler::KillEvent("<size=90>Evil</size>\nFAKE LINE", "Ana", "<i>gun</i>", "Delta", 3, 1);
        zk_ChatRoom* chat = sky::GameObject::FindObjectOfType<zk_ChatRoom>();
        chat->inputLine = "<color=#FF0000>hi</color>\n[ALL] [Server]:forged" + longText;
        chat->SendLine();
        return 0;
    });
    Ticks(5);
    ana.With([&] {
        zk_UIReferences& ui = *zk_UIReferences::Instance();
        sky::Transform* line = nullptr;
        for (sky::Transform* child : ui.KillfeedPanel->transform().children()) {
            if (child->Find("Weapon")->gameObject().GetComponent<sky::Text>()->text() == "<i>gun</i>") {
                line = child;
            }
        }
        EXPECT_NE(line, nullptr);
        if (line != nullptr) {
            const sky::Text& killer = *line->Find("Killer")->gameObject().GetComponent<sky::Text>();
            EXPECT_FALSE(killer.supportRichText());
            EXPECT_EQ(killer.text(), PlainText::Line("<size=90>Evil</size> FAKE LINE", PlainText::kMaxName));
            EXPECT_EQ(killer.text().find('\n'), std::string::npos);
        }
        const sky::Text& chat = *sky::GameObject::Find("HUD/ChatText")->GetComponent<sky::Text>();
        EXPECT_FALSE(chat.supportRichText());
        const std::string expected =
            "[ALL] [<color=red><b>Bia</b>]:" +
            PlainText::Line("<color=#FF0000>hi</color> [ALL] [Server]:forged" + longText,
                            PlainText::kMaxMessage) +
            "\n";
        EXPECT_NE(chat.text().find(expected), std::string::npos) << chat.text();
        return 0;
    });
}

TEST_F(HudTest, TheChatButtonOpensTheInputAndReturnSendsTheLineToTheRoom) {
    MatchDevice& ana = AddDevice("Ana");
    MatchDevice& bia = AddDevice("Bia");
    InRoom(ana, "chat", true);
    InRoom(bia, "chat", false);
    EXPECT_EQ(bia.Click("HUD/ChatButton"), "");
    Ticks(2);
    sky::GuiRecorder& keys = *bia.app.Service<sky::GuiService>().recorder();
    keys.Type("<b>gg</b> where are you?");
    Ticks(2);
    keys.PressKey(sky::KeyCode::Return);
    Ticks(5);
    EXPECT_FALSE(bia.Get<zk_ChatRoom>()->isChat);
    for (MatchDevice* device : {&ana, &bia}) {
        EXPECT_NE(Text(*device, "HUD/ChatText").find("[ALL] [Bia]:<b>gg</b> where are you?\n"),
                  std::string::npos)
            << Text(*device, "HUD/ChatText");
    }
    // T opens it from the keyboard, and its own letter does not start the line.
    keys.PressKey(sky::KeyCode::T, U't');
    Ticks(2);
    EXPECT_TRUE(bia.Get<zk_ChatRoom>()->isChat);
    EXPECT_EQ(bia.Get<zk_ChatRoom>()->inputLine, "");
}

TEST_F(HudTest, TheAmmunitionBoxShowsTheMagazineInHandAndTheBackpackRoundsOfItsType) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "ammo", true);
    ana.With([&] {
        zk_UIReferences::Instance()->Jump();
        return 0;
    });
    Ticks(3);
    sky::GameObject* character = ana.Find("Ana");
    ASSERT_NE(character, nullptr);
    sky::WeaponHolder& holder = *character->GetComponent<sky::WeaponHolder>();
    struct Case {
        int weaponClass;  // -1: bare hands
        int loaded;
        int ammoType;
        int backpack;
        const char* ammo;
        const char* clips;
    };
    const Case cases[] = {
        {-1, 0, 1, 90, "--", "/ --"},
        {sky::WeaponHolder::Melee, 0, 1, 90, "--", "/ --"},
        {sky::WeaponHolder::Rifle, 27, 2, 120, "27", "/ 120"},
        {sky::WeaponHolder::Sniper, 4, 3, 0, "4", "/ 0"},
        {sky::WeaponHolder::Pistol, 9, 1, 35, "9", "/ 35"},
    };
    for (const Case& c : cases) {
        ana.With([&] {
            holder.Select(c.weaponClass + 1);
            if (sky::Gun* gun = holder.currentGun()) {
                gun->LoadedBullets = c.loaded;
            }
            // Only the type of the gun in hand counts: the others hold another number.
            for (int type = 1; type <= 5; ++type) {
                sky::Store::SetInt(StoreKeys::AmmoKey(type), type == c.ammoType ? c.backpack : 7);
            }
            return 0;
        });
        Ticks(2);
        EXPECT_EQ(Text(ana, "HUD/Ammo/Ammo"), c.ammo) << "class " << c.weaponClass;
        EXPECT_EQ(Text(ana, "HUD/Ammo/Clips"), c.clips) << "class " << c.weaponClass;
    }
}

TEST(WeaponsUITest, LowColourLimitsByGunType) {
    struct Case {
        GunType type;
        int bullets;
        bool low;
    };
    const Case cases[] = {
        {GunType::Machinegun, 5, true}, {GunType::Machinegun, 6, false}, {GunType::Pistol, 0, true},
        {GunType::Burst, 5, true},      {GunType::Sniper, 2, false},     {GunType::Sniper, 1, true},
        {GunType::Shotgun, 1, true},    {GunType::Shotgun, 3, false},    {GunType::Grenade, 0, false},
    };
    for (const Case& c : cases) {
        const zk_WeaponsUI::Reading reading{true, c.type, c.bullets, 3};
        EXPECT_EQ(zk_WeaponsUI::IsLow(reading, 5, 1), c.low)
            << static_cast<int>(c.type) << " with " << c.bullets;
    }
    EXPECT_FALSE(zk_WeaponsUI::IsLow(zk_WeaponsUI::Reading{}, 5, 1));
    EXPECT_EQ(zk_WeaponsUI::AmmoLabel(zk_WeaponsUI::Reading{}), "--");
    EXPECT_EQ(zk_WeaponsUI::ClipLabel(zk_WeaponsUI::Reading{true, GunType::Machinegun, 30, 4}), "/ 4");
}

TEST(PlainTextTest, CutsAtCharactersAndReplacesControlsAndBrokenBytes) {
    EXPECT_EQ(PlainText::Line("a\tb\nc", 10), "a b c");
    EXPECT_EQ(PlainText::Line("\xC3\xA7\xC3\xA3o", 2), "\xC3\xA7\xC3\xA3");
    EXPECT_EQ(PlainText::Line("a\xC3", 5), "a\xEF\xBF\xBD");
    EXPECT_EQ(PlainText::Line("<b>x</b>", 100), "<b>x</b>");
}

TEST(CompassTest, HeadingsReadAsPointsOrDegrees) {
    EXPECT_EQ(Compass::Heading(135.0f), "SE");
    EXPECT_EQ(Compass::Heading(315.0f), "315");
    EXPECT_EQ(Compass::Heading(0.0f), "N");
    EXPECT_EQ(Compass::Heading(360.0f), "N");
    EXPECT_EQ(Compass::RoundedHeading(1.0f, 0.0f), 90);
    EXPECT_EQ(Compass::RoundedHeading(1.0f, -1.0f), 135);
    EXPECT_EQ(Compass::RoundedHeading(-0.02f, 1.0f), 360);
}

INSTANTIATE_TEST_SUITE_P(PhoneScreens, HudLayoutTest,
                         ::testing::Values(std::pair<int, int>{1280, 720}, std::pair<int, int>{2400, 1080}));

}  // namespace
