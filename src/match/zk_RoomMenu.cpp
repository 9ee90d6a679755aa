/*
 * Runs the local player's side of a match: choosing a team and class, pausing, spectating,
 * suicide, leaving, and the screen fade. Joining goes through TeamOf to
 * zk_GameManager::SpawnPlayer, and AnnounceJoin then marks the player as playing, which most of
 * the per-frame input handling depends on. OnUpdate drives the fade, the keys, the cursor and
 * automatic team choice, while OnFixedUpdate ranks the players in free-for-all. The fade, the
 * chosen class and the suicide count are kept in Match(), so they are shared with the game
 * manager. Awake must have found a connection before OnEnable subscribes to the spawn and death
 * events.
 */
#include "match/zk_RoomMenu.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/PlayerProperties.h"
#include "core/PropertiesKeys.h"
#include "core/StoreKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "inventory/character/CharacterCombat.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/MatchStatics.h"
#include "match/zk_GameManager.h"
#include "match/zk_UIReferences.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

// Any team other than Delta yields the second team's name, Team::All included, so AnnounceJoin
// does not ask for a name when the id is 0.
std::string TeamDisplayName(const Team team) {
    const zk_GameData* data = zk_GameData::Instance();
    if (team == Team::Delta) {
        return data != nullptr ? data->Team1Name : "Delta";
    }
    return data != nullptr ? data->Team2Name : "Recon";
}

int CountTeam(const std::vector<sky::RelayPlayer*>& players, const Team team) {
    return static_cast<int>(std::count_if(players.begin(), players.end(), [team](const sky::RelayPlayer* p) {
        return PlayerProperties::GetPlayerTeam(p) == team;
    }));
}

}  // namespace

zk_RoomMenu::zk_RoomMenu() {
    // The text is the key an operation is registered under, so renaming a method does not change
    // the name it is called by.
    RegisterOperation("LeftOfRoom", &zk_RoomMenu::LeftOfRoom);
    RegisterOperation("JoinTeam", &zk_RoomMenu::JoinTeam);
    RegisterOperation("ChangeClass", &zk_RoomMenu::ChangeClass);
    RegisterOperation("Suicide", &zk_RoomMenu::Suicide);
    RegisterOperation("ChangeTeam", &zk_RoomMenu::ChangeTeam);
}

void zk_RoomMenu::Awake() {
    if (!sky::RelayNetwork::IsConnected()) {
        return;
    }
    // Set only with a connection. Without it OnEnable registers the look settings but skips the
    // event subscriptions.
    m_inMatch = true;
    zk_PulseBehaviour::Awake();
    if (!GameManager) {
        GameManager = sky::GameObject::FindObjectOfType<zk_GameManager>();
    }
    if (!UIReferences) {
        UIReferences = sky::GameObject::FindObjectOfType<zk_UIReferences>();
    }
    // Completes the link from this side; zk_GameManager::Awake looks for the menu only on its own
    // game object.
    if (GameManager && !GameManager->RoomMenu) {
        GameManager->RoomMenu = this;
    }
    sky::Debug::Log("Play " + ToText(GetGameMode()) + " Mode");
    showMenu = true;
    // Free-for-all needs no balancing and may spawn at once. Team modes wait three seconds, so
    // AutoTeam counts the teams after that delay.
    if (AutoTeamSelection) {
        if (GetGameMode() == GameMode::FFA) {
            CanSpawn = true;
        } else {
            StartRoutine(AllowSpawnLater());
        }
    }
    if (Vignette) {
        sky::Color color = Vignette->color();
        color.a = Use_Vignette ? VigAlpha : 0.0f;
        Vignette->SetColor(color);
    }
    FadeOut(1.5f);
    Match().playerClass = PlayerProperties::GetSavePlayerClass(PlayerClass::Assault);
    // The HUD root stays hidden until the spawn event shows it; the death event hides it again.
    if (CanvasRoot) {
        CanvasRoot->SetActive(false);
    }
}

// The class comes from Match() and not from the menu, so a choice made through ChangeClass is seen
// on the next read.
int zk_RoomMenu::View::ChosenPlayerClass() const {
    return static_cast<int>(Match().playerClass);
}

