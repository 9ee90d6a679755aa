/*
 * Builds the room list's row and registers it with two templates that hold a single behaviour
 * each. The row's builder lays out the texts, a private mark, a join button and a full label, and
 * hands them to zk_RoomInfo, which also receives the button's click.
 */
#include "content/templates/LobbyTemplates.h"

#include "ads/AdNetController.h"
#include "content/scenes/MenuWidgets.h"
#include "core/zk_RelayGame.h"
#include "lobby/zk_Lobby.h"
#include "lobby/zk_RoomInfo.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace content {

namespace {

using namespace widgets;

// A row of the room list, 1040x64 units.
void BuildRoomInfo(sky::GameObject& root) {
    // The row's width is fixed here, and the columns below are measured against it.
    sky::RectTransform& rect = sky::RectTransform::Of(root);
    rect.SetSizeDelta({1040.0f, 64.0f});
    Background(root, kButtonDark);
    zk_RoomInfo& info = root.AddComponent<zk_RoomInfo>();
    // Columns are placed from the left edge by hand. The last one ends at 830 + 70 = 900, and the
    // join button begins at 1040 - 8 - 120 = 912.
    const auto column = [&root](const char* name, float x, float width) -> sky::Text& {
        sky::Text& text = Label(root, name, "", kLeft, {x, 0.0f}, {width, 56.0f}, 22);
        text.SetAlignment(sky::TextAnchor::MiddleLeft);
        return text;
    };
    info.RoomNameText = column("RoomName", 64.0f, 300.0f);
    info.MapNameText = column("MapName", 370.0f, 170.0f);
    info.GameModeText = column("GameMode", 545.0f, 80.0f);
    info.PlayersText = column("Players", 630.0f, 80.0f);
    info.MaxKillText = column("MaxKills", 715.0f, 110.0f);
    info.PingText = column("Ping", 830.0f, 70.0f);

    sky::GameObject& lock = Place(root, "PrivateUI", kLeft, {12.0f, 0.0f}, {44.0f, 44.0f});
    Background(lock, kButton).SetRaycastTarget(false);
    Label(lock, "Text", "P", kCenter, {0.0f, 0.0f}, {44.0f, 44.0f}, 24);
    // The mark is left visible, so the behaviour has to hide it for an open room.
    info.PrivateUI = lock;

    sky::Button& join = MakeButton(root, "JoinButton", "JOIN", kRight, {-8.0f, 0.0f}, {120.0f, 54.0f});
    // Bound by method name: renaming JoinRoom in zk_RoomInfo means changing this text as well.
    join.onClick().AddPersistentCall(info, "JoinRoom");
    info.JoinButton = join.gameObject();
    sky::Text& full = Label(root, "FullText", "FULL", kRight, {-8.0f, 0.0f}, {120.0f, 54.0f}, 24);
    // The label lies exactly where the button does, so only one of the two should be visible; a
    // new row begins with the button.
    full.gameObject().SetActive(false);
    info.FullText = full.gameObject();
}

}  // namespace

void RegisterLobbyTemplates(sky::App& app) {
    sky::Templates& templates = app.templates();
    templates.Register("RoomInfo", BuildRoomInfo);
    // The root gets nothing but the behaviour, with no visuals and no settings.
    templates.Register("RelayGame", [](sky::GameObject& root) { root.AddComponent<zk_RelayGame>(); });
    templates.Register("AdNetController",
                       [](sky::GameObject& root) { root.AddComponent<AdNetController>(); });
}

}  // namespace content
