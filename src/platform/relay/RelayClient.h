#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayTypes.h"
#include "platform/relay/RelayValue.h"
#include "platform/relay/RelayView.h"

namespace sky {

class App;
class Behaviour;
class GameObject;
class RelayCallbacks;
class RelayView;
class RelayConnection;
class OfflineRoom;
namespace server {
class ServerRunner;
}

// What one client learns of a player when it joins a room or when a player enters.
struct RelayPlayerInfo {
    int actorNumber = 0;
    std::string nickName;
    std::string userId;
    RelayTable properties;
};

// What the client learns of the room it joined.
struct RelayRoomSnapshot {
    std::string name;
    int maxPlayers = 0;
    bool isOpen = true;
    bool isVisible = true;
    bool cleanupCacheOnLeave = true;
    bool publishUserId = false;
    int masterClientId = 0;
    std::vector<std::string> lobbyKeys;
    RelayTable properties;
    std::vector<RelayPlayerInfo> players;
};

// An object the room tells this client to create.
struct RelayInstantiation {
    // 0: a room object, the master client's.
    int ownerActorNr = 0;
    std::string templateName;
    Vector3 position{0.0f};
    Quaternion rotation{1.0f, 0.0f, 0.0f, 0.0f};
    int group = 0;
    std::vector<RelayValue> data;
    // One id per view of the template, in the order the built object lists them.
    std::vector<int> viewIds;
    double timestamp = 0.0;
    int creatorActorNr = 0;
};

// The networking client of one App (a per-App service: app.Service<RelayClient>()). The game reaches
// it through the RelayNetwork statics. Every callback, property change, remote call and stream update
// is applied on the App's thread between frames (a frame-end hook drains the queue), never from the
// network thread; while dispatch is paused they wait in the queue and the connection stays alive.
class RelayClient {
public:
    explicit RelayClient(App& app);
    ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    App& app() const { return m_app; }

    // --- connection ---
    // The region of the settings file (a fresh install's "local" runs the embedded server).
    bool ConnectUsingSettings(const std::string& gameVersion);
    bool ConnectToRegion(const std::string& region, const std::string& gameVersion);
    bool ConnectToEndpoint(const std::string& host, int port, const std::string& gameVersion);
    // Over a connection made by the caller (tests use loopback transports).
    bool ConnectWith(std::unique_ptr<RelayConnection> connection, const std::string& gameVersion);
    void Disconnect();
    // Asks the server to check a staff account (sealed); on success the server writes the player's
    // role tag ("UserRole"), which clients cannot claim themselves.
    bool StaffLogin(const std::string& user, const std::string& password);
    // The lobby chat rides the same connection; channels are scoped by game version.
    bool ChatJoin(const std::string& channel);
    bool ChatLeave(const std::string& channel);
    bool ChatSend(const std::string& channel, const std::string& text);
    bool offlineMode() const { return m_offline; }
    // Switching on while disconnected makes a local connection at once (with the usual callbacks on
    // the next drain); switching off leaves the local room and disconnects.
    void SetOfflineMode(bool on);
    ClientState state() const { return m_state; }
    bool isConnected() const;
    bool isConnectedAndReady() const;
    bool inLobby() const { return m_state == ClientState::JoinedLobby; }
    bool inRoom() const { return m_room != nullptr && m_state == ClientState::Joined; }
    bool autoJoinLobby = true;
    const std::string& gameVersion() const { return m_gameVersion; }
    const std::string& region() const { return m_region; }
    const std::string& applicationId() const { return m_applicationId; }

    // --- identity ---
    const std::string& nickName() const;
    void SetNickName(const std::string& name);
    const std::string& userId() const;
    void SetUserId(const std::string& id);
    RelayPlayer& localPlayer() { return *m_local; }
    const RelayPlayer& localPlayer() const { return *m_local; }