void zk_RoomMenu::OnEnable() {
    zk_RoomMenuView::Register(m_view);
    if (!m_inMatch) {
        return;
    }
    zk_PulseBehaviour::OnEnable();
    zk_EventHandler& hub = zk_EventHandler::Instance();
    // The handlers hold a checked reference and not a bare this, so an event arriving after the
    // menu is gone does nothing.
    sky::Ref<zk_RoomMenu> self(this);
    m_spawned = hub.OnLocalPlayerSpawn.Subscribe([self] {
        if (self && self->CanvasRoot) {
            self->CanvasRoot->SetActive(true);
        }
    });
    m_died = hub.OnLocalPlayerDeath.Subscribe([self] {
        if (self && self->CanvasRoot) {
            self->CanvasRoot->SetActive(false);
        }
    });
}

void zk_RoomMenu::OnDisable() {
    zk_RoomMenuView::Unregister(m_view);
    if (m_inMatch) {
        // HoldLookWhileCursorFree no longer runs once the menu is disabled, so a hold left in
        // place here would keep the mouse from turning the view.
        sky::App::Current().input().SetLookTaken(false);
    }
    m_spawned = {};
    m_died = {};
    zk_PulseBehaviour::OnDisable();
}

sky::Routine zk_RoomMenu::AllowSpawnLater() {
    co_await sky::Seconds(3.0f);
    CanSpawn = true;
}

// An unknown id returns Team::All as well, the same as the valid id 0, so callers must test
// `known` and not the team.
Team zk_RoomMenu::TeamOf(const int id, bool& known) {
    known = true;
    switch (id) {
        case 0:
            return Team::All;
        case 1:
            return Team::Delta;
        case 2:
            return Team::Recon;
        default:
            known = false;
            return Team::All;
    }
}

// Sets isPlaying even when the spawn was put off because the player is watching; OnSpectator
// relies on that to carry out the waiting spawn.
void zk_RoomMenu::AnnounceJoin(const Team team, const int id) {
    const std::string how = id == 0 ? std::string(zk_GameTexts::JoinedInMatch)
                                    : fmt::format("{0} {1}", zk_GameTexts::JoinIn, TeamDisplayName(team));
    zk_EventHandler::KillEvent(LocalName(), "", how, ToText(team), 777, 30);
    zk_UtilityHelper::SetCursorLocked(true);
    isPlaying = true;
}

void zk_RoomMenu::JoinTeam(const int id) {
    bool known = false;
    const Team team = TeamOf(id, known);
    if (!known) {
        return;
    }
    showMenu = false;
    // Stored before the spawn is requested, because SpawnPlayer may put it off and OnSpectator
    // then needs the team.
    m_pendingTeam = team;
    if (GameManager) {
        GameManager->SpawnPlayer(team);
    }
    AnnounceJoin(team, id);
}

void zk_RoomMenu::ChangeTeam(const int id) {
    bool known = false;
    const Team team = TeamOf(id, known);
    if (!known || isFinish || !GameManager) {
        return;
    }
    showMenu = false;
    GameManager->ChangeTeam(team);
    AnnounceJoin(team, id);
}

// OnUpdate calls this every frame until AlredyAuto is set. While spawning is not yet allowed it
// only keeps the HUD's automatic-team notice on; a player who joins by hand in the meantime is
// left alone because isPlaying is then set.
void zk_RoomMenu::AutoTeam() {
    if (!(CanSpawn && !isPlaying && !AlredyAuto)) {
        if (UIReferences && !isPlaying && !AlredyAuto) {
            UIReferences->AutoTeam(true);
        }
        return;
    }
    // Set before anything is spawned, so the choice is made once per menu.
    AlredyAuto = true;
    if (GetGameMode() == GameMode::FFA) {
        showMenu = false;
        if (GameManager) {
            GameManager->SpawnPlayer(Team::All);
        }
        isPlaying = true;
        zk_EventHandler::KillEvent(LocalName(), "", std::string(zk_GameTexts::JoinedInMatch), "Delta", 777,
                                   30);
    } else {
        const int delta = GetPlayerInDeltaCount();
        const int recon = GetPlayerInReconCount();
        // The smaller team is filled and a tie goes to Delta: with 3 Delta and 2 Recon the player
        // joins Recon, with 2 and 2 Delta.
        const Team team = delta > recon ? Team::Recon : Team::Delta;
        JoinTeam(team == Team::Delta ? 1 : 2);
        zk_EventHandler::KillEvent(LocalName(), "", std::string(zk_GameTexts::JoinIn) + TeamDisplayName(team),
                                   ToText(team), 777, 30);
    }
    if (UIReferences) {
        UIReferences->AutoTeam(false);
    }
}

