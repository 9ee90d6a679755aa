/*
 * Plays the match HUD on simulated devices and checks what a player would see and be able to
 * press. A test adds devices, brings them into a room, loads the gameplay scene and acts through
 * key presses, widget clicks or direct calls, then runs ticks before it reads widgets back by
 * their path. Calls through singletons such as zk_UIReferences::Instance() are made inside With on
 * the device concerned, because several devices can live in one test. The layout tests repeat for
 * each screen size in the list at the end, and the last plain tests check label, text and heading
 * functions without any room.
 */
#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "charkit/Gun.h"
#include "charkit/WeaponHolder.h"
#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "hud/Compass.h"
#include "hud/PlainText.h"
#include "hud/zk_ChatRoom.h"
#include "hud/zk_WeaponsUI.h"
#include "inventory/character/CharacterCombat.h"
#include "match/MatchFixture.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Store.h"
#include "platform/engine/Transform.h"
#include "platform/engine/gui/GuiRecorder.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "platform/touch/TouchControls.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

namespace {

// Walks up the parents and puts each name in front, so the result reads from the root down: Leave
// under Buttons under RoomMenu under HUD gives "HUD/RoomMenu/Buttons/Leave". Misplaced relies on
// this form to tell an ancestor from a neighbour by its prefix.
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

// The steps that act on a device end with a few ticks, so a test can read the HUD right after
// them; CursorLocked and Text only read and advance nothing.
class HudTest : public MatchTest {
protected:
    // One device passes create as true and must come first; others then join by the same room
    // name. The scene is loaded only after the room is entered.
    void InRoom(MatchDevice& device, const std::string& room, bool create) {
        EnterRoom(device, room, create);
        device.Load("gameplay");
        Ticks(3);
    }
    // A room of a mode with teams, where the menu's team change is allowed.
    void InTeamRoom(MatchDevice& device, const std::string& room, bool create) {
        device.SetStore(std::string(StoreKeys::totalusers.name), 30);
        device.With([&] {
            // Only the creating device uses these options, since a joining one passes nothing but
            // the name. The board tests count on the 30 places: they expect them split as 15 VS 15
            // for teams and 1 VS 29 for the battle royale.
            sky::RoomOptions options;
            options.maxPlayers = 30;
            options.properties = {{std::string(PropertiesKeys::GameModeKey), std::string("TDM")}};
            return create ? device.client().CreateRoom(room, options) : device.client().JoinRoom(room);
        });
        // Entering takes some ticks, so the room state is waited for instead of trusting the
        // call's return value. A failed ASSERT leaves this helper only; the calling test goes on
        // to its own checks.
        ASSERT_TRUE(TickUntil([&] { return device.client().inRoom(); }));
        device.Load("gameplay");
        Ticks(3);
    }
    // A key held for one frame, as the window delivers it.
    void Press(MatchDevice& device, const sky::KeyCode key) {
        device.app.input().SetKey(key, true);
        Ticks(1);
        // The release gets a tick of its own. Without it, a second Press of the same key would set
        // it down again before a frame had seen it up, and tests that press Escape twice need two
        // separate presses.
        device.app.input().SetKey(key, false);
        Ticks(1);
    }
    static bool CursorLocked(MatchDevice& device) {
        return device.app.input().cursorLockState() == sky::CursorLockMode::Locked;
    }
    void Jump(MatchDevice& device) {
        device.With([&] {
            zk_UIReferences::Instance()->Jump();
            return 0;
        });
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
    // Panels may have been switched on moments before in the same call, with no tick in between,
    // so the layout is brought up to date before rectangles are read.
    sky::Canvas::ForceUpdateCanvases();
    const sky::UiRect area = hud.GetComponentInParent<sky::Canvas>()->rootCanvas().rootRect();
    std::vector<std::pair<std::string, sky::UiRect>> inputs;
    std::vector<sky::GameObject*> pending{&hud};
    while (!pending.empty()) {
        sky::GameObject* object = pending.back();
        pending.pop_back();
        // An inactive object drops out together with its whole subtree. A panel therefore has to
        // be opened before it is measured: for a closed one the list comes back empty, which looks
        // the same as a good layout.
        if (!object->activeInHierarchy()) {
            continue;
        }
        // The object handed in is only the starting point and is not measured itself; its
        // descendants are.
        if (const sky::RectTransform* rect = object->GetComponent<sky::RectTransform>();
            rect != nullptr && object != &hud) {
            const sky::UiRect r = rect->canvasRect();
            constexpr float kSlack = 0.5f;
            // The bounds are those of the root canvas, not of the panel passed in, so a child may
            // stick out of its panel as long as it stays on the canvas. Half a unit is forgiven on
            // each side.
            if (r.x < area.x - kSlack || r.y < area.y - kSlack ||
                r.x + r.width > area.x + area.width + kSlack ||
                r.y + r.height > area.y + area.height + kSlack) {
                out.push_back(fmt::format("{} outside at ({}, {}) size ({}, {})", Path(*object), r.x, r.y,
                                          r.width, r.height));
            }
            if (object->GetComponent<sky::Selectable>() != nullptr) {
                // Both sides must reach 40 canvas units: a button 200 wide and 39 high is still
                // reported. Only Selectable widgets get here, so plain texts and images may be
                // small or lie over each other.
                if (r.height < 40.0f || r.width < 40.0f) {
                    out.push_back(fmt::format("{} is too small to touch", Path(*object)));
                }
                for (const auto& [other, o] : inputs) {
                    // A control nested in another naturally overlaps it, so ancestor and
                    // descendant are exempt in either direction. The added "/" matters: without it
                    // "HUD/Menu" would pass for a parent of "HUD/MenuButton", and a real overlap
                    // of those two would go unreported.
                    if (Overlap(r, o) && Path(*object).rfind(other + "/", 0) != 0 &&
                        other.rfind(Path(*object) + "/", 0) != 0) {
                        out.push_back(fmt::format("{} overlaps {}", Path(*object), other));
                    }
                }
                // Added after the comparison, so a widget is never tested against itself and a
                // pair is looked at once.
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
    // A fresh set of touch controls is laid out for the given size, so the check does not depend
    // on touch being in use on the device.
    sky::TouchControls touch;
    touch.Layout(screen);
    // Tests a circle against a rectangle through the rectangle's point nearest to the centre. On a
    // screen 720 high, a widget with y 20 and height 60 spans 640 to 700 counted from the top; a
    // centre straight above it at 600 is 40 away, so a radius of 50 covers it and a radius of 40,
    // just touching, does not.
    const auto covered = [&](const sky::UiRect& r, const sky::Vector2 centre, const float radius) {
        // The rectangle in pixels with y down, as the touch layer counts it.
        const float top = screen.y - (r.y + r.height);
        const float x = std::clamp(centre.x, r.x, r.x + r.width);
        const float y = std::clamp(centre.y, top, top + r.height);
        return (x - centre.x) * (x - centre.x) + (y - centre.y) * (y - centre.y) < radius * radius;
    };
    for (sky::Selectable* widget : hud.GetComponentsInChildren<sky::Selectable>()) {
        // Screen pixels here, unlike the canvas units in Misplaced, because the touch controls are
        // laid out from the screen size in pixels.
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
        // The size is set before the feeds and notices are filled, and the ticks after this block
        // let the HUD settle at that size before anything is measured.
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
        // These are switched on by hand, and after the ticks on purpose: no frame runs between
        // here and the measuring, so no update can hide them again.
        for (const char* shown : {"ZoneInfo/Aguardando", "DeathNotice", "JumpButton", "ZonaDaMorte"}) {
            hud.transform().Find(shown)->gameObject().SetActive(true);
        }
        // Eight kills were reported above, but the feed keeps five rows. This pins that limit and
        // shows that the layout is measured with the feed full.
        EXPECT_EQ(ui.KillfeedPanel->transform().children().size(), 5u);
        EXPECT_EQ(Misplaced(hud), std::vector<std::string>{}) << "playing at " << width << "x" << height;
        EXPECT_EQ(UnderTouchControls(hud, {static_cast<float>(width), static_cast<float>(height)}),
                  std::vector<std::string>{})
            << "playing with the touch controls at " << width << "x" << height;
        // The scoreboard and the settings are each opened over the rest.
        ui.ShowScoreboard(true);
        // Passing the panel rather than the HUD limits the check to the panel's own contents; the
        // widgets it is drawn over are not counted as overlaps.
        EXPECT_EQ(Misplaced(*ui.ScoreboardUI), std::vector<std::string>{}) << "scoreboard at " << width;
        ui.ShowScoreboard(false);
        ui.OpenOptions();
        EXPECT_EQ(Misplaced(*ui.OptionsUI), std::vector<std::string>{}) << "settings at " << width;
        ui.CloseOptions();
        // The room menu with every button up, and the leave question, reached by a thumb too.
        ui.ShowMenu(true);
        // Play does not offer these buttons together, for example Spectate is hidden after the
        // jump, so they are forced on to measure the menu at its fullest.
        for (sky::Transform* button : ui.BottonMenu->transform().Find("Buttons")->children()) {
            button->gameObject().SetActive(true);
        }
        ui.ScoreboardUI->SetActive(false);
        const sky::Vector2 screen{static_cast<float>(width), static_cast<float>(height)};
        EXPECT_EQ(Misplaced(*ui.BottonMenu), std::vector<std::string>{}) << "menu at " << width;
        EXPECT_EQ(UnderTouchControls(*ui.BottonMenu, screen), std::vector<std::string>{})
            << "menu at " << width;
        ui.LeftRoom(false);
        EXPECT_EQ(Misplaced(*ui.LeaveComfirmUI), std::vector<std::string>{}) << "leave question at " << width;
        EXPECT_EQ(UnderTouchControls(*ui.LeaveComfirmUI, screen), std::vector<std::string>{})
            << "leave question at " << width;
        return 0;
    });
}

// The touch control sets' tags and the jump notice against every control a player presses, the
// character's inventory panel among them, in screen pixels.
TEST_P(HudLayoutTest, TheControlSetTagsCoverNoButtonOfTheHudOrTheInventory) {
    const auto [width, height] = GetParam();
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "tags", true);
    ana.With([&] {
        ana.app.Service<sky::ScreenState>().SetSize(width, height);
        zk_UIReferences::Instance()->Jump();
        return 0;
    });
    Ticks(3);
    ana.With([&] {
        // Something to heal with, so that the heal button is up.
        StoreKeys::Write(StoreKeys::cura, 2);
        return 0;
    });
    Ticks(5);
    ana.With([&] {
        sky::Canvas::ForceUpdateCanvases();
        sky::GameObject& hud = zk_UIReferences::Instance()->gameObject();
        std::vector<std::pair<std::string, sky::UiRect>> buttons;
        // The controls sit under two roots, the HUD and the character object named after the
        // player. Each has canvases of its own, so screen pixels are the common ground for
        // comparing them.
        for (sky::GameObject* root : {&hud, sky::GameObject::Find("Ana")}) {
            // An ASSERT cannot be used here, because it returns without a value and this lambda
            // returns one. A recorded failure and continue take its place.
            if (root == nullptr) {
                ADD_FAILURE() << "no character";
                continue;
            }
            for (sky::Selectable* widget : root->GetComponentsInChildren<sky::Selectable>()) {
                buttons.emplace_back(Path(widget->gameObject()),
                                     widget->gameObject().GetComponent<sky::RectTransform>()->screenRect());
            }
        }
        // Guards the loops below: if the heal button never came up, they would have nothing of the
        // inventory's to compare and could pass without testing it.
        EXPECT_NE(
            std::find_if(buttons.begin(), buttons.end(),
                         [](const auto& b) { return b.first.find("/Heal/UseHeal") != std::string::npos; }),
            buttons.end())
            << "the inventory's heal button is among the checked";
        for (const char* tag :
             {"ParachuteControlSet", "HandControls", "WeaponControls", "ParachuteControls"}) {
            sky::GameObject& object = hud.transform().Find(tag)->gameObject();
            object.SetActive(true);
            // The tag was switched on a line earlier and no tick follows, so its rectangle is only
            // current after a forced update.
            sky::Canvas::ForceUpdateCanvases();
            const sky::UiRect r = object.GetComponent<sky::RectTransform>()->screenRect();
            for (const auto& [name, b] : buttons) {
                EXPECT_FALSE(Overlap(r, b)) << tag << " covers " << name << " at " << width << "x" << height;
            }
            // Tags stay on once shown, so a later tag is still inactive when first compared. Each
            // pair comes up again in the later tag's turn, and by then both are active.
            for (const char* other :
                 {"ParachuteControlSet", "HandControls", "WeaponControls", "ParachuteControls"}) {
                const sky::RectTransform& o =
                    *hud.transform().Find(other)->gameObject().GetComponent<sky::RectTransform>();
                if (std::string(other) != tag) {
                    EXPECT_FALSE(Overlap(r, o.screenRect())) << tag << " over " << other;
                }
            }
        }
        return 0;
    });
}

// Bia's device sends both the kill and the chat line while Ana's is the one inspected, so the text
// has gone through the room before it is checked. Names, weapon and message carry tags and line
// breaks that could recolour the text or fake an extra line.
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
        // The row is found by its weapon text rather than by position, so other rows in the feed
        // do not disturb the check.
        for (sky::Transform* child : ui.KillfeedPanel->transform().children()) {
            if (child->Find("Weapon")->gameObject().GetComponent<sky::Text>()->text() == "<i>gun</i>") {
                line = child;
            }
        }
        EXPECT_NE(line, nullptr);
        if (line != nullptr) {
            const sky::Text& killer = *line->Find("Killer")->gameObject().GetComponent<sky::Text>();
            // With rich text off the tags are drawn as letters. The text itself still contains
            // them; only the line break has become a space.
            EXPECT_FALSE(killer.supportRichText());
            EXPECT_EQ(killer.text(), PlainText::Line("<size=90>Evil</size> FAKE LINE", PlainText::kMaxName));
            EXPECT_EQ(killer.text().find('\n'), std::string::npos);
        }
        const sky::Text& chat = *sky::GameObject::Find("HUD/ChatText")->GetComponent<sky::Text>();
        EXPECT_FALSE(chat.supportRichText());
        // The typed line break turns into a space, so the forged "[ALL] [Server]:" stays inside
        // Bia's own line. Building the expected text with PlainText::Line and the same limit keeps
        // this check valid if kMaxMessage changes.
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
    // An empty string from Click is what these tests take for a click that landed, which is why it
    // is compared and not ignored.
    EXPECT_EQ(bia.Click("HUD/ChatButton"), "");
    Ticks(2);
    // Text for the chat's input goes in through the GUI recorder; app.input(), which Press uses,
    // carries the game's keys.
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
    // In the rifle row, type 2 holds 120 rounds and the other four types hold 7, so reading the
    // wrong type would show "/ 7" in place of "/ 120". The sniper row separates an empty backpack,
    // shown as "/ 0", from having no firearm, shown as dashes.
    const Case cases[] = {
        {-1, 0, 1, 90, "--", "/ --"},
        {sky::WeaponHolder::Melee, 0, 1, 90, "--", "/ --"},
        {sky::WeaponHolder::Rifle, 27, 2, 120, "27", "/ 120"},
        {sky::WeaponHolder::Sniper, 4, 3, 0, "4", "/ 0"},
        {sky::WeaponHolder::Pistol, 9, 1, 35, "9", "/ 35"},
    };
    for (const Case& c : cases) {
        ana.With([&] {
            // Selection is one above the weapon class, so -1 becomes 0, the empty hands. With no
            // gun in hand the loaded count of the row goes unused.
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

TEST_F(HudTest, EscapeOpensTheRoomMenuOverTheMatchAndResumeGoesBackToAiming) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "menu", true);
    Jump(ana);
    ASSERT_TRUE(CursorLocked(ana));
    Press(ana, sky::KeyCode::Escape);
    EXPECT_TRUE(ana.Shown("HUD/RoomMenu"));
    EXPECT_TRUE(ana.Shown("HUD/ScoreboardUI"));
    EXPECT_FALSE(CursorLocked(ana)) << "the menu is worked with a free cursor";
    // Read afresh at each use, because the HUD's sorting order changes with the menu: above the
    // character's panels while it is open and below them again after Resume. The character's own
    // order is read once.
    const auto hudOrder = [&] { return ana.Find("HUD")->GetComponent<sky::Canvas>()->sortingOrder(); };
    const int characterOrder = ana.Find("Ana/DescentUI")->GetComponent<sky::Canvas>()->sortingOrder();
    EXPECT_GT(hudOrder(), characterOrder) << "the menu covers the character's panels";
    // Playing: suicide offered; no team change in a mode without teams; no watching once in.
    struct Shown {
        const char* button;
        bool shown;
    };
    for (const Shown& b : {Shown{"Resume", true}, Shown{"Settings", true}, Shown{"Suicide", true},
                           Shown{"Leave", true}, Shown{"ChangeTeam", false}, Shown{"Spectate", false}}) {
        EXPECT_EQ(ana.Shown(std::string("HUD/RoomMenu/Buttons/") + b.button), b.shown) << b.button;
    }
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/Resume"), "");
    Ticks(1);
    EXPECT_LT(hudOrder(), characterOrder);
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu"));
    EXPECT_FALSE(ana.Shown("HUD/ScoreboardUI"));
    EXPECT_TRUE(CursorLocked(ana));
    // The MENU button opens it by touch, and Escape closes it again.
    EXPECT_EQ(ana.Click("HUD/MenuButton"), "");
    Ticks(1);
    EXPECT_TRUE(ana.Shown("HUD/RoomMenu"));
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/Settings"), "");
    Ticks(1);
    EXPECT_TRUE(ana.Shown("HUD/Options"));
    // One Escape has to close both the settings and the menu beneath them and lock the cursor
    // again, not step back one panel at a time.
    Press(ana, sky::KeyCode::Escape);
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu"));
    EXPECT_FALSE(ana.Shown("HUD/Options"));
    EXPECT_TRUE(CursorLocked(ana));
}

TEST_F(HudTest, LeavingFromTheMenuAsksFirstThenTakesThePlayerHome) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "leave", true);
    Jump(ana);
    Press(ana, sky::KeyCode::Escape);
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/Leave"), "");
    Ticks(1);
    EXPECT_TRUE(ana.Shown("HUD/LeaveConfirm"));
    EXPECT_TRUE(ana.client().inRoom());
    EXPECT_EQ(ana.Click("HUD/LeaveConfirm/No"), "");
    Ticks(1);
    EXPECT_FALSE(ana.Shown("HUD/LeaveConfirm"));
    EXPECT_TRUE(ana.Shown("HUD/RoomMenu")) << "staying goes back to the menu";
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/Leave"), "");
    Ticks(1);
    EXPECT_EQ(ana.Click("HUD/LeaveConfirm/Yes"), "");
    // Checked with no tick of the test's own after the click, so the screen must go black at once,
    // before the long wait for the main menu scene.
    EXPECT_TRUE(ana.Shown("HUD/BlackScreen"));
    EXPECT_TRUE(TickUntil([&] { return ana.scene() == "MainMenu"; }, 2000)) << ana.scene();
    EXPECT_FALSE(ana.client().inRoom());
}

TEST_F(HudTest, SuicideFromTheMenuEndsTheBattleRoyaleCharacter) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "suicide", true);
    Jump(ana);
    Press(ana, sky::KeyCode::Escape);
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/Suicide"), "");
    Ticks(2);
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu"));
    // The character is looked up and checked before waiting for the final scene, while the
    // gameplay scene it belongs to is still loaded.
    const CharacterCombat* combat = ana.Find("Ana")->GetComponent<CharacterCombat>();
    EXPECT_TRUE(combat->dead());
    EXPECT_TRUE(TickUntil([&] { return ana.scene() == "telafinaljogo"; }, 1000)) << ana.scene();
}