    // --- lobby ---
    bool JoinLobby();
    bool LeaveLobby();
    const std::vector<RelayRoomInfo>& roomList() const { return m_roomList; }
    int countOfRooms() const { return m_counts.rooms; }
    int countOfPlayers() const { return m_counts.players; }
    int countOfPlayersInRooms() const { return m_counts.playersInRooms; }
    int countOfPlayersOnMaster() const { return m_counts.playersOnMaster; }

    // --- rooms ---
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = {});
    // Open, visible, not full, public rooms whose properties hold every expected value.
    bool JoinRandomRoom(const RelayTable& expectedProperties = {}, int expectedMaxPlayers = 0);
    bool LeaveRoom();
    RelayRoom* room() const { return m_room.get(); }
    bool isMasterClient() const;
    RelayPlayer* masterClient() const;
    RelayPlayer* FindPlayer(int actorNumber) const;
    // Members in actor-number order; empty outside rooms.
    std::vector<RelayPlayer*> playerList() const;
    std::vector<RelayPlayer*> playerListOthers() const;
    bool SetMasterClient(const RelayPlayer& player);

    // --- messages ---
    bool RaiseEvent(std::uint8_t code, const RelayValue& content, const RaiseEventOptions& options,
                    const SendOptions& send = {});
    // Creates the template here and on every client of the room; the local player owns it. Cached
    // objects are also created for players who join later; uncached ones (projectiles) are not.
    GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                            const Quaternion& rotation, int group = 0, std::vector<RelayValue> data = {},
                            bool cached = true);
    // A room object: owned by the room (the master client's), it stays when its creator leaves.
    GameObject* InstantiateRoomObject(const std::string& templateName, const Vector3& position,
                                      const Quaternion& rotation, int group = 0,
                                      std::vector<RelayValue> data = {});
    // Network destroy: only the owner or the master client may; others are refused with a logged reason.
    bool Destroy(GameObject& object);
    bool Destroy(RelayView& view);

    void SendRpc(RelayView& view, std::string_view method, RpcTarget target, std::vector<RelayValue> args);
    void SendRpcTo(RelayView& view, std::string_view method, const RelayPlayer& target,
                   std::vector<RelayValue> args);

    // --- dispatch and timing ---
    bool isMessageQueueRunning() const { return m_queueRunning; }
    void SetMessageQueueRunning(bool running) { m_queueRunning = running; }
    int sendRate = 20;
    int serializationRate = 10;
    // The network clock in seconds (server time; offline, the local clock).
    double time() const;
    // Round trip in milliseconds.
    int ping() const;
    // Runs what is queued (callbacks, calls, stream reads) and sends due stream updates. Called by the
    // App between frames; tests may call it too.
    void Service();

    // --- views ---
    RelayView* FindView(int viewId) const;
    void RegisterView(RelayView& view);
    void UnregisterView(RelayView& view);
    int AllocateSceneViewId();
    // The view's object was destroyed here by its owner (or the master): tell the room.
    void OnOwnedViewDestroyed(RelayView& view);

    // --- used by RelayPlayer and RelayRoom ---
    void WritePlayerProperties(RelayPlayer& player, const RelayTable& changes);
    void WriteRoomProperties(const RelayTable& changes);
    void WriteRoomFlags(std::optional<bool> open, std::optional<bool> visible);

    // --- applied from the connection (or the offline room) on the App's thread ---
    void Enqueue(std::function<void()> step) { m_inbox.push_back(std::move(step)); }
    void HandleConnected(const std::string& userId);
    void HandleConnectFailed(DisconnectCause cause);
    void HandleDisconnected(DisconnectCause cause);
    void HandleJoinedLobby();
    void HandleLeftLobby();
    void HandleRoomList(std::vector<RelayRoomInfo> rooms, bool fullList);
    void HandleCounts(int rooms, int players, int playersInRooms, int playersOnMaster);
    void HandleJoinedRoom(const RelayRoomSnapshot& snapshot, int localActor, bool created);
    void HandleOperationFailed(int operation, int code, const std::string& message);
    void HandleLeftRoom();
    void HandlePlayerEntered(const RelayPlayerInfo& info);
    void HandlePlayerLeft(int actorNumber);
    void HandleMasterClientSwitched(int actorNumber);
    void HandlePlayerProperties(int actorNumber, const RelayTable& changes, bool fromSelf);
    void HandleRoomProperties(const RelayTable& changes, std::optional<bool> open,
                              std::optional<bool> visible, bool fromSelf);
    void HandleEvent(int sender, std::uint8_t code, const RelayValue& content);
    void HandleRpc(int sender, int viewId, const std::string& method, const std::vector<RelayValue>& args,
                   double timestamp);
    void HandleStream(int sender, int viewId, std::vector<RelayValue> values, double timestamp);
    void HandleInstantiate(const RelayInstantiation& creation);
    void HandleDestroy(int viewId);
    void HandleTime(double serverTime, int roundTripMs);
    void HandleChatLine(const std::string& channel, const std::string& sender, const std::string& text);

    // The custom event that removes a player from the room; accepted only from the master client.
    static constexpr std::uint8_t kKickEventCode = 101;

    // Operation codes reported with HandleOperationFailed.
    enum Operation { kCreateRoom = 1, kJoinRoom = 2, kJoinRandom = 3 };

    // Calls `call` on every enabled behaviour that implements RelayCallbacks, in creation order.
    void Broadcast(const char* hook, const std::function<void(RelayCallbacks&)>& call);