void zk_RoomMenu::ChangeClass(const int m_class) {
    // A reference into Match(), so the assignments below change the shared class directly. An id
    // outside 0 to 3 leaves it as it was, and that class is saved again.
    PlayerClass& current = Match().playerClass;
    switch (m_class) {
        case 0:
            current = PlayerClass::Assault;
            break;
        case 1:
            current = PlayerClass::Engineer;
            break;
        case 2:
            current = PlayerClass::Recon;
            break;
        case 3:
            current = PlayerClass::Support;
            break;
        default:
            break;
    }
    PlayerProperties::SavePlayerClass(current);
    // Only with a character in play is the panel closed and the cursor taken back for aiming;
    // before that the cursor is left for the menus.
    if (isPlaying && GameManager && GameManager->OurPlayer) {
        if (ClassButtons) {
            ClassButtons->SetActive(false);
        }
        zk_UtilityHelper::SetCursorLocked(true);
    }
}

void zk_RoomMenu::Suicide() {
    MatchStatics& statics = Match();
    sky::RelayView* view = FindPlayerView(statics.m_view);
    if (view == nullptr) {
        sky::Debug::Log("This view " + std::to_string(statics.m_view) + " is not found");
        return;
    }
    // The first-person character's damage manager answers "Suicide"; the battle-royale character
    // falls by its own hit points. A character with neither cannot be killed this way, and nothing
    // is counted.
    sky::GameObject& character = view->gameObject();
    const auto behaviours = character.GetComponentsInChildren<sky::Behaviour>(true);
    // Asked before sending, since the message is sent without requiring a receiver and would
    // otherwise go unanswered without a sign.
    const bool handled = std::any_of(behaviours.begin(), behaviours.end(),
                                     [](sky::Behaviour* b) { return b->HandlesMessage("Suicide"); });
    CharacterCombat* combat = character.GetComponent<CharacterCombat>();
    if (!handled && combat == nullptr) {
        sky::Debug::LogWarning("The character has no damage manager to take the suicide");
        return;
    }
    if (handled) {
        character.SendMessage("Suicide", {}, sky::SendMessageOptions::DontRequireReceiver);
    } else {
        combat->saude = 0.0f;
    }
    zk_UtilityHelper::SetCursorLocked(true);
    showMenu = false;
    // Only the player's own character adds to the count.
    if (!view->isMine()) {
        return;
    }
    statics.SuicideCount += 1;
    // The count lasts for the match scene. The first two suicides leave the player in the match;
    // the third frees the cursor and leaves the room.
    if (statics.SuicideCount >= 3) {
        isPlaying = false;
        statics.isAlive = false;
        zk_UtilityHelper::SetCursorLocked(false);
        LeftOfRoom();
    }
}

// With a connection this only asks to leave; the scene changes later, when OnLeftRoom starts the
// fade. Without one no such callback can be waited for, so a scene is loaded directly.
void zk_RoomMenu::LeftOfRoom() {
    if (!sky::RelayNetwork::IsConnected()) {
        zk_UtilityHelper::LoadLevel("GAME");
        return;
    }
    sky::RelayNetwork::LeaveRoom();
}

void zk_RoomMenu::OnLeftRoom() {
    FadeIn(DelayLeave, true);
}

