#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayTypes.h"

namespace sky {

class GameObject;
class RelayClient;
class RelayPlayer;
class RelayRoom;
class RelayView;

// The networking service as the game calls it: statics that reach the current App's RelayClient.
class RelayNetwork {
public:
    static RelayClient& Client();

    // --- connection ---
    static bool ConnectUsingSettings(const std::string& gameVersion);
    static bool ConnectToRegion(const std::string& region, const std::string& gameVersion);
    static void Disconnect();
    static bool OfflineMode();
    static void SetOfflineMode(bool on);
    static bool IsConnected();
    static bool IsConnectedAndReady();
    static ClientState NetworkClientState();
    static std::string NetworkClientStateName();
    static bool InLobby();
    static bool InRoom();
    // Watching only (a replay): no character of this client's own joins the match.
    static bool IsSpectator();
    static bool AutoJoinLobby();
    static void SetAutoJoinLobby(bool on);
    static std::string GameVersion();
    static std::string CloudRegion();
    // A staff account checked by the server; on success it writes the player's "UserRole".
    static bool StaffLogin(const std::string& user, const std::string& password);

    // --- identity ---
    static std::string NickName();
    static void SetNickName(const std::string& name);
    static std::string UserId();
    static void SetUserId(const std::string& id);
    static RelayPlayer* LocalPlayer();

    // --- lobby and rooms ---
    static bool JoinLobby();
    static bool LeaveLobby();
    static std::vector<RoomInfo> GetRoomList();
    static int CountOfRooms();
    static int CountOfPlayers();
    static int CountOfPlayersInRooms();
    static int CountOfPlayersOnMaster();
    static bool CreateRoom(const std::string& name, const RoomOptions& options);
    static bool JoinRoom(const std::string& name, const std::string& password = {});
    static bool JoinRandomRoom(const Table& expectedProperties = {}, int expectedMaxPlayers = 0);
    static bool LeaveRoom();
    // Null outside rooms.
    static RelayRoom* CurrentRoom();
    static bool IsMasterClient();
    static RelayPlayer* MasterClient();
    static std::vector<RelayPlayer*> PlayerList();
    static std::vector<RelayPlayer*> PlayerListOthers();
    static bool SetMasterClient(const RelayPlayer& player);
    // Merges into the local player's table (local copy at once; every member is told).
    static void SetPlayerCustomProperties(const Table& changes);

    // --- messages and objects ---
    static bool RaiseEvent(std::uint8_t code, const Value& content, const RaiseEventOptions& options,
                           const SendOptions& send = {});
    static GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                                   const Quaternion& rotation, int group = 0, std::vector<Value> data = {},
                                   bool cached = true);
    static GameObject* InstantiateRoomObject(const std::string& templateName, const Vector3& position,
                                             const Quaternion& rotation, int group = 0,
                                             std::vector<Value> data = {});
    static bool Destroy(GameObject& object);
    static RelayView* GetRelayView(int viewId);

    // --- lobby chat (channels scoped by game version) ---
    static bool ChatJoin(const std::string& channel);
    static bool ChatLeave(const std::string& channel);
    static bool ChatSend(const std::string& channel, const std::string& text);

    // --- dispatch and timing ---
    static bool IsMessageQueueRunning();
    static void SetMessageQueueRunning(bool running);
    static int SendRate();
    static void SetSendRate(int perSecond);
    static int SerializationRate();
    static void SetSerializationRate(int perSecond);
    static double Time();
    static int GetPing();
};

}  // namespace sky
