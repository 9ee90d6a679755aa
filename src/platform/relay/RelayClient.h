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
#include "platform/relay/RelayConnection.h"
#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayRoom.h"
#include "platform/relay/RelayStream.h"
#include "platform/relay/RelayTypes.h"
#include "platform/relay/RelayView.h"

namespace sky {

class App;
class Behaviour;
class GameObject;
class RelayCallbacks;
class RelayView;
class OfflineRoom;
class RelayBehaviour;

// A room server started inside this process for the settings' loopback endpoint (port 0). The
// application supplies the factory (see platform/embedded); the client library knows no server.
class RelayLocalServer {
public:
    virtual ~RelayLocalServer() = default;
    virtual std::uint16_t port() const = 0;
};

// The networking client of one App (a per-App service: app.Service<RelayClient>()). The game reaches
// it through the RelayNetwork statics. Every callback, property change, remote call and stream update
// is applied on the App's thread between frames (a frame-end hook drains the queue), never from the
// network thread; while dispatch is paused they wait in the queue and the connection stays alive.
class RelayClient final : private RelayInbox {
public:
    // Starts a local server for an application id; throws when it cannot.
    using LocalServerFactory =
        std::function<std::unique_ptr<RelayLocalServer>(const std::string& applicationId)>;
    // Process-wide, set once at start-up before any client connects.
    static void SetLocalServerFactory(LocalServerFactory factory);

    explicit RelayClient(App& app);
    ~RelayClient();
    RelayClient(const RelayClient&) = delete;
    RelayClient& operator=(const RelayClient&) = delete;

    App& app() const override { return m_app; }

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
    // A client that only watches (a replay): it owns nothing and plays no character of its own.
    bool spectator() const { return m_spectator; }
    void SetSpectator(bool watching) { m_spectator = watching; }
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
    const std::vector<RoomInfo>& roomList() const { return m_roomList; }
    int countOfRooms() const { return m_counts.rooms; }
    int countOfPlayers() const { return m_counts.players; }
    int countOfPlayersInRooms() const { return m_counts.playersInRooms; }
    int countOfPlayersOnMaster() const { return m_counts.playersOnMaster; }

    // --- rooms ---
    bool CreateRoom(const std::string& name, const RoomOptions& options);
    bool JoinRoom(const std::string& name, const std::string& password = {});
    // Open, visible, not full, public rooms whose properties hold every expected value.
    bool JoinRandomRoom(const Table& expectedProperties = {}, int expectedMaxPlayers = 0);
    bool LeaveRoom();
    RelayRoom* room() { return m_room.get(); }
    const RelayRoom* room() const { return m_room.get(); }
    bool isMasterClient() const;
    RelayPlayer* masterClient();
    const RelayPlayer* masterClient() const;
    RelayPlayer* FindPlayer(int actorNumber);
    const RelayPlayer* FindPlayer(int actorNumber) const;
    // Members in actor-number order; empty outside rooms.
    std::vector<RelayPlayer*> playerList();
    std::vector<const RelayPlayer*> playerList() const;
    std::vector<RelayPlayer*> playerListOthers();
    std::vector<const RelayPlayer*> playerListOthers() const;
    bool SetMasterClient(const RelayPlayer& player);

    // --- messages ---
    bool RaiseEvent(std::uint8_t code, const Value& content, const RaiseEventOptions& options,
                    const SendOptions& send = {});
    // Creates the template here and on every client of the room; the local player owns it. Cached
    // objects are also created for players who join later; uncached ones (projectiles) are not.
    GameObject* Instantiate(const std::string& templateName, const Vector3& position,
                            const Quaternion& rotation, int group = 0, std::vector<Value> data = {},
                            bool cached = true);
    // A room object: owned by the room (the master client's), it stays when its creator leaves.
    GameObject* InstantiateRoomObject(const std::string& templateName, const Vector3& position,
                                      const Quaternion& rotation, int group = 0,
                                      std::vector<Value> data = {});
    // Network destroy: only the owner or the master client may; others are refused with a logged reason.
    bool Destroy(GameObject& object);
    bool Destroy(RelayView& view);

    void SendRpc(RelayView& view, std::string_view method, RpcTarget target, std::vector<Value> args);
    void SendRpcTo(RelayView& view, std::string_view method, const RelayPlayer& target,
                   std::vector<Value> args);

    // --- dispatch and timing ---
    bool isMessageQueueRunning() const { return m_queueRunning; }
    void SetMessageQueueRunning(bool running) { m_queueRunning = running; }
    int sendRate = 20;
    int serializationRate = 10;
    // How views stream their poses (compact by default) and the map origin compact positions count from.
    RelayStreamFormat streamFormat;
    // The network clock in seconds (server time; offline, the local clock).
    double time() const;
    // Round trip in milliseconds.
    int ping() const;
    // Runs what is queued (callbacks, calls, stream reads) and sends due stream updates. Called by the
    // App between frames; tests may call it too.
    void Service();