void zk_RoomMenu::OnSpectator(const bool active) {
    const bool changed = SpectatorMode != active;
    // Must be updated before the waiting spawn below, since SpawnPlayer checks it and would put
    // the spawn off again.
    SpectatorMode = active;
    if (SpectatorCamera) {
        SpectatorCamera->SetActive(active);
    }
    if (changed) {
        // Watching takes the mouse for looking; afterwards it aims again, or stays free for the
        // menus when there is nothing to aim with.
        zk_UtilityHelper::SetCursorLocked(active || (isPlaying && GameManager && GameManager->OurPlayer));
    }
    if (!active && WaitForSpectator) {
        WaitForSpectator = false;
        // The spawn asked for while watching happens now, in the team asked for.
        if (GameManager && !GameManager->OurPlayer && isPlaying) {
            GameManager->SpawnPlayer(m_pendingTeam);
        }
    }
}

int zk_RoomMenu::GetStartPlayerScore() const {
    // The list is filled by OnFixedUpdate in free-for-all only, so it can be empty in other modes
    // or before the first step.
    if (FFAPlayerSort.empty()) {
        return 0;
    }
    return PlayerProperties::GetPlayerScore(FFAPlayerSort.front());
}

int zk_RoomMenu::GetPlayerInDeltaCount() const {
    return CountTeam(AllPlayerList(), Team::Delta);
}

int zk_RoomMenu::GetPlayerInReconCount() const {
    return CountTeam(AllPlayerList(), Team::Recon);
}

// Negative puts p1 first: 7 kills against 3 give -1, 3 against 7 give 1.
int zk_RoomMenu::GetSortPlayerByKills(const sky::RelayPlayer* p1, const sky::RelayPlayer* p2) {
    const sky::Value* k1 = p1 != nullptr ? p1->Property(PropertiesKeys::KillsKey) : nullptr;
    const sky::Value* k2 = p2 != nullptr ? p2->Property(PropertiesKeys::KillsKey) : nullptr;
    if (k1 == nullptr || k2 == nullptr) {
        return 0;
    }
    const int a = k1->AsInt();
    const int b = k2->AsInt();
    return a > b ? -1 : (a < b ? 1 : 0);
}

void zk_RoomMenu::FadeIn(const float delay, const bool load) {
    // Stops ShowFade from lowering the fade while FadeInRoutine raises it. Nothing in this class
    // clears it, so the screen stays covered until the scene changes.
    m_leaving = true;
    StartRoutine(FadeInRoutine(delay, load));
}

sky::Routine zk_RoomMenu::FadeInRoutine(const float delay, const bool load) {
    MatchStatics& statics = Match();
    statics.fade = 0.0f;
    // The alpha is clamped at 1, so the image is opaque after about one second and the second one
    // holds it there. With DelayLeave at 1.5 the load follows after about 3.5 seconds.
    while (statics.fade < 2.0f) {
        statics.fade += sky::Time::deltaTime();
        co_await sky::NextFrame();
    }
    co_await sky::Seconds(delay);
    if (load) {
        // Home is the menu: the scene router would only lead back into a match scene.
        zk_UtilityHelper::LoadScene(LeftRoomReturnScene);
    }
}

// Static and working on the shared value, so the game manager can start a fade without holding a
// menu.
void zk_RoomMenu::FadeOut(const float t) {
    Match().fade = t;
}

void zk_RoomMenu::SetIMV(const bool value) {
    // The field serves the controllers at once through View; the stored 1 or 0 is the saved
    // setting.
    m_imv = value;
    StoreKeys::Write(StoreKeys::settingsInvertVertical, value ? 1 : 0);
}

void zk_RoomMenu::SetIMH(const bool value) {
    m_imh = value;
    StoreKeys::Write(StoreKeys::settingsInvertHorizontal, value ? 1 : 0);
}

void zk_RoomMenu::ShowFade() {
    MatchStatics& statics = Match();
    if (!m_leaving && statics.fade > 0.0f) {
        statics.fade = std::max(0.0f, statics.fade - sky::Time::deltaTime());
    }
    if (FadeImage) {
        sky::Color color = FadeImage->color();
        // Values above 1 act as a hold. FadeOut(1.5f) keeps the screen fully covered for half a
        // second and then clears it over one second. At zero the object is switched off.
        color.a = sky::Mathf::Clamp01(statics.fade);
        FadeImage->SetColor(color);
        FadeImage->gameObject().SetActive(color.a > 0.0f);
    }
}