private:
    struct Counts {
        int rooms = 0;
        int players = 0;
        int playersInRooms = 0;
        int playersOnMaster = 0;
    };

    // Offline: the local room, entered between frames as a server's answer would be.
    void EnterOfflineRoom(const std::string& name, const RoomOptions& options, bool created);
    bool ReadyForRoomOperation(const char* operation) const;
    // A connection that could not even start: the failure callbacks on the next drain, state unchanged.
    void ReportConnectFailure(DisconnectCause cause);
    bool CheckConnection(const char* operation) const;
    void SetState(ClientState state) { m_state = state; }
    GameObject* CreateNetworkObject(RelayInstantiation& creation, bool local);
    GameObject* InstantiateAs(int owner, const std::string& templateName, const Vector3& position,
                              const Quaternion& rotation, int group, std::vector<RelayValue> data,
                              bool cached);
    // The link for an endpoint: the embedded server for port 0 on loopback, ENet otherwise.
    std::unique_ptr<RelayConnection> MakeConnection(const std::string& host, int port);
    // The room server started in this process on a free loopback port.
    std::unique_ptr<RelayConnection> MakeEmbeddedConnection();
    int AllocateViewId();
    // Room objects take scene-block ids from the top down, clear of the views a scene numbers from 1.
    int AllocateRoomObjectId();
    void ClearRoom();
    void DestroyRoomObjects(bool all, int ownerActorNr);
    void SerializeViews();
    void Drain();
    void Log(std::string_view text) const;
    void LogWarning(std::string_view text) const;
    void LogError(std::string_view text) const;

    App& m_app;
    ClientState m_state = ClientState::PeerCreated;
    bool m_offline = false;
    bool m_queueRunning = true;
    bool m_servicing = false;
    bool m_endDrain = false;
    std::string m_gameVersion;
    std::string m_region;
    std::string m_applicationId;
    std::shared_ptr<RelayPlayer> m_local;
    std::unique_ptr<RelayRoom> m_room;
    std::unique_ptr<OfflineRoom> m_offlineRoom;
    // Declared before the connection so the connection closes first.
    std::shared_ptr<server::ServerRunner> m_embedded;
    std::unique_ptr<RelayConnection> m_connection;
    std::vector<RelayRoomInfo> m_roomList;
    Counts m_counts;
    std::deque<std::function<void()>> m_inbox;
    std::map<int, RelayView*> m_views;
    int m_nextSceneViewId = 1;
    int m_sceneIdScene = -1;
    int m_nextViewSerial = 1;
    int m_nextRoomObjectId = RelayView::kMaxViewsPerPlayer - 1;
    double m_serializeAccumulator = 0.0;
    double m_serverTimeOffset = 0.0;
    int m_roundTripMs = 0;
};

}  // namespace sky
