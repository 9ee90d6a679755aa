#include <string>

#include "charkit/SoundNames.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/MenuWidgets.h"
#include "core/zk_RoomSettings.h"
#include "match/gerenciar_partida.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_RoundTime.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "platform/relay/RelayView.h"

namespace content {

namespace {

using namespace widgets;
using sky::GameObject;

constexpr sky::Color kReadout{0.05f, 0.08f, 0.12f, 0.6f};
constexpr sky::Color kAlert{0.85f, 0.16f, 0.12f, 0.85f};
constexpr sky::Color kWaiting{0.10f, 0.45f, 0.85f, 0.8f};
constexpr sky::Color kGold{1.0f, 0.80f, 0.20f, 1.0f};

// A read-out box: a caption on the left and a value label on the right.
sky::Text& Readout(GameObject& hud, const std::string& name, const std::string& caption,
                   const sky::Vector2 anchor, const sky::Vector2 offset, const sky::Vector2 size) {
    GameObject& box = Place(hud, name, anchor, offset, size);
    Background(box, kReadout).SetRaycastTarget(false);
    Label(box, "Caption", caption, kLeft, {12.0f, 0.0f}, {size.x * 0.5f, size.y - 8.0f}, 20)
        .SetAlignment(sky::TextAnchor::MiddleLeft);
    sky::Text& value = Label(box, "Value", "", kRight, {-12.0f, 0.0f}, {size.x * 0.5f, size.y - 8.0f}, 30);
    value.SetAlignment(sky::TextAnchor::MiddleRight);
    return value;
}

GameObject& Notice(GameObject& hud, const std::string& name, const sky::Vector2 offset,
                   const sky::Vector2 size, const sky::Color color) {
    GameObject& box = Place(hud, name, kTop, offset, size);
    Background(box, color).SetRaycastTarget(false);
    return box;
}

// A child of the HUD by path, active or not.
GameObject* Child(GameObject& hud, const std::string& path) {
    sky::Transform* child = hud.transform().Find(path);
    return child != nullptr ? &child->gameObject() : nullptr;
}

// Moves an object of the match piece to a new place on its parent.
void Replace(GameObject* object, const sky::Vector2 anchor, const sky::Vector2 offset) {
    if (object == nullptr) {
        return;
    }
    if (sky::RectTransform* rect = object->GetComponent<sky::RectTransform>()) {
        rect->SetAnchors(anchor, anchor);
        rect->SetPivot(anchor);
        rect->SetAnchoredPosition(offset);
    }
}

// The round clock and the zone announcements.
void RoundClock(GameObject& manager, GameObject& hud, zk_UIReferences& ui) {
    zk_RoundTime& clock = manager.AddComponent<zk_RoundTime>();
    clock.UIReferences = ui;
    ui.TimeText = Readout(hud, "RoundTime", "TIME", kTopRight, {-260.0f, -30.0f}, {170.0f, 60.0f});
    clock.TimeText = ui.TimeText;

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
    clock.tempor = timer;

    // The zone's marker: a red band under the announcement once the zone is up.
    GameObject& zone = Place(hud, "ZonaDaMorte", kTop, {0.0f, -262.0f}, {560.0f, 6.0f});
    Background(zone, kAlert).SetRaycastTarget(false);
    zone.SetActive(false);
    clock.zonadamorte = zone;

    if (GameObject* beep = GameObject::Find("CountdownSound")) {
        clock.somfinal = beep;
    }
}

// The final panel of a round, the kill camera's caption and the idle warning.
void RoundNotices(GameObject& hud, zk_UIReferences& ui) {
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
    ui.KillCamNameText->SetSupportRichText(false);
    killCam.SetActive(false);
    ui.KillCamUI = killCam;

    sky::Text& afk = Label(hud, "AFKText", "", kCenter, {0.0f, 150.0f}, {900.0f, 50.0f}, 30);
    afk.SetColor({1.0f, 0.35f, 0.25f, 1.0f});
    afk.gameObject().SetActive(false);
    ui.AFKText = afk;
}

// The match status: kills, the death notice, the victory music and the fade of the first seconds.
void MatchStatus(GameObject& hud) {
    GameObject& status = GameObject::Create("MatchStatus");
    sky::RelayView& view = status.AddComponent<sky::RelayView>();
    gerenciar_partida& match = status.AddComponent<gerenciar_partida>();
    view.AddObserved(match);
    match.modobattle = 1;
    match.Playerkilltext = Readout(hud, "Kills", "KILLS", kTopRight, {-30.0f, -100.0f}, {220.0f, 60.0f});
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
    source.SetPlayOnAwake(true);
    music.SetActive(false);
    match.musica = music;

    match.controleparachute = Child(hud, "ParachuteControlSet");
    match.controleArma = Child(hud, "WeaponControls");
    match.controleMao = Child(hud, "HandControls");
}

}  // namespace

void BuildMatchHudPiece() {
    GameObject* hud = GameObject::Find("HUD");
    GameObject* manager = GameObject::Find("GameManager");
    if (hud == nullptr || manager == nullptr) {
        return;
    }
    zk_UIReferences& ui = *hud->GetComponent<zk_UIReferences>();
    RoundClock(*manager, *hud, ui);
    RoundNotices(*hud, ui);
    MatchStatus(*hud);
    // Bottom centre, clear of the touch sticks and buttons round the corners.
    Replace(Child(*hud, "JumpButton"), kBottom, {0.0f, 40.0f});
}

}  // namespace content