void zk_RoomMenu::PauseKey() {
    if (!sky::Input::GetKeyDown(PauseMenuKey) || isFinish) {
        return;
    }
    // The HUD's menu when the scene has one: the scoreboard with the menu's buttons. Escape while
    // watching ends the watching and opens the menu.
    if (zk_UIReferences* hud = UIReferences.get()) {
        if (SpectatorMode) {
            hud->SpectatorMode(false);
            hud->ShowMenu(true);
        } else {
            hud->ToggleMenu();
        }
        return;
    }
    if (SpectatorMode) {
        return;
    }
    // Without a HUD, the pause panel can be toggled only while a character exists, so the cursor
    // is not locked for a player with nothing to aim.
    if (!(GameManager && GameManager->OurPlayer)) {
        return;
    }
    showMenu = !showMenu;
    if (PauseMenu) {
        PauseMenu->SetActive(showMenu);
    }
    zk_UtilityHelper::SetCursorLocked(!showMenu);
}

void zk_RoomMenu::FreeCursorWhileHeld() {
    const bool held = sky::Input::GetKey(FreeCursorKey);
    // Acts only when the key changes state. Setting the cursor every frame would override what the
    // menus and panels do with it.
    if (held == m_cursorHeldFree) {
        return;
    }
    m_cursorHeldFree = held;
    const bool aiming = isPlaying && GameManager && GameManager->OurPlayer && !isFinish;
    const bool menuOpen = UIReferences && UIReferences->isMenuActive();
    // An open HUD menu already has the cursor free, so letting the key go must not lock it again.
    if (aiming && !menuOpen) {
        zk_UtilityHelper::SetCursorLocked(!held);
    }
}

void zk_RoomMenu::HoldLookWhileCursorFree() {
    // Playing with the cursor freed (the menu, Alt held, a panel): the mouse points, it does not look.
    const bool playing = isPlaying && GameManager && GameManager->OurPlayer && !SpectatorMode;
    const bool free = sky::Input::cursorLockState() != sky::CursorLockMode::Locked;
    sky::InputState& input = sky::App::Current().input();
    // Written only on a change. While the player is not playing or is watching, the wanted value
    // is false, which also releases an earlier hold.
    if (input.lookTaken() != (playing && free)) {
        input.SetLookTaken(playing && free);
    }
}

// The key handlers run before HoldLookWhileCursorFree, so it judges the cursor after this frame's
// changes to it.
void zk_RoomMenu::OnUpdate() {
    ShowFade();
    PauseKey();
    FreeCursorWhileHeld();
    HoldLookWhileCursorFree();
    if (Scoreboard) {
        Scoreboard->SetActive(sky::Input::GetKey(ScoreboardKey));
    }
    if (!isPlaying && !SpectatorMode && RotateCamera && GameManager && GameManager->m_RoomCamera) {
        // Scaled by the frame time, so the idle camera turns at the same speed at any frame rate.
        GameManager->m_RoomCamera->transform().Rotate(
            sky::Vector3(0.0f, RotSpeed * sky::Time::deltaTime(), 0.0f), sky::Space::World);
    }
    if (AutoTeamSelection && !AlredyAuto) {
        AutoTeam();
    }
    if (isPlaying && ClassButtons && sky::Input::GetKeyDown(ChangeClassKey)) {
        ClassButtons->SetActive(!ClassButtons->activeSelf());
    }
}

void zk_RoomMenu::OnFixedUpdate() {
    if (GetGameMode() != GameMode::FFA) {
        return;
    }
    FFAPlayerSort = AllPlayerList();
    // The stable sort keeps players with equal kills in the order of the player list, so
    // PlayerStar does not flip between tied leaders while that order holds.
    std::stable_sort(
        FFAPlayerSort.begin(), FFAPlayerSort.end(),
        [](const sky::RelayPlayer* a, const sky::RelayPlayer* b) { return GetSortPlayerByKills(a, b) < 0; });
    PlayerStar = FFAPlayerSort.empty() ? std::string() : FFAPlayerSort.front()->nickName();
}
