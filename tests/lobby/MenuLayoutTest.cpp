/*
 * Checks that the menu fits phone screens in landscape. For each screen size it fills the room
 * list, then opens the windows and notices in turn and measures them on a single simulated device.
 * The measuring walks the active object tree and collects a line of text for every fault, so an
 * empty list means a good layout and a failure prints the offending paths. The whole test body
 * runs inside one With call, so no tick comes between a change and its measurement and canvases
 * have to be updated explicitly.
 */
#include <fmt/format.h>

#include "lobby/LobbyFixture.h"
#include "lobby/managergame.h"
#include "lobby/zk_RoomInfo.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"

namespace {

// The parameter is the screen size as width and height, in pixels.
class MenuLayoutTest : public LobbyNetTest, public ::testing::WithParamInterface<std::pair<float, float>> {
protected:
    MenuLayoutTest() : phone(AddDevice("phone")) { Tick(); }

    // Every active object under `root` that lies outside the canvas, or is a control too small for a
    // finger.
    std::vector<std::string> Misplaced(sky::GameObject& root) {
        std::vector<std::string> out;
        // Windows are switched just before this call, so the rectangles must be recomputed here or
        // the old layout would be measured.
        sky::Canvas::ForceUpdateCanvases();
        const sky::Canvas* canvas = root.GetComponentInParent<sky::Canvas>();
        // The canvas is dereferenced unchecked, so root must be a canvas or sit beneath one.
        const sky::UiRect area = canvas->rootCanvas().rootRect();
        Collect(root, area, out);
        return out;
    }

    // Goes depth first and appends to out. An inactive object ends its whole branch, while an
    // active one without a RectTransform is merely not measured and its children still are.
    static void Collect(sky::GameObject& object, const sky::UiRect& area, std::vector<std::string>& out) {
        if (!object.activeInHierarchy()) {
            return;
        }
        if (const sky::RectTransform* rect = object.GetComponent<sky::RectTransform>()) {
            // Half a unit of tolerance on each edge: with the area starting at x = 0, a rectangle
            // at -0.5 passes and one at -0.6 is reported.
            constexpr float kSlack = 0.5f;
            const sky::UiRect r = rect->canvasRect();
            if (r.x < area.x - kSlack || r.y < area.y - kSlack ||
                r.x + r.width > area.x + area.width + kSlack ||
                r.y + r.height > area.y + area.height + kSlack) {
                out.push_back(
                    fmt::format("{} at ({}, {}) size ({}, {})", Path(object), r.x, r.y, r.width, r.height));
            }
            // Separate from the bounds check, so one control can be reported twice. Exactly 40 by
            // 40 passes; 200 by 39 does not.
            if (object.GetComponent<sky::Selectable>() != nullptr && (r.height < 40.0f || r.width < 40.0f)) {
                out.push_back(
                    fmt::format("{} is too small to touch ({} x {})", Path(object), r.width, r.height));
            }
        }
        for (sky::Transform* child : object.transform().children()) {
            Collect(child->gameObject(), area, out);
        }
    }

    static std::string Path(const sky::GameObject& object) {
        std::string path = object.name();
        // Prepends each ancestor's name up to the root, giving the same form the tests use for
        // lookups, such as Canvas/MainMenu/Rooms.
        for (const sky::Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
            path = t->gameObject().name() + "/" + path;
        }
        return path;
    }

    MenuDevice& phone;
};

TEST_P(MenuLayoutTest, EveryWindowAndNoticeFitsTheScreen) {
    const auto [width, height] = GetParam();
    phone.With([&] {
        phone.app.Service<sky::ScreenState>().SetSize(static_cast<int>(width), static_cast<int>(height));
        zk_Lobby& lobby = *sky::GameObject::FindObjectOfType<zk_Lobby>();
        sky::GameObject& canvas = *sky::GameObject::Find("Canvas");
        sky::GameObject& notices = *sky::GameObject::Find("Notices");

        // A room list with a public, a private and a full room.
        for (int i = 0; i < 3; ++i) {
            sky::GameObject* entry = sky::Templates::Instantiate("RoomInfo");
            sky::RoomInfo room;
            room.name = "[PUBLIC] Gu" + std::to_string(1000 + i);
            room.maxPlayers = 6;
            // Entry 0 is open with 1/6 players, entry 1 is private with 1/6, and entry 2 is full
            // with 6/6.
            room.playerCount = i == 2 ? 6 : 1;
            room.isPrivate = i == 1;
            entry->GetComponent<zk_RoomInfo>()->GetInfo(room);
            entry->transform().SetParent(lobby.RoomListPanel.get(), false);
        }

        for (int window = 0; window < static_cast<int>(lobby.MenusUI.size()); ++window) {
            lobby.ChangeWindow(window, 1);
            EXPECT_EQ(Misplaced(canvas), std::vector<std::string>{})
                << "window " << window << " at " << width;
        }
        // The mode screen's second page.
        lobby.ChangeWindow(7, 1);
        managergame& modes = *sky::GameObject::FindObjectOfType<managergame>();
        modes.ativar1();
        modes.aviao1->SetActive(true);
        EXPECT_EQ(Misplaced(canvas), std::vector<std::string>{}) << "mode view at " << width;

        // Notices are shown one at a time, since Collect skips inactive objects. EXPECT does not
        // stop the test, so each is hidden again even after a failure.
        for (const sky::Ref<sky::GameObject>& notice :
             {lobby.AgrrePopUpUI, lobby.SeekingMatchUI, lobby.EnterPasswordUI, lobby.KickMessageUI,
              lobby.PingKickMessageUI, lobby.AFKKickMessageUI, lobby.MaxPingMessageUI, lobby.ConnectionLostUI,
              lobby.FadeImage}) {
            notice->SetActive(true);
            EXPECT_EQ(Misplaced(notices), std::vector<std::string>{}) << notice->name() << " at " << width;
            notice->SetActive(false);
        }

        // The search notice leaves every button of the main menu free to press.
        lobby.ChangeWindow(2, 1);
        lobby.SeekingMatchUI->SetActive(true);
        // The rectangles below are read directly rather than through Misplaced, so the update is
        // needed here too.
        sky::Canvas::ForceUpdateCanvases();
        const sky::UiRect bar = lobby.SeekingMatchUI->GetComponent<sky::RectTransform>()->screenRect();
        for (sky::Selectable* widget : canvas.GetComponentsInChildren<sky::Selectable>()) {
            const sky::UiRect r = widget->gameObject().GetComponent<sky::RectTransform>()->screenRect();
            // Strict comparisons let edges touch: a bar spanning x 0 to 100 does not overlap a
            // button starting at 100.
            const bool overlaps = r.x < bar.x + bar.width && bar.x < r.x + r.width &&
                                  r.y < bar.y + bar.height && bar.y < r.y + r.height;
            EXPECT_FALSE(overlaps) << Path(widget->gameObject()) << " lies under the search notice at "
                                   << width;
        }
        lobby.SeekingMatchUI->SetActive(false);
        return 0;
    });
}

// A phone in landscape at 16:9 and at 20:9.
INSTANTIATE_TEST_SUITE_P(PhoneScreens, MenuLayoutTest,
                         ::testing::Values(std::pair<float, float>{1280.0f, 720.0f},
                                           std::pair<float, float>{2400.0f, 1080.0f}));

}  // namespace
