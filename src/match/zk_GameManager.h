#pragma once

#include <string>
#include <vector>

#include "core/GameEnums.h"
#include "core/zk_RelayHelper.h"
#include "match/zk_SpawnPoint.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}
class zk_RoomMenu;

// The match scene's owner of the local player's character: it creates it for a team (network
// instantiation of the game data's template), removes it, keeps the spawn points and the room camera
// shown while there is no character, and takes the player home when the connection goes.
class zk_GameManager : public zk_RelayHelper {
public:
    using SpawnList = std::vector<sky::Ref<zk_SpawnPoint>>;

    std::string TypeName() const override { return "zk_GameManager"; }

    sky::Ref<sky::GameObject> OurPlayer;
    std::string OnDisconnectReturn = "MainMenu";
    // The camera object shown while the local player has no character.
    sky::Ref<sky::GameObject> m_RoomCamera;
    SpawnList AllSpawnPoints;
    SpawnList ReconSpawnPoint;
    SpawnList DeltaSpawnPoint;
    bool EnterInGamePlay = false;
    bool GameFinish = false;
    // The jump point: its local position is where team 1 (and players without a team) appear.
    sky::Ref<sky::GameObject> spawn1;
    sky::Ref<zk_RoomMenu> RoomMenu;

    void Awake() override;

    void SpawnPlayer(Team t_team);
    // The local player moves to another team: the character is replaced by one of the new team,
    // placed as that team spawns. Nothing happens after the match has finished or for the team the
    // player is already in (false).
    bool ChangeTeam(Team t_team);
    void SpawnPlayerModel(Team t_team);
    void RegisterSpawnPoint(zk_SpawnPoint& point);
    void DestroyPlayer(bool ActiveCamera);
    // A random place on a random point of `list`; with no point left, the jump point (or the origin).
    void GetSpawn(const SpawnList& list, sky::Vector3& position, sky::Quaternion& rotation) const;
    bool isEnterinGamePlay() const { return EnterInGamePlay; }

    void OnConnectionLost(sky::DisconnectCause cause) override;
    void OnFailedToConnect(sky::DisconnectCause cause) override;
    void OnMasterClientSwitched(sky::RelayPlayer& newMaster) override;
    void OnPlayerEnteredRoom(sky::RelayPlayer& player) override;
    void OnPlayerLeftRoom(sky::RelayPlayer& player) override;
    void OnInstantiate(const sky::RelayMessageInfo& info) override;

    // The chat lines this manager added (the chat box of the HUD shows them).
    const std::vector<std::string>& chatLines() const { return m_chat; }

private:
    void ShowRoomCamera(bool show);
    void ReturnAfterDisconnect();

    std::vector<std::string> m_chat;
};