TEST_F(HudTest, ChangeTeamInTheMenuMovesThePlayerToTheOtherTeam) {
    MatchDevice& ana = AddDevice("Ana");
    InTeamRoom(ana, "teams", true);
    ana.With([] {
        // Team change is switched on in the game data before the menu opens, since the button is
        // expected right after Escape.
        zk_GameData::Instance()->CanChangeTeam = true;
        return 0;
    });
    Jump(ana);
    const auto team = [&] {
        return ana.With([] { return PlayerProperties::GetPlayerTeam(sky::RelayNetwork::LocalPlayer()); });
    };
    EXPECT_EQ(team(), Team::Delta);
    Press(ana, sky::KeyCode::Escape);
    ASSERT_TRUE(ana.Shown("HUD/RoomMenu/Buttons/ChangeTeam"));
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/ChangeTeam"), "");
    Ticks(5);
    EXPECT_EQ(team(), Team::Recon);
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu"));
    const zk_GameManager* game = ana.Get<zk_GameManager>();
    ASSERT_TRUE(game->OurPlayer);
    EXPECT_EQ(ana.Get<zk_UIReferences>()->ChangeTeamTimes, 1);
    // Recon plays the first-person soldier: the ammunition box counts its gun's clip and clips.
    Ticks(30);
    const zk_Gun* gun = ana.With([&] {
        const zk_GunManager* manager = game->OurPlayer->GetComponentInChildren<zk_GunManager>(true);
        return manager != nullptr ? manager->GetCurrentWeapon() : nullptr;
    });
    ASSERT_NE(gun, nullptr);
    // The expected labels come from the gun through the same functions the HUD has at hand, so
    // this checks that the box follows the right gun, not how the labels are written.
    // WeaponsUITest compares labels with fixed strings.
    const zk_WeaponsUI::Reading reading = zk_WeaponsUI::Read(*gun);
    EXPECT_EQ(Text(ana, "HUD/Ammo/Ammo"), zk_WeaponsUI::AmmoLabel(reading));
    EXPECT_EQ(Text(ana, "HUD/Ammo/Clips"), zk_WeaponsUI::ClipLabel(reading));
    // Without this the two checks above could agree on "--" for a reading with no ammunition and
    // prove little.
    EXPECT_NE(Text(ana, "HUD/Ammo/Ammo"), "--") << "a gun in hand, not a knife";
    // And back again.
    Press(ana, sky::KeyCode::Escape);
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/ChangeTeam"), "");
    Ticks(5);
    EXPECT_EQ(team(), Team::Delta);
}

