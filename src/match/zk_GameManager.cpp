/*
 * Creates, replaces and removes the local player's networked character, and holds the spawn points
 * it is placed by. SpawnPlayer is the entry point: it may defer to a spectating menu, removes the
 * old character, publishes the team and hands over to SpawnPlayerModel, which asks GetSpawn for a
 * place and instantiates the template. The room camera is switched as the counterpart of the
 * character. State that other code reads, such as the view id and the alive flag, goes into
 * Match(), shared with zk_RoomMenu. When the connection goes, the cause is stored in Lobby()
 * before the return scene is loaded.
 */
#include "match/zk_GameManager.h"

#include <algorithm>

#include "core/PropertiesKeys.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_GameTexts.h"
#include "lobby/LobbyStatics.h"
#include "lobby/zk_UtilityHelper.h"
#include "match/MatchStatics.h"
#include "match/zk_RoomMenu.h"
#include "match/zk_SpawnPoint.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayView.h"

namespace {

// Points are compared by address, so registering one twice leaves a single entry and does not
// double its chance of being drawn.
void AddOnce(zk_GameManager::SpawnList& list, zk_SpawnPoint& point) {
    const bool known = std::any_of(list.begin(), list.end(), [&point](const sky::Ref<zk_SpawnPoint>& ref) {
        return ref.get() == &point;
    });
    if (!known) {
        list.emplace_back(point);
    }
}

// Every team but Delta, Team::All included, gets Player1. Without game data the name is empty,
// which SpawnPlayerModel treats as a failed creation.
std::string TemplateFor(const Team team) {
    const zk_GameData* data = zk_GameData::Instance();
    if (data == nullptr) {
        return {};
    }
    return team == Team::Delta ? data->Player2 : data->Player1;
}

}  // namespace

void zk_GameManager::Awake() {
    // The lobby paused dispatch before the load so that nothing addressed to this scene's views was
    // run before they existed; they exist now.
    sky::RelayNetwork::SetMessageQueueRunning(true);
    // These values live outside this object, so they are reset for the new match; otherwise the
    // suicides counted by zk_RoomMenu::Suicide would carry on from the last one. A view id of -1
    // stands for no character.
    MatchStatics& statics = Match();
    statics.Joined = false;
    statics.SuicideCount = 0;
    statics.m_view = -1;
    statics.isAlive = false;
    m_chat.emplace_back(zk_GameTexts::OpenChatStart);
    if (!RoomMenu) {
        RoomMenu = gameObject().GetComponent<zk_RoomMenu>();
    }
    // Points enabled before this manager existed could not find it.
    for (zk_SpawnPoint* point : sky::GameObject::FindObjectsOfType<zk_SpawnPoint>()) {
        // Points that did register themselves are met again here; AddOnce ignores the repeat.
        RegisterSpawnPoint(*point);
    }
}

void zk_GameManager::SpawnPlayer(const Team t_team) {
    // This check comes before the old character is removed, so a request made while watching
    // changes nothing yet. The flag makes zk_RoomMenu::OnSpectator call again once watching ends.
    if (RoomMenu && RoomMenu->SpectatorMode) {
        RoomMenu->WaitForSpectator = true;
        return;
    }
    if (sky::GameObject* existing = OurPlayer.get()) {
        sky::RelayNetwork::Destroy(*existing);
        OurPlayer = nullptr;
    }
    // After the match has finished the old character is still removed, but no new one follows, so
    // the room camera has to take over the view.
    if (GameFinish) {
        ShowRoomCamera(true);
        return;
    }
    sky::RelayNetwork::SetPlayerCustomProperties({{PropertiesKeys::TeamKey, ToText(t_team)}});
    SpawnPlayerModel(t_team);
    ShowRoomCamera(false);
    zk_RoomMenu::FadeOut(1.0f);
    zk_UtilityHelper::SetCursorLocked(true);
    Match().Joined = true;
}

bool zk_GameManager::ChangeTeam(const Team t_team) {
    // The same team is refused only while a character exists. A Delta player without one can ask
    // for Delta again and is spawned.
    if (GameFinish || (OurPlayer && GetTeamEnum(sky::RelayNetwork::LocalPlayer()) == t_team)) {
        return false;
    }
    SpawnPlayer(t_team);
    return true;
}