    // --- views ---
    RelayView* FindView(int viewId);
    const RelayView* FindView(int viewId) const;
    void RegisterView(RelayView& view);
    void UnregisterView(RelayView& view);
    int AllocateSceneViewId();
    // The view's object was destroyed here by its owner (or the master): tell the room.
    void OnOwnedViewDestroyed(RelayView& view);

    // --- used by RelayPlayer and RelayRoom ---
    void WritePlayerProperties(RelayPlayer& player, const Table& changes);
    void WriteRoomProperties(const Table& changes);
    void WriteRoomFlags(std::optional<bool> open, std::optional<bool> visible);

    // Calls `call` on every live networked behaviour, in creation order.
    void Broadcast(const char* hook, const std::function<void(RelayCallbacks&)>& call);

    // The live networked behaviours; a RelayBehaviour joins and leaves as it goes live and stops.
    void AddListener(RelayBehaviour& listener);
    void RemoveListener(RelayBehaviour& listener);

private:
    // --- what the connection (or the offline room) applies on the App's thread ---
    void Enqueue(std::function<void()> step) override { m_inbox.push_back(std::move(step)); }
    void HandleConnected(const std::string& userId) override;
    void HandleConnectFailed(DisconnectCause cause);
    void HandleDisconnected(DisconnectCause cause) override;
    void HandleJoinedLobby() override;
    void HandleLeftLobby();
    void HandleRoomList(std::vector<RoomInfo> rooms, bool fullList) override;
    void HandleCounts(int rooms, int players, int playersInRooms, int playersOnMaster) override;
    void HandleJoinedRoom(const wire::RoomJoined& room) override;
    void HandleOperationFailed(wire::MessageType operation, ErrorCode code,
                               const std::string& message) override;
    void HandleLeftRoom() override;
    void HandleRoomClosed(const std::string& notice) override;
    void HandlePlayerEntered(const PlayerInfo& info) override;
    void HandlePlayerLeft(int actorNumber) override;
    void HandleMasterClientSwitched(int actorNumber) override;
    void HandlePlayerProperties(int actorNumber, const Table& changes) override;
    void HandleRoomProperties(int sender, const Table& changes, std::optional<bool> open,
                              std::optional<bool> visible) override;
    void HandleEvent(int sender, std::uint8_t code, const Value& content) override;
    void HandleRpc(int sender, int viewId, std::uint32_t sequence, const std::string& method,
                   const ValueList& args, double timestamp) override;
    void HandleStream(int sender, int viewId, std::uint32_t sequence, ValueList values,
                      double timestamp) override;
    void HandleInstantiate(RelayInstantiation creation) override;
    void HandleDestroy(int viewId) override;
    void HandleTime(double serverTime, int roundTripMs) override;
    void HandleChatLine(const std::string& channel, const std::string& sender,
                        const std::string& text) override;
    void HandleStaffLogin(bool ok, const std::string& role) override;
    // Applies the local player's own property changes as the room echoes them or offline.
    void ApplyPlayerProperties(int actorNumber, const Table& changes, bool fromSelf);

    struct Counts {
        int rooms = 0;
        int players = 0;
        int playersInRooms = 0;
        int playersOnMaster = 0;
    };

    // Offline: the local room, entered between frames as a server's answer would be.
    void EnterOfflineRoom(const std::string& name, const RoomOptions& options, bool created);
    bool ReadyForRoomOperation(const char* operation) const;
    bool CanConnect() const;
    // A connection that could not even start: the failure callbacks on the next drain, state unchanged.
    void ReportConnectFailure(DisconnectCause cause);
    bool CheckConnection(const char* operation) const;
    void SetState(ClientState state) { m_state = state; }
    GameObject* CreateNetworkObject(RelayInstantiation& creation, bool local);
    GameObject* InstantiateAs(int owner, const std::string& templateName, const Vector3& position,
                              const Quaternion& rotation, int group, std::vector<Value> data, bool cached);
    // The link for an endpoint: the embedded server for port 0 on loopback, ENet otherwise.
    std::unique_ptr<RelayConnection> MakeConnection(const std::string& host, int port);
    // The room server started in this process on a free loopback port.
    std::unique_ptr<RelayConnection> MakeLocalConnection();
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
    bool m_spectator = false;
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
    std::unique_ptr<RelayLocalServer> m_localServer;
    std::unique_ptr<RelayConnection> m_connection;
    std::vector<RoomInfo> m_roomList;
    Counts m_counts;
    std::deque<std::function<void()>> m_inbox;
    std::map<int, RelayView*> m_views;
    // By instance id: creation order.
    std::map<std::uint64_t, RelayBehaviour*> m_listeners;
    int m_nextSceneViewId = 1;
    int m_sceneIdScene = -1;
    int m_nextViewSerial = 1;
    int m_nextRoomObjectId = RelayView::kMaxViewsPerPlayer - 1;
    double m_serializeAccumulator = 0.0;
    double m_serverTimeOffset = 0.0;
    int m_roundTripMs = 0;
};

}  // namespace sky