// There is no Jump here, since watching is offered only before it. Escape while watching ends the
// mode and brings the room menu back, and does not put the player straight into the match.
TEST_F(HudTest, SpectatingBeforeTheJumpWatchesFromAFreeCameraUntilEscape) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "watch", true);
    Press(ana, sky::KeyCode::Escape);
    ASSERT_TRUE(ana.Shown("HUD/RoomMenu/Buttons/Spectate"));
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu/Buttons/Suicide")) << "nobody to end before the jump";
    EXPECT_EQ(ana.Click("HUD/RoomMenu/Buttons/Spectate"), "");
    Ticks(1);
    EXPECT_TRUE(ana.Shown("HUD/SpectatorUI"));
    EXPECT_TRUE(ana.Shown("SpectatorCamera"));
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu"));
    EXPECT_TRUE(ana.Get<zk_RoomMenu>()->SpectatorMode);
    Press(ana, sky::KeyCode::Escape);
    EXPECT_FALSE(ana.Get<zk_RoomMenu>()->SpectatorMode);
    EXPECT_FALSE(ana.Shown("SpectatorCamera"));
    EXPECT_TRUE(ana.Shown("HUD/RoomMenu"));
}

TEST_F(HudTest, HoldingAltFreesTheCursorForTheHudWhilePlaying) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "alt", true);
    Jump(ana);
    ASSERT_TRUE(CursorLocked(ana));
    // The key is held across ticks instead of going through Press, because the cursor is free only
    // while Alt stays down. Releasing it must undo both effects, the cursor and the taken look.
    ana.app.input().SetKey(sky::KeyCode::LeftAlt, true);
    Ticks(2);
    EXPECT_FALSE(CursorLocked(ana));
    EXPECT_TRUE(ana.app.input().lookTaken()) << "the mouse points at the HUD, it does not turn the view";
    ana.app.input().SetKey(sky::KeyCode::LeftAlt, false);
    Ticks(2);
    EXPECT_TRUE(CursorLocked(ana));
    EXPECT_FALSE(ana.app.input().lookTaken());
}