void zk_GameManager::SpawnPlayerModel(const Team t_team) {
    if (sky::RelayNetwork::IsSpectator()) {
        return;  // a watcher plays no one
    }
    // Team::All, used in free-for-all, draws from the points of both teams and from those that
    // belong to neither.
    const SpawnList& list = t_team == Team::Delta   ? DeltaSpawnPoint
                            : t_team == Team::Recon ? ReconSpawnPoint
                                                    : AllSpawnPoints;
    // Origin and identity rotation are the last resort: GetSpawn leaves both untouched when it
    // finds neither a live point nor the jump point.
    sky::Vector3 position(0.0f);
    sky::Quaternion rotation(1.0f, 0.0f, 0.0f, 0.0f);
    GetSpawn(list, position, rotation);
    // Where the jump point is: a map may hang it under its own root, whose offset its local position
    // would leave out.
    if (t_team != Team::Recon && spawn1) {
        // Only the position is replaced; the rotation stays the one GetSpawn chose.
        position = spawn1->transform().position();
    }
    const std::string name = TemplateFor(t_team);
    sky::GameObject* character =
        name.empty() ? nullptr : sky::RelayNetwork::Instantiate(name, position, rotation, 0);
    if (character == nullptr) {
        sky::Debug::LogError("The player template \"" + name + "\" could not be created");
        return;
    }
    OurPlayer = character;
    const sky::RelayView* view = GetRelayView(character);
    MatchStatics& statics = Match();
    statics.m_view = view != nullptr ? view->viewID() : -1;
    statics.isAlive = true;
    EnterInGamePlay = true;
    // Raised last, so that listeners reading OurPlayer, the view id or the alive flag find the new
    // character.
    zk_EventHandler::PlayerLocalSpawnEvent();
}

// A point is sorted by the team it has at this moment; changing m_Team later does not move it to
// another list.
void zk_GameManager::RegisterSpawnPoint(zk_SpawnPoint& point) {
    if (point.m_Team == Team::Delta) {
        AddOnce(DeltaSpawnPoint, point);
    } else if (point.m_Team == Team::Recon) {
        AddOnce(ReconSpawnPoint, point);
    }
    AddOnce(AllSpawnPoints, point);
}

void zk_GameManager::DestroyPlayer(const bool ActiveCamera) {
    if (sky::GameObject* existing = OurPlayer.get()) {
        sky::RelayNetwork::Destroy(*existing);
        OurPlayer = nullptr;
    }
    ShowRoomCamera(ActiveCamera);
}

void zk_GameManager::GetSpawn(const SpawnList& list, sky::Vector3& position,
                              sky::Quaternion& rotation) const {
    // The lists keep references to points that may since have been destroyed. Picking from the
    // live ones alone means the draw cannot land on a dead reference.
    std::vector<const zk_SpawnPoint*> live;
    for (const sky::Ref<zk_SpawnPoint>& ref : list) {
        if (const zk_SpawnPoint* point = ref.get()) {
            live.push_back(point);
        }
    }
    if (live.empty()) {
        // A scene without points of that team still spawns its players: at the jump point.
        if (spawn1) {
            position = spawn1->transform().position();
            rotation = spawn1->transform().rotation();
        }
        return;
    }
    // The upper bound has to be exclusive for the index to stay in range: with 3 live points the
    // draw gives 0, 1 or 2.
    const zk_SpawnPoint& point =
        *live[static_cast<std::size_t>(sky::Random::Range(0, static_cast<int>(live.size())))];
    const sky::Vector3 p = point.transform().position();
    const sky::Vector3 r = sky::Random::insideUnitSphere();
    // The offset is horizontal only, so the height of the point is kept. With p.x 10, SpawnSpace 4
    // and r.x -0.5 the character appears at x 8.
    position = sky::Vector3(p.x + r.x * point.SpawnSpace, p.y, p.z + r.z * point.SpawnSpace);
    rotation = point.transform().rotation();
}

void zk_GameManager::ShowRoomCamera(const bool show) {
    if (m_RoomCamera) {
        m_RoomCamera->SetActive(show);
    }
}

void zk_GameManager::ReturnAfterDisconnect() {
    // The scene router only knows the match scenes; the way home after a lost server is the menu,
    // which says why.
    sky::Scenes::LoadScene(OnDisconnectReturn);
}

void zk_GameManager::OnConnectionLost(const sky::DisconnectCause cause) {
    sky::Debug::Log("Clean up a bit after server quit");
    // Stops dispatch while this scene is being left; the Awake of the next match scene turns it on
    // again.
    sky::RelayNetwork::SetMessageQueueRunning(false);
    Lobby().lostInMatch = cause;
    ReturnAfterDisconnect();
}

void zk_GameManager::OnFailedToConnect(const sky::DisconnectCause cause) {
    sky::Debug::Log(std::string("Connection failed: ") + sky::DisconnectCauseName(cause));
    Lobby().lostInMatch = cause;
    ReturnAfterDisconnect();
}

void zk_GameManager::OnMasterClientSwitched(sky::RelayPlayer& newMaster) {
    m_chat.push_back("We have a new masterclient: " + newMaster.nickName());
}

void zk_GameManager::OnPlayerEnteredRoom(sky::RelayPlayer& player) {
    sky::Debug::Log("Player connected: " + player.nickName());
}

void zk_GameManager::OnPlayerLeftRoom(sky::RelayPlayer& player) {
    sky::Debug::Log("Player disconnected: " + player.nickName());
}

void zk_GameManager::OnInstantiate(const sky::RelayMessageInfo& info) {
    // An object may have no sending player, in which case the log names the room instead.
    sky::Debug::Log("Networked object created by " +
                    (info.sender != nullptr ? info.sender->nickName() : std::string("the room")));
}
