/*
 * Builds the match HUD at run time on top of a "HUD" and a "GameManager" object that the scene
 * already holds. BuildMatchHudPiece finds the two and hands them to one helper per part of the
 * screen. The helpers create panels and store them in the HUD's zk_UIReferences, the shared record
 * through which match code reaches them, or in fields of the match components they add. Many
 * panels are built hidden, so showing them is left to that match code. Order counts: MatchStatus
 * makes the object that Feeds extends, and the closing reorder of siblings can only move panels
 * that already exist.
 */
#include <string>

#include "charkit/SoundNames.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "core/zk_RoomSettings.h"
#include "hud/Compass.h"
#include "hud/MiniMapFollow.h"
#include "hud/zk_ChatRoom.h"
#include "hud/zk_KillFeed.h"
#include "hud/zk_WeaponsUI.h"
#include "match/MiniMapZone.h"
#include "match/gerenciar_partida.h"
#include "match/zk_AFK.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_RoundTime.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayView.h"
#include "player/zk_SpectatorCamera.h"

namespace content {

namespace {

using namespace widgets;
using sky::GameObject;

// The fourth component is opacity, so boxes in these first three colours let the match show
// through, while kGold is a solid text colour.
constexpr sky::Color kReadout{0.05f, 0.08f, 0.12f, 0.6f};
constexpr sky::Color kAlert{0.85f, 0.16f, 0.12f, 0.85f};
constexpr sky::Color kWaiting{0.10f, 0.45f, 0.85f, 0.8f};
constexpr sky::Color kGold{1.0f, 0.80f, 0.20f, 1.0f};

// A read-out box: a caption on the left and a value label on the right.
sky::Text& Readout(GameObject& hud, const std::string& name, const std::string& caption,
                   const sky::Vector2 anchor, const sky::Vector2 offset, const sky::Vector2 size) {
    // The two labels each get half the box's width and 8 units less than its height: a 170 by 60
    // box holds two labels of 85 by 52. The value starts empty, and the returned label is the
    // caller's only handle for filling it.
    GameObject& box = Place(hud, name, anchor, offset, size);
    // Not a raycast target, so a touch on the box is not caught by it and can reach controls that
    // lie beneath.
    Background(box, kReadout).SetRaycastTarget(false);
    Label(box, "Caption", caption, kLeft, {12.0f, 0.0f}, {size.x * 0.5f, size.y - 8.0f}, 20)
        .SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Text& value = Label(box, "Value", "", kRight, {-12.0f, 0.0f}, {size.x * 0.5f, size.y - 8.0f}, 30);
    value.SetAlignment(sky::TextAnchor::MiddleRight);
    return value;
}

// Hangs a box from the top centre of the HUD, so a negative y offset moves it down. It comes back
// active; callers fill it and then hide it.
GameObject& Notice(GameObject& hud, const std::string& name, const sky::Vector2 offset,
                   const sky::Vector2 size, const sky::Color color) {
    GameObject& box = Place(hud, name, kTop, offset, size);
    Background(box, color).SetRaycastTarget(false);
    return box;
}

// A child of the HUD by path, active or not.
GameObject* Child(GameObject& hud, const std::string& path) {
    // The path is relative to the HUD and may have several steps, as in "PlayHUD/TotalUsers". A
    // missing child gives null, which callers have to expect for anything that was not created
    // just before.
    sky::Transform* child = hud.transform().Find(path);
    return child != nullptr ? &child->gameObject() : nullptr;
}

// Moves an object of the match piece to a new place on its parent.
void Replace(GameObject* object, const sky::Vector2 anchor, const sky::Vector2 offset) {
    // Null is accepted so that the result of Child can be passed straight in; an object the scene
    // lacks is then simply not moved.
    if (object == nullptr) {
        return;
    }
    if (sky::RectTransform* rect = object->GetComponent<sky::RectTransform>()) {
        // Both anchors share one point, so the object keeps its own size instead of stretching
        // with the parent. With the pivot on the same point, the offset is the distance between
        // matching edges: bottom centre with {0, 40} leaves the object's lower edge 40 units above
        // the parent's.
        rect->SetAnchors(anchor, anchor);
        rect->SetPivot(anchor);
        rect->SetAnchoredPosition(offset);
    }
}

// The round clock and the zone announcements.
void RoundClock(GameObject& manager, GameObject& hud, zk_UIReferences& ui) {
    zk_RoundTime& clock = manager.AddComponent<zk_RoundTime>();
    clock.UIReferences = ui;
    // One label serves two owners: it is kept in the shared references and, on the next line, in
    // the clock itself.
    ui.TimeText = Readout(hud, "RoundTime", "TIME", kTopRight, {-260.0f, -30.0f}, {170.0f, 60.0f});
    clock.TimeText = ui.TimeText;

    // The holder stays active while its two coloured bands start hidden. The labels added below
    // are children of the holder, not of a band, so the same two texts serve whichever band is on.
    GameObject& announce = Place(hud, "ZoneInfo", kTop, {0.0f, -215.0f}, {560.0f, 44.0f});
    GameObject& waiting = Stretch(announce, "Aguardando");
    Background(waiting, kWaiting).SetRaycastTarget(false);
    waiting.SetActive(false);
    GameObject& closing = Stretch(announce, "Fechando");
    Background(closing, kAlert).SetRaycastTarget(false);
    closing.SetActive(false);
    clock.alertaaguardando = waiting;
    clock.alertafechando = closing;
    clock.info = Label(announce, "Info", "", kLeft, {14.0f, 0.0f}, {400.0f, 40.0f}, 24);
    clock.info->SetAlignment(sky::TextAnchor::MiddleLeft);
    clock.info2 = Label(announce, "Time", "", kRight, {-14.0f, 0.0f}, {120.0f, 40.0f}, 28);
    clock.info2->SetAlignment(sky::TextAnchor::MiddleRight);

    GameObject& timer = Place(hud, "WaitTimer", kBottom, {0.0f, 215.0f}, {300.0f, 44.0f});
    Background(timer, kReadout).SetRaycastTarget(false);
    Label(timer, "Caption", "STARTING IN", kLeft, {14.0f, 0.0f}, {200.0f, 40.0f}, 20)
        .SetAlignment(sky::TextAnchor::MiddleLeft);
    clock.aguardandotx = Label(timer, "Seconds", "", kRight, {-14.0f, 0.0f}, {80.0f, 40.0f}, 28);
    // The panel is handed to the clock whether or not it starts visible, so the clock can still
    // reach it when the check below hides it.
    clock.tempor = timer;
    // The arrival's status line already counts these seconds down on the map; the panel stays for a
    // map without one.
    timer.SetActive(GameObject::Find("Chegada") == nullptr);

    // The zone's marker: a red band under the announcement once the zone is up.
    GameObject& zone = Place(hud, "ZonaDaMorte", kTop, {0.0f, -262.0f}, {560.0f, 6.0f});
    // The announcement strip starts at -215 and is 44 high, so it ends at -259; this band at -262
    // leaves a gap of 3 units.
    Background(zone, kAlert).SetRaycastTarget(false);
    zone.SetActive(false);
    clock.zonadamorte = zone;

    // The sound object is optional: without one in the scene the clock's field keeps its default.
    if (GameObject* beep = GameObject::Find("CountdownSound")) {
        clock.somfinal = beep;
    }
}

// The final panel of a round, the kill camera's caption and the idle warning.
void RoundNotices(GameObject& hud, zk_UIReferences& ui) {
    // Winner, title and countdown hang from the top, centre and bottom of one panel, so hiding the
    // panel hides the three together.
    GameObject& final = Place(hud, "FinalUI", kCenter, {0.0f, 40.0f}, {600.0f, 260.0f});
    Background(final, {0.06f, 0.08f, 0.12f, 0.92f});
    ui.FinalWinnerText = Label(final, "Winner", "", kTop, {0.0f, -20.0f}, {560.0f, 60.0f}, 30);
    ui.FinalWinnerText->SetColor(kGold);
    ui.FinalUIText = Label(final, "Title", "", kCenter, {0.0f, -5.0f}, {560.0f, 50.0f}, 26);
    ui.FinalCountText = Label(final, "Count", "", kBottom, {0.0f, 20.0f}, {200.0f, 80.0f}, 64);
    final.SetActive(false);
    ui.FinalUI = final;

    GameObject& killCam = Notice(hud, "KillCamUI", {0.0f, -300.0f}, {520.0f, 70.0f}, kReadout);
    Label(killCam, "Caption", "KILLED BY", kTop, {0.0f, -4.0f}, {500.0f, 26.0f}, 18);
    ui.KillCamNameText = Label(killCam, "Killer", "", kBottom, {0.0f, 4.0f}, {500.0f, 40.0f}, 28);
    // Player names are shown as typed: with rich text off, tags inside a name are not read as
    // formatting.
    ui.KillCamNameText->SetSupportRichText(false);
    killCam.SetActive(false);
    ui.KillCamUI = killCam;

    GameObject& ping = Notice(hud, "PingUI", {0.0f, -330.0f}, {520.0f, 44.0f}, kAlert);
    Label(ping, "Text", "YOUR CONNECTION IS TOO SLOW FOR THIS ROOM", kCenter, {0.0f, 0.0f}, {500.0f, 40.0f},
          20);
    ping.SetActive(false);
    ui.PingUI = ping;

    sky::Text& afk = Label(hud, "AFKText", "", kCenter, {0.0f, 150.0f}, {900.0f, 50.0f}, 30);
    afk.SetColor({1.0f, 0.35f, 0.25f, 1.0f});
    // Only the label is stored in the references, so showing the warning means activating the
    // label's game object as well as setting its text.
    afk.gameObject().SetActive(false);
    ui.AFKText = afk;
}

// The match status: kills, the death notice, the victory music and the fade of the first seconds.
GameObject& MatchStatus(GameObject& hud) {
    // The status object is created on its own, not under the HUD, because it carries match logic
    // and a relay view as well as references to HUD labels.
    GameObject& status = GameObject::Create("MatchStatus");
    sky::RelayView& view = status.AddComponent<sky::RelayView>();
    gerenciar_partida& match = status.AddComponent<gerenciar_partida>();
    // The view has to be told which component it observes; adding both to the same object does not
    // link them here.
    view.AddObserved(match);
    match.modobattle = 1;
    match.Playerkilltext = Readout(hud, "Kills", "KILLS", kTopRight, {-30.0f, -100.0f}, {220.0f, 60.0f});
    // The count of players alive is not created here. It is borrowed from the existing play HUD,
    // and the field keeps its default if that label is absent.
    if (GameObject* alive = Child(hud, "PlayHUD/TotalUsers")) {
        match.total = alive->GetComponent<sky::Text>();
    }

    GameObject& notice =
        Notice(hud, "DeathNotice", {0.0f, -160.0f}, {560.0f, 48.0f}, {0.0f, 0.0f, 0.0f, 0.55f});
    Label(notice, "Caption", "ELIMINATED:", kLeft, {14.0f, 0.0f}, {180.0f, 44.0f}, 22)
        .SetAlignment(sky::TextAnchor::MiddleLeft);
    match.morreutx = Label(notice, "Name", "", kRight, {-14.0f, 0.0f}, {340.0f, 44.0f}, 26);
    match.morreutx->SetAlignment(sky::TextAnchor::MiddleRight);
    match.morreutx->SetSupportRichText(false);
    notice.SetActive(false);
    match.alertando = notice;

    GameObject& music = GameObject::Create("VictoryMusic");
    sky::AudioSource& source = music.AddComponent<sky::AudioSource>();
    source.SetClip(sky::SoundBank::Current().Get(sky::SoundNames::kVictoryMusic));
    // Play-on-awake together with the inactive object makes activation the trigger: the match code
    // can start the music by switching the object on, without touching the audio source.
    source.SetPlayOnAwake(true);
    music.SetActive(false);
    match.musica = music;

    // These control sets belong to the existing HUD and are looked up by name. Child yields null
    // for one that is missing, and that null is what the field receives.
    match.controleparachute = Child(hud, "ParachuteControlSet");
    match.controleArma = Child(hud, "WeaponControls");
    match.controleMao = Child(hud, "HandControls");
    // Returned because the kill feed and the chat are added to this same object.
    return status;
}

// A panel whose lines stack top down, newest first.
GameObject& LinePanel(GameObject& hud, const std::string& name, const sky::Vector2 anchor,
                      const sky::Vector2 offset, const sky::Vector2 size, const float spacing) {
    GameObject& panel = Place(hud, name, anchor, offset, size);
    sky::VerticalLayoutGroup& layout = panel.AddComponent<sky::VerticalLayoutGroup>();
    layout.SetSpacing(spacing);
    // The side follows the anchor: x above one half aligns lines to the right, anything else to
    // the left. A centred panel has x at exactly one half and so aligns left; callers that want
    // centred rows override this afterwards.
    layout.SetChildAlignment(anchor.x > 0.5f ? sky::TextAnchor::UpperRight : sky::TextAnchor::UpperLeft);
    return panel;
}

// Kill feed, kill notices, left notices, the pickup prompt and the chat.
void Feeds(GameObject& status, GameObject& hud, zk_UIReferences& ui) {
    // These three panels start empty and stay active, since an empty layout group draws nothing;
    // lines are added to them as children later.
    ui.KillfeedPanel = LinePanel(hud, "KillFeed", kTopLeft, {30.0f, -296.0f}, {440.0f, 160.0f}, 2.0f);
    ui.LocalKillPanel = LinePanel(hud, "LocalKills", kCenter, {-160.0f, -120.0f}, {320.0f, 110.0f}, 4.0f);
    ui.LeftNotifierPanel =
        LinePanel(hud, "LeftNotices", kTopRight, {-30.0f, -400.0f}, {300.0f, 130.0f}, 4.0f);
    status.AddComponent<zk_KillFeed>();

    GameObject& pickup = Place(hud, "PickUpUI", kCenter, {0.0f, -60.0f}, {620.0f, 44.0f});
    Background(pickup, kReadout).SetRaycastTarget(false);
    ui.PickUpText = Label(pickup, "Text", "", kCenter, {0.0f, 0.0f}, {600.0f, 40.0f}, 24);
    pickup.SetActive(false);
    ui.PickUpUI = pickup;

    zk_ChatRoom& chat = status.AddComponent<zk_ChatRoom>();
    // The label is 80 units high at text size 16, which gives four lines of 20 units each, the
    // number set as the chat's limit below.
    sky::Text& lines = Label(hud, "ChatText", "", kTopLeft, {30.0f, -466.0f}, {460.0f, 80.0f}, 16);
    lines.SetAlignment(sky::TextAnchor::UpperLeft);
    // Chat text comes from players, so tags in a message are shown as plain characters rather than
    // applied.
    lines.SetSupportRichText(false);
    lines.SetRaycastTarget(false);
    chat.ChatText = lines;
    // As many lines as the label holds between the kill feed and the controls below.
    chat.MaxMsn = 4;
    chat.MsnSound = sky::SoundBank::Current().Get(sky::SoundNames::kChatMessage);
    chat.MsnSource = status.AddComponent<sky::AudioSource>();
    // The button's action is named by a string, so the compiler cannot check it: renaming the
    // chat's method means changing this text too. The same holds for the other persistent calls in
    // these builders.
    MakeButton(hud, "ChatButton", "CHAT", kTopLeft, {180.0f, -228.0f}, {140.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(chat, "OpenChat");
    // The game manager may already hold chat lines when this HUD is built. They are fed to the new
    // chat in their stored order, with a single refresh after the last one instead of one per
    // line.
    if (GameObject* manager = GameObject::Find("GameManager")) {
        if (zk_GameManager* game = manager->GetComponent<zk_GameManager>()) {
            for (const std::string& line : game->chatLines()) {
                chat.AddLine(line);
            }
            chat.Refresh();
        }
    }
}

// The column captions of a board, from `x` on, at the given cell positions.
void ScoreHeader(GameObject& parent, const sky::Vector2 offset, const float width, const float kills,
                 const float step) {
    // Here `kills` is the x position of the first number column and `step` is both the width and
    // the distance of the three. For the single list, 330 and 90 put them at 330, 420 and 510,
    // ending at 600 of 700 units; for a team column, 158 and 44 give 158, 202 and 246, ending at
    // 290 of 360.
    GameObject& header = Place(parent, "Header", kTop, offset, {width, 28.0f});
    const auto column = [&header](const char* name, const char* caption, const float x, const float w) {
        Label(header, name, caption, kLeft, {x, 0.0f}, {w, 26.0f}, 16);
    };
    column("Name", "PLAYER", 12.0f, 120.0f);
    column("Kills", "KILLS", kills, step);
    column("Deaths", "DEATHS", kills + step, step);
    column("Score", "SCORE", kills + 2.0f * step, step);
}

// One team's column: a header tinted with the team's colour, its name and score, and its rows.
void TeamColumn(GameObject& root, zk_UIReferences& ui, const int team, const float x) {
    // Team 1 fills the first set of references, and any other number falls through to the second.
    // The colour image is appended to a list while the name, score and rows are assigned, so a
    // repeated call for a team would add another image but replace the rest.
    GameObject& column = Place(root, team == 1 ? "Team1" : "Team2", kTop, {x, 0.0f}, {360.0f, 420.0f});
    GameObject& band = Place(column, "Band", kTop, {0.0f, 0.0f}, {360.0f, 36.0f});
    // Starts white as a neutral colour; the image is stored below so that the team's colour can be
    // applied once it is known.
    sky::Image& tint = Background(band, {1.0f, 1.0f, 1.0f, 1.0f});
    tint.SetRaycastTarget(false);
    sky::Text& name = Label(band, "Name", "", kLeft, {12.0f, 0.0f}, {240.0f, 34.0f}, 22);
    name.SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Text& score = Label(band, "Score", "0", kRight, {-12.0f, 0.0f}, {90.0f, 34.0f}, 24);
    score.SetAlignment(sky::TextAnchor::MiddleRight);
    // The parts fill the column from the top: the band takes 36 units, the captions run from 40 to
    // 68, and the rows from 70 to 420, the column's full height.
    ScoreHeader(column, {0.0f, -40.0f}, 360.0f, 158.0f, 44.0f);
    GameObject& rows = LinePanel(column, "Rows", kTop, {0.0f, -70.0f}, {360.0f, 350.0f}, 0.0f);
    // LinePanel aligns a top-centre panel to the left, so the rows are centred here explicitly.
    rows.GetComponent<sky::VerticalLayoutGroup>()->SetChildAlignment(sky::TextAnchor::UpperCenter);
    (team == 1 ? ui.Team1UI : ui.Team2UI).emplace_back(tint);
    (team == 1 ? ui.Team1NameText : ui.Team2NameText) = name;
    (team == 1 ? ui.Team1ScoreText : ui.Team2ScoreText) = score;
    (team == 1 ? ui.Team1Panel : ui.Team2Panel) = rows;
}

// The scoreboard: a button on the left and the board over the middle of the screen, in one list for
// every player for himself, in a column per team for the modes with teams.
void Scoreboard(GameObject& hud, zk_UIReferences& ui) {
    MakeButton(hud, "ScoreButton", "SCORES", kTopLeft, {30.0f, -228.0f}, {140.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(ui, "ToggleScoreboard");
    GameObject& board = Place(hud, "ScoreboardUI", kCenter, {0.0f, 20.0f}, {760.0f, 500.0f});
    Background(board, {0.05f, 0.07f, 0.10f, 0.92f});
    ui.RoomNameText = Label(board, "RoomName", "", kTop, {-180.0f, -12.0f}, {380.0f, 36.0f}, 24);
    ui.GameModeText = Label(board, "GameMode", "", kTop, {120.0f, -12.0f}, {180.0f, 36.0f}, 20);
    ui.MaxPlayerText = Label(board, "MaxPlayers", "", kTop, {290.0f, -12.0f}, {160.0f, 36.0f}, 20);

    // The single list and the team columns occupy the same area of the board. This one is left
    // active and the team root is hidden, so the board shows the single list until the mode
    // switches them.
    GameObject& everyone = Place(board, "FFA", kTop, {0.0f, -52.0f}, {700.0f, 440.0f});
    ScoreHeader(everyone, {0.0f, 0.0f}, 700.0f, 330.0f, 90.0f);
    ui.TeamFFAPanel = LinePanel(everyone, "Rows", kTop, {0.0f, -34.0f}, {700.0f, 400.0f}, 0.0f);
    ui.TeamFFAPanel->GetComponent<sky::VerticalLayoutGroup>()->SetChildAlignment(
        sky::TextAnchor::UpperCenter);
    ui.FFAScoreboardRoot = everyone;

    GameObject& teams = Place(board, "Teams", kTop, {0.0f, -56.0f}, {740.0f, 420.0f});
    // Columns 360 wide centred at -185 and 185 span -365 to -5 and 5 to 365, leaving 10 units
    // between them and 5 at each side of the 740-unit root.
    TeamColumn(teams, ui, 1, -185.0f);
    TeamColumn(teams, ui, 2, 185.0f);
    teams.SetActive(false);
    ui.TDMScoreboardsRoot = teams;

    // Hiding the board leaves its children's own active states alone, so the choice between list
    // and teams survives opening and closing it.
    board.SetActive(false);
    ui.ScoreboardUI = board;
}

// The compass over the top and the minimap: a top-down camera drawing into a texture the HUD shows.
void CompassAndMap(GameObject& hud) {
    GameObject& strip = Place(hud, "Compass", kTop, {0.0f, -4.0f}, {200.0f, 32.0f});
    Background(strip, kReadout).SetRaycastTarget(false);
    Compass& compass = strip.AddComponent<Compass>();
    compass.CompassDirectionText = Label(strip, "Heading", "N", kCenter, {0.0f, 0.0f}, {180.0f, 30.0f}, 22);

    GameObject& frame = Place(hud, "MiniMap", kTopRight, {-30.0f, -170.0f}, {220.0f, 220.0f});
    Background(frame, {0.0f, 0.0f, 0.0f, 0.6f}).SetRaycastTarget(false);
    GameObject& picture = Stretch(frame, "Picture", 4.0f);
    // The name "minimap" ties this image to the texture created under the same name for the camera
    // below; the two strings have to stay equal.
    sky::RawImage& image = picture.AddComponent<sky::RawImage>("minimap");
    image.SetRaycastTarget(false);
    // The player's dot is fixed in the middle of the frame. It is the camera that carries the
    // follow component, so the map moves under the dot.
    GameObject& dot = Place(frame, "Player", kCenter, {0.0f, 0.0f}, {12.0f, 12.0f});
    Background(dot, {1.0f, 0.9f, 0.2f, 1.0f}).SetRaycastTarget(false);

    const GameObject* jump = GameObject::Find("spawn1");
    // The camera is placed 80 units above the "spawn1" object, or at 80 when there is none: with
    // that object at y 300 it hangs at 380. Taking the height from the scene keeps the camera
    // above that point.
    const float height = (jump != nullptr ? jump->transform().position().y : 0.0f) + 80.0f;
    GameObject& cameraObject = GameObject::Create("MiniMapCamera");
    cameraObject.transform().SetPosition({0.0f, height, 0.0f});
    // A pitch of 90 degrees turns the camera to look straight down.
    cameraObject.transform().SetRotation(sky::Quat::Euler(90.0f, 0.0f, 0.0f));
    sky::Camera& camera = cameraObject.AddComponent<sky::Camera>();
    // Without perspective, the map's scale does not depend on the camera's height. Height then
    // matters only for what falls between the clip planes: from 380, they cover y 379 down to
    // -2120.
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(90.0f);
    camera.SetNearClipPlane(1.0f);
    camera.SetFarClipPlane(2500.0f);
    camera.SetClearFlags(sky::CameraClearFlags::SolidColor);
    // Fills the parts of the picture where no geometry is drawn.
    camera.SetBackgroundColor({0.15f, 0.35f, 0.55f, 1.0f});
    // With a target texture the camera draws into the minimap picture instead of over the player's
    // view.
    camera.SetTargetTexture(sky::Texture::Create("minimap", 256, 256));
    MiniMapFollow& follow = cameraObject.AddComponent<MiniMapFollow>();
    // The follower gets the same height the camera was placed at, so both start from one value.
    follow.MiniMapHeight = height;
    cameraObject.AddComponent<MiniMapZone>();
}

// Ammunition of the weapon in hand and the first-person player's fire mode, the ladder's jump-off button and
// the scope.
void WeaponReadouts(GameObject& hud, zk_UIReferences& ui) {
    GameObject& panel = Place(hud, "Ammo", kTopRight, {-260.0f, -100.0f}, {170.0f, 60.0f});
    Background(panel, kReadout).SetRaycastTarget(false);
    // The right-aligned ammunition ends at 78 and the left-aligned clip count begins at 82, so the
    // two read as one figure, such as "-- / --", even though they are separate labels.
    ui.AmmoText = Label(panel, "Ammo", "--", kLeft, {8.0f, 0.0f}, {70.0f, 56.0f}, 30);
    ui.AmmoText->SetAlignment(sky::TextAnchor::MiddleRight);
    ui.ClipText = Label(panel, "Clips", "/ --", kLeft, {82.0f, 0.0f}, {80.0f, 56.0f}, 20);
    ui.ClipText->SetAlignment(sky::TextAnchor::MiddleLeft);
    // The positive offset lifts this small label over the panel's top edge: it runs from 14 units
    // above the edge to 2 below it.
    ui.FireTypeText = Label(panel, "FireType", "", kTop, {0.0f, 14.0f}, {160.0f, 16.0f}, 12);
    zk_WeaponsUI& counter = panel.AddComponent<zk_WeaponsUI>();
    counter.AmmoTextUI = ui.AmmoText;
    counter.ClipText = ui.ClipText;
    sky::Button& ladder =
        MakeButton(hud, "JumpLadder", "JUMP OFF", kBottom, {-300.0f, 40.0f}, {200.0f, 70.0f});
    ladder.gameObject().SetActive(false);
    ui.JumpLadder = ladder.gameObject();
    GameObject& scope = Place(hud, "SniperScope", kCenter, {0.0f, 0.0f}, {8.0f, 8.0f});
    // With opacity 0 the mark stays invisible even when its object is active, until something
    // raises the alpha. The distance label is a child and has its own colour.
    ui.SniperScope = Background(scope, {0.95f, 0.1f, 0.1f, 0.0f});
    ui.SniperScope->SetRaycastTarget(false);
    ui.ScopeDistanceText = Label(scope, "Distance", "", kCenter, {0.0f, -30.0f}, {160.0f, 30.0f}, 18);
    scope.SetActive(false);
}

// The room menu: Escape or the MENU button opens it over the match with the scoreboard. Its column
// sits on the left above the movement stick, the leave confirmation left of the look stick, so a
// thumb reaches every button with the touch controls on.
void RoomMenuPanels(GameObject& manager, GameObject& hud, zk_UIReferences& ui) {
    // The dimmed background covers the whole HUD and is the parent of the button column, so one
    // switch shows or hides the entire menu.
    GameObject& root = Stretch(hud, "RoomMenu");
    Background(root, {0.02f, 0.03f, 0.05f, 0.78f});
    // Over the MENU button, the shown buttons stacked without gaps.
    GameObject& column = Place(root, "Buttons", kTopLeft, {30.0f, -30.0f}, {200.0f, 376.0f});
    sky::VerticalLayoutGroup& stack = column.AddComponent<sky::VerticalLayoutGroup>();
    // Six buttons of 56 units with five gaps of 8 make 336 + 40 = 376, the column's height. Adding
    // an entry to the table means enlarging the column by 64.
    stack.SetSpacing(8.0f);
    stack.SetChildAlignment(sky::TextAnchor::UpperLeft);
    struct Entry {
        const char* name;
        const char* caption;
        const char* operation;
        // An int rather than a bool because there are three cases: call without an argument, with
        // false or with true. Spectate thus passes true, and Leave passes false, while the
        // confirmation's own button passes true to the same operation.
        int argument;  // -1: none, else 0 or 1 for a bool
    };
    static constexpr Entry kEntries[] = {
        {"Resume", "RESUME", "Resume", -1},
        {"Settings", "SETTINGS", "ActiveOptions", -1},
        {"ChangeTeam", "CHANGE TEAM", "ChangeTeam", -1},
        {"Spectate", "SPECTATE", "SpectatorMode", 1},
        {"Suicide", "SUICIDE", "Suicide", -1},
        {"Leave", "LEAVE", "LeftRoom", 0},
    };
    // Steps of 64 are the button height plus the layout's spacing, so the starting positions 0,
    // -64, -128 and so on agree with the stack.
    float y = 0.0f;
    for (const Entry& entry : kEntries) {
        sky::Button& button =
            MakeButton(column, entry.name, entry.caption, kTop, {0.0f, y}, {200.0f, 56.0f}, kButtonDark);
        if (entry.argument < 0) {
            button.onClick().AddPersistentCall(ui, entry.operation);
        } else {
            button.onClick().AddPersistentCall(ui, entry.operation, entry.argument == 1);
        }
        y -= 64.0f;
    }
    // Dereferenced without a test because the loop above has just created these children. The
    // strings must match the table's names: changing an entry's name there without changing it
    // here would dereference null.
    ui.ChangeTeamButton = *Child(column, "ChangeTeam");
    ui.ChangeTeamButton->SetActive(false);
    ui.SpectatorButton = *Child(column, "Spectate");
    ui.SuicideButton = *Child(column, "Suicide");
    root.SetActive(false);
    ui.BottonMenu = root;

    GameObject& confirm = Place(hud, "LeaveConfirm", kCenter, {-140.0f, 60.0f}, {460.0f, 200.0f});
    Background(confirm, {0.06f, 0.08f, 0.12f, 0.96f});
    Label(confirm, "Question", "LEAVE THE MATCH?", kTop, {0.0f, -24.0f}, {420.0f, 50.0f}, 30);
    // Two buttons of 200 with margins of 20 leave 20 units between them in the 460-unit panel.
    MakeButton(confirm, "Yes", "LEAVE", kBottomLeft, {20.0f, 14.0f}, {200.0f, 56.0f}, kAlert)
        .onClick()
        .AddPersistentCall(ui, "LeftRoom", true);
    MakeButton(confirm, "No", "STAY", kBottomRight, {-20.0f, 14.0f}, {200.0f, 56.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(ui, "CancelLeave");
    confirm.SetActive(false);
    ui.LeaveComfirmUI = confirm;

    GameObject& watching = Place(hud, "SpectatorUI", kTop, {0.0f, -110.0f}, {420.0f, 56.0f});
    Background(watching, kWaiting).SetRaycastTarget(false);
    Label(watching, "Caption", "SPECTATING", kLeft, {14.0f, 0.0f}, {220.0f, 50.0f}, 24)
        .SetAlignment(sky::TextAnchor::MiddleLeft);
    // The counterpart of the menu's Spectate entry: the same operation, called with false.
    MakeButton(watching, "Stop", "BACK", kRight, {-4.0f, 0.0f}, {150.0f, 48.0f}, kButtonDark)
        .onClick()
        .AddPersistentCall(ui, "SpectatorMode", false);
    watching.SetActive(false);
    ui.SpectatorUI = watching;

    GameObject& black = Stretch(hud, "BlackScreen");
    Background(black, {0.0f, 0.0f, 0.0f, 1.0f});
    black.SetActive(false);
    ui.BlackScreen = black;

    // A free camera for watching, where the room camera looks from.
    GameObject& eye = GameObject::Create("SpectatorCamera");
    // The pose is copied only if the manager exists with a room camera; otherwise the new camera
    // keeps its default position and rotation.
    if (const zk_GameManager* game = manager.GetComponent<zk_GameManager>(); game && game->m_RoomCamera) {
        eye.transform().SetPosition(game->m_RoomCamera->transform().position());
        eye.transform().SetRotation(game->m_RoomCamera->transform().rotation());
    }
    sky::Camera& camera = eye.AddComponent<sky::Camera>();
    camera.SetDepth(5.0f);
    camera.SetFarClipPlane(3000.0f);
    camera.SetNearClipPlane(0.3f);
    eye.AddComponent<zk_SpectatorCamera>();
    // Kept inactive so that it does not render until spectating begins; the room menu receives it
    // just below to switch it on.
    eye.SetActive(false);
    if (zk_RoomMenu* menu = manager.GetComponent<zk_RoomMenu>()) {
        menu->SpectatorCamera = eye;
    }

    // The menu button: the match piece's settings button opens the whole menu, settings among it.
    if (GameObject* button = Child(hud, "OptionsButton")) {
        // The existing settings button is reused, and it must carry a Button component, since the
        // result is used without a test.
        sky::Button* click = button->GetComponent<sky::Button>();
        // The old action has to go first, or one press would both run it and toggle the menu.
        click->onClick().RemoveAllPersistentCalls();
        click->onClick().AddPersistentCall(ui, "ToggleMenu");
        if (GameObject* caption = Child(*button, "Text")) {
            caption->GetComponent<sky::Text>()->SetText("MENU");
        }
        // From here on the button answers to its new name, so a later search for "OptionsButton"
        // under the HUD will not find it.
        button->SetName("MenuButton");
    }
}

// The settings panel with controls a thumb can take: rows 44 units high, 52 apart.
void SettingsLayout(GameObject& hud) {
    // The panel comes from the existing HUD and is only rearranged here; without it there is
    // nothing to do.
    GameObject* options = Child(hud, "Options");
    if (options == nullptr) {
        return;
    }
    if (sky::RectTransform* rect = options->GetComponent<sky::RectTransform>()) {
        rect->SetSizeDelta({640.0f, 640.0f});
    }
    struct Row {
        const char* name;
        float x;
        float y;
        float width;
    };
    // Offsets are from each control's existing anchors, which are not changed. Rows 44 high at
    // steps of 52 leave 8 units between them. The two invert switches share a row: 280 wide at
    // -150 and 150, they span -290 to -10 and 10 to 290.
    static constexpr Row kRows[] = {
        {"Quality", 0.0f, -80.0f, 420.0f},
        {"Aniso", 0.0f, -132.0f, 420.0f},
        {"Volume", 0.0f, -184.0f, 420.0f},
        {"Sensitivity", 0.0f, -236.0f, 420.0f},
        {"SensitivityAim", 0.0f, -288.0f, 420.0f},
        {"Fov", 0.0f, -340.0f, 420.0f},
        {"InvertVertical", -150.0f, -400.0f, 280.0f},
        {"InvertHorizontal", 150.0f, -400.0f, 280.0f},
        {"FrameRate", 0.0f, -452.0f, 280.0f},
    };
    for (const Row& row : kRows) {
        GameObject* control = Child(*options, row.name);
        sky::RectTransform* rect = control != nullptr ? control->GetComponent<sky::RectTransform>() : nullptr;
        // A name that matches no child is skipped silently, so that control keeps its old place
        // and size.
        if (rect != nullptr) {
            rect->SetAnchoredPosition({row.x, row.y});
            rect->SetSizeDelta({row.width, 44.0f});
        }
    }
    // Close is pinned to the panel's bottom edge rather than listed as a row, so changing the
    // panel's height carries it along.
    Replace(Child(*options, "Close"), kBottom, {0.0f, 20.0f});
}

}  // namespace

// Needs both objects in the scene beforehand; if either is missing, it returns without building
// anything or reporting it. There is no check for an earlier run, so a second call would create
// another set of panels.
void BuildMatchHudPiece() {
    GameObject* hud = GameObject::Find("HUD");
    GameObject* manager = GameObject::Find("GameManager");
    if (hud == nullptr || manager == nullptr) {
        return;
    }
    // The HUD must already carry this component, as the pointer is dereferenced directly. The
    // reference is passed to most helpers, which fill different fields of the same object.
    zk_UIReferences& ui = *hud->GetComponent<zk_UIReferences>();
    RoundClock(*manager, *hud, ui);
    RoundNotices(*hud, ui);
    GameObject& status = MatchStatus(*hud);
    Feeds(status, *hud, ui);
    Scoreboard(*hud, ui);
    CompassAndMap(*hud);
    WeaponReadouts(*hud, ui);
    RoomMenuPanels(*manager, *hud, ui);
    manager->AddComponent<zk_AFK>();
    // Bottom centre, clear of the touch sticks and buttons round the corners.
    Replace(Child(*hud, "JumpButton"), kBottom, {0.0f, 40.0f});
    // The zone's health bar sits under LEAVE; the scoreboard and chat buttons go below it.
    // The jump notice above the control sets, clear of the kill feed.
    Replace(Child(*hud, "ParachuteControls"), kBottomLeft, {112.0f, 180.0f});
    // The arrival's status line under the compass, narrow enough to leave the read-outs free.
    if (GameObject* line = Child(*hud, "Status")) {
        if (sky::RectTransform* rect = line->GetComponent<sky::RectTransform>()) {
            rect->SetSizeDelta({620.0f, 50.0f});
        }
        // The status line must have a Text component; only its RectTransform is treated as
        // optional.
        line->GetComponent<sky::Text>()->SetFontSize(28);
    }
    SettingsLayout(*hud);
    // Panels opened over the rest are drawn over it.
    for (const char* over :
         {"RoomMenu", "FinalUI", "ScoreboardUI", "SpectatorUI", "Options", "LeaveConfirm", "BlackScreen"}) {
        if (GameObject* panel = Child(*hud, over)) {
            // Later siblings are drawn over earlier ones, and the list is applied in order, so its
            // last name ends on top: LeaveConfirm lies over RoomMenu, and BlackScreen covers the
            // rest. A new overlay needs its place in this list, and names not found are skipped.
            panel->transform().SetAsLastSibling();
        }
    }
}

}  // namespace content