TEST_F(HudTest, KeysTypedIntoTheChatDoNotPlayTheGame) {
    MatchDevice& ana = AddDevice("Ana");
    InRoom(ana, "typing", true);
    Jump(ana);
    // Asks sky::Input, the game's view of the key, which can differ from the raw state set on
    // app.input(): W is down there the whole time, yet must read as up while the chat is open.
    const auto forward = [&] { return ana.With([] { return sky::Input::GetKey(sky::KeyCode::W); }); };
    EXPECT_EQ(ana.Click("HUD/ChatButton"), "");
    Ticks(2);
    ana.app.input().SetKey(sky::KeyCode::W, true);
    Ticks(2);
    EXPECT_FALSE(forward()) << "W typed into the chat";
    EXPECT_FALSE(ana.With([] { return sky::Input::GetKeyDown(sky::KeyCode::Escape); }));
    // Escape closes the chat only: the menu stays shut, and the held key plays again.
    sky::GuiRecorder& keys = *ana.app.Service<sky::GuiService>().recorder();
    // Escape goes to both the GUI recorder and the game input, as one real press reaches both.
    // Only then does the closed menu show that the chat kept the key for itself.
    keys.PressKey(sky::KeyCode::Escape);
    ana.app.input().SetKey(sky::KeyCode::Escape, true);
    Ticks(1);
    ana.app.input().SetKey(sky::KeyCode::Escape, false);
    Ticks(2);
    EXPECT_FALSE(ana.Get<zk_ChatRoom>()->isChat);
    EXPECT_FALSE(ana.Shown("HUD/RoomMenu"));
    // W was never released, so it counts again as soon as the chat is closed, without a new press.
    EXPECT_TRUE(forward());
}

// The room is created as TDM with 30 places, yet the board must name the battle royale and count
// one player against the other 29.
TEST_F(HudTest, TheBattleRoyaleBoardNamesItsModeWhateverTheRoomSays) {
    MatchDevice& ana = AddDevice("Ana");
    InTeamRoom(ana, "royale", true);
    Ticks(60);
    EXPECT_EQ(Text(ana, "HUD/ScoreboardUI/GameMode"), "BATTLE ROYALE");
    EXPECT_EQ(Text(ana, "HUD/ScoreboardUI/MaxPlayers"), "1 VS 29");
    EXPECT_FALSE(ana.Get<zk_UIReferences>()->UsesTeamScoreboard());
}

TEST_F(HudTest, AModeWithTeamsListsEachTeamInItsColumnInItsColour) {
    MatchDevice& ana = AddDevice("Ana");
    MatchDevice& bia = AddDevice("Bia");
    InTeamRoom(ana, "teamboard", true);
    InTeamRoom(bia, "teamboard", false);
    const auto join = [](MatchDevice& device, const char* team) {
        device.With([&] {
            // Sets the team directly as a player property, without the menu. Each device can do
            // this only for its own local player, so join runs on the device of the player who
            // changes.
            sky::RelayNetwork::SetPlayerCustomProperties({{std::string(PropertiesKeys::TeamKey), team}});
            return 0;
        });
    };
    join(ana, "Delta");
    join(bia, "Recon");
    ana.With([] {
        // The board of a match played in teams, as the practice ground's is.
        zk_UIReferences& ui = *zk_UIReferences::Instance();
        // Set before GetRoomInfo and ShowScoreboard so that both work with the team board. A room
        // made with the same options but without this shows the battle royale board, as the
        // previous test checks.
        ui.treinando = 1;
        ui.GetRoomInfo();
        ui.ShowScoreboard(true);
        return 0;
    });
    Ticks(60);
    const auto column = [&](const std::string& team) {
        std::vector<std::string> names;
        ana.With([&] {
            for (sky::Transform* row :
                 ana.Find("HUD/ScoreboardUI/Teams/" + team + "/Rows")->transform().children()) {
                names.push_back(row->Find("Name")->gameObject().GetComponent<sky::Text>()->text());
            }
            return 0;
        });
        return names;
    };
    EXPECT_TRUE(ana.Shown("HUD/ScoreboardUI/Teams"));
    EXPECT_FALSE(ana.Shown("HUD/ScoreboardUI/FFA"));
    EXPECT_EQ(Text(ana, "HUD/ScoreboardUI/GameMode"), "TDM");
    EXPECT_EQ(Text(ana, "HUD/ScoreboardUI/MaxPlayers"), "15 VS 15");
    EXPECT_EQ(Text(ana, "HUD/ScoreboardUI/Teams/Team1/Band/Name"), "DELTA");
    EXPECT_EQ(column("Team1"), std::vector<std::string>{"Ana"});
    EXPECT_EQ(column("Team2"), std::vector<std::string>{"Bia"});
    const auto colour = [&](const std::string& path) {
        return ana.Find(path)->GetComponent<sky::Text>()->color();
    };
    // The row object is called Ana1 although its Name text reads plain Ana. The colour is only
    // required to hold more blue than red, while the second team's band below must match
    // Team2Color exactly.
    const sky::Color delta = colour("HUD/ScoreboardUI/Teams/Team1/Rows/Ana1/Name");
    EXPECT_GT(delta.b, delta.r) << "Delta's blue";
    const sky::Image* band = ana.Find("HUD/ScoreboardUI/Teams/Team2/Band")->GetComponent<sky::Image>();
    EXPECT_EQ(band->color(), ana.With([] { return zk_GameData::Instance()->Team2Color; }));
    // Bia moves to Delta: within a second her row is under the first team and the old one gone.
    join(bia, "Delta");
    Ticks(60);
    // The vectors compare order as well as names, so Ana's row has to come before Bia's.
    EXPECT_EQ(column("Team1"), (std::vector<std::string>{"Ana", "Bia"}));
    EXPECT_EQ(column("Team2"), std::vector<std::string>{});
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
        // The limit is 5 for machine gun and burst and 1 for sniper and shotgun, and the limit
        // itself counts as low: 5 machine gun rounds are low and 6 are not. A grenade is not low
        // even at 0, nor is the default reading, which has no gun.
        EXPECT_EQ(zk_WeaponsUI::IsLow(reading, 5, 1), c.low)
            << static_cast<int>(c.type) << " with " << c.bullets;
    }
    EXPECT_FALSE(zk_WeaponsUI::IsLow(zk_WeaponsUI::Reading{}, 5, 1));
    EXPECT_EQ(zk_WeaponsUI::AmmoLabel(zk_WeaponsUI::Reading{}), "--");
    EXPECT_EQ(zk_WeaponsUI::ClipLabel(zk_WeaponsUI::Reading{true, GunType::Machinegun, 30, 4}), "/ 4");
}

TEST(PlainTextTest, CutsAtCharactersAndReplacesControlsAndBrokenBytes) {
    // The tab and the line break each become one space, so the length in characters does not
    // change.
    EXPECT_EQ(PlainText::Line("a\tb\nc", 10), "a b c");
    // The limit counts characters, not bytes: these are three characters in five bytes, and a
    // limit of 2 keeps the first two whole, four bytes in all.
    EXPECT_EQ(PlainText::Line("\xC3\xA7\xC3\xA3o", 2), "\xC3\xA7\xC3\xA3");
    // A lead byte with nothing after it becomes the Unicode replacement character, so the result
    // is still valid UTF-8.
    EXPECT_EQ(PlainText::Line("a\xC3", 5), "a\xEF\xBF\xBD");
    // Tags pass through unchanged. Keeping them from taking effect is left to the widgets, which
    // is why the markup test also checks that rich text is off.
    EXPECT_EQ(PlainText::Line("<b>x</b>", 100), "<b>x</b>");
}

TEST(CompassTest, HeadingsReadAsPointsOrDegrees) {
    EXPECT_EQ(Compass::Heading(135.0f), "SE");
    // Not every point has a letter name: 135 reads as SE, but 315 stays a number.
    EXPECT_EQ(Compass::Heading(315.0f), "315");
    EXPECT_EQ(Compass::Heading(0.0f), "N");
    EXPECT_EQ(Compass::Heading(360.0f), "N");
    // The first argument points east and the second north, with degrees running clockwise: (1, 0)
    // is 90 and (1, -1) is 135.
    EXPECT_EQ(Compass::RoundedHeading(1.0f, 0.0f), 90);
    EXPECT_EQ(Compass::RoundedHeading(1.0f, -1.0f), 135);
    // This direction lies about 1.1 degrees west of north, near 358.9, and rounds up to 360 rather
    // than wrapping to 0. Heading reads both as N.
    EXPECT_EQ(Compass::RoundedHeading(-0.02f, 1.0f), 360);
}

// Width and height in pixels. The two differ in shape as well as size, 16:9 against the longer
// 20:9, so both scaling and anchoring to the sides are exercised. A size added here runs through
// both layout tests.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, HudLayoutTest,
                         ::testing::Values(std::pair<int, int>{1280, 720}, std::pair<int, int>{2400, 1080}));

}  // namespace
