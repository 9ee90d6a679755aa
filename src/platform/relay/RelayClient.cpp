/*
 * Runs the client's side of a networked room session: connecting, the lobby, rooms, players,
 * properties, events, remote calls and replicated objects. A request first checks m_state, moves
 * it on and hands the work to m_connection; in offline mode, room and lobby requests queue the
 * matching Handle method instead, so listeners see the same callbacks. At each frame end Service
 * polls the connection, drains m_inbox, writes the streams of the views owned here and flushes.
 * The Handle methods apply news to m_room, m_local and m_views, then Broadcast it to the
 * listeners. State is set before callbacks run, since listeners may make new requests from inside
 * them.
 */
#include "platform/relay/RelayClient.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Templates.h"
#include "platform/engine/World.h"
#include "platform/relay/OfflineRoom.h"
#include "platform/relay/RelayBehaviour.h"
#include "platform/relay/RelayCallbacks.h"
#include "platform/relay/RelayConnection.h"
#include "platform/relay/RelayView.h"
#include "platform/relay/RelayWireConnection.h"
#include "platform/relay/StreamQuantizer.h"
#include "platform/wire/EnetTransport.h"

namespace sky {

namespace {

// Being local to the function, the factory is built on first use, so it can be set during static
// initialisation of another source file. It starts empty, which MakeLocalConnection takes to mean
// that there is no embedded server.
RelayClient::LocalServerFactory& LocalServers() {
    static RelayClient::LocalServerFactory factory;
    return factory;
}

}  // namespace

// The factory is shared by every client in the process. A client that has already started its
// embedded server keeps that one, because the factory is only called while m_localServer is empty.
void RelayClient::SetLocalServerFactory(LocalServerFactory factory) {
    LocalServers() = std::move(factory);
}

// The local player exists for the client's whole life and starts with actor number 0, the value
// ClearRoom puts back when a room is left. The frame-end hook captures this, so the client must
// outlive the last frame end the App runs.
RelayClient::RelayClient(App& app) : m_app(app), m_local(std::make_shared<RelayPlayer>(*this, 0, true)) {
    m_app.AddFrameEndHook([this] { Service(); });
}

RelayClient::~RelayClient() {
    if (m_connection) {
        m_connection->Close();
    }
    // ForgetClient must not lead back to RemoveListener: erasing the current entry of m_listeners
    // would invalidate this loop.
    for (const auto& [id, listener] : m_listeners) {
        listener->ForgetClient();
    }
}

void RelayClient::Log(std::string_view text) const {
    m_app.log().Write(LogLevel::Message, text);
}
void RelayClient::LogWarning(std::string_view text) const {
    m_app.log().Write(LogLevel::Warning, text);
}
void RelayClient::LogError(std::string_view text) const {
    m_app.log().Write(LogLevel::Error, text);
}

// ---------------------------------------------------------------------------------------------------
// Connection

bool RelayClient::ConnectUsingSettings(const std::string& gameVersion) {
    return ConnectToRegion(m_app.settings().defaultRegion(), gameVersion);
}

// An unknown region is refused before any state changes. The caller gets false at once and the
// callbacks follow from the queue through ReportConnectFailure.
bool RelayClient::ConnectToRegion(const std::string& region, const std::string& gameVersion) {
    const auto& regions = m_app.settings().regions();
    const auto it = regions.find(region);
    if (it == regions.end()) {
        LogError(fmt::format("Cannot connect: the settings name no endpoint for region \"{}\"", region));
        ReportConnectFailure(DisconnectCause::InvalidRegion);
        return false;
    }
    m_region = region;
    return ConnectToEndpoint(it->second.host, it->second.port, gameVersion);
}

// Two kinds of refusal differ here. A client in the wrong state gets only a log line, while a link
// that could not be made is also announced to listeners as ExceptionOnConnect.
bool RelayClient::ConnectToEndpoint(const std::string& host, int port, const std::string& gameVersion) {
    // Refused before a link (or a local server) is made for nothing.
    if (!CanConnect()) {
        return false;
    }
    std::unique_ptr<RelayConnection> connection = MakeConnection(host, port);
    if (!connection) {
        ReportConnectFailure(DisconnectCause::ExceptionOnConnect);
        return false;
    }
    return ConnectWith(std::move(connection), gameVersion);
}

// A new connection may start only from PeerCreated or Disconnected. Offline mode is tested first
// because its states look like those of a connected client; it has to be switched off before
// connecting.
bool RelayClient::CanConnect() const {
    if (m_offline) {
        LogError("Cannot connect while in offline mode");
        return false;
    }
    if (m_state != ClientState::PeerCreated && m_state != ClientState::Disconnected) {
        LogWarning(fmt::format("Connect ignored: the client is {}", ClientStateName(m_state)));
        return false;
    }
    return true;
}

// Takes ownership of a ready-made connection. The state is checked again because this can be
// called without going through ConnectToEndpoint.
bool RelayClient::ConnectWith(std::unique_ptr<RelayConnection> connection, const std::string& gameVersion) {
    if (!CanConnect()) {
        return false;
    }
    m_applicationId = m_app.settings().applicationId();
    if (m_applicationId.empty()) {
        LogError("Cannot connect: no application id is configured");
        return false;
    }
    m_gameVersion = gameVersion;
    m_connection = std::move(connection);
    // The state has to be set before Open: HandleDisconnected reads it to tell a connect attempt
    // that failed from an established connection that was lost.
    SetState(ClientState::ConnectingToMasterServer);
    m_connection->Open(*this, {m_applicationId, m_gameVersion, userId(), nickName()});
    return true;
}

// Queued rather than broadcast at once, so no listener runs inside the caller's own connect call.
// The order of the two callbacks matches HandleConnectFailed.
void RelayClient::ReportConnectFailure(DisconnectCause cause) {
    Enqueue([this, cause] {
        Broadcast("OnFailedToConnect", [cause](RelayCallbacks& c) { c.OnFailedToConnect(cause); });
        Broadcast("OnDisconnected", [cause](RelayCallbacks& c) { c.OnDisconnected(cause); });
    });
}

// Tears everything down at once and leaves only the callbacks for the queue. In offline mode,
// disconnecting means leaving that mode. With neither a connection nor offline mode it does
// nothing and raises no callback.
void RelayClient::Disconnect() {
    if (m_offline) {
        SetOfflineMode(false);
        return;
    }
    if (!m_connection) {
        return;
    }
    // Read now because ClearRoom resets m_room, and the queued step still has to know whether
    // OnLeftRoom is due.
    const bool wasInRoom = m_room != nullptr;
    m_connection->Close();
    m_connection.reset();
    ClearRoom();
    m_roomList.clear();
    SetState(ClientState::Disconnected);
    Enqueue([this, wasInRoom] {
        if (wasInRoom) {
            Broadcast("OnLeftRoom", [](RelayCallbacks& c) { c.OnLeftRoom(); });
        }
        Broadcast("OnDisconnected",
                  [](RelayCallbacks& c) { c.OnDisconnected(DisconnectCause::DisconnectByClientLogic); });
    });
}

// Switching offline mode on drops a live connection first, then moves straight to
// ConnectedToMasterServer, so that lobby and room requests are accepted without a server.
// Switching it off clears the room and ends in Disconnected. Setting the current value again does
// nothing.
void RelayClient::SetOfflineMode(bool on) {
    if (on == m_offline) {
        return;
    }
    if (on) {
        if (m_connection) {
            Disconnect();
        }
        m_offline = true;
        m_offlineRoom = std::make_unique<OfflineRoom>();
        SetState(ClientState::ConnectedToMasterServer);
        Enqueue([this] {
            Broadcast("OnConnected", [](RelayCallbacks& c) { c.OnConnected(); });
            Broadcast("OnConnectedToMaster", [](RelayCallbacks& c) { c.OnConnectedToMaster(); });
        });
        return;
    }
    const bool wasInRoom = m_room != nullptr;
    ClearRoom();
    m_offline = false;
    m_offlineRoom.reset();
    SetState(ClientState::Disconnected);
    Enqueue([this, wasInRoom] {
        if (wasInRoom) {
            Broadcast("OnLeftRoom", [](RelayCallbacks& c) { c.OnLeftRoom(); });
        }
        Broadcast("OnDisconnected",
                  [](RelayCallbacks& c) { c.OnDisconnected(DisconnectCause::DisconnectByClientLogic); });
    });
}

bool RelayClient::isConnected() const {
    // Offline mode counts as connected although m_connection is empty, so code that goes on to use
    // the connection must test the pointer as well.
    if (m_offline) {
        return true;
    }
    switch (m_state) {
        case ClientState::PeerCreated:
        case ClientState::ConnectingToMasterServer:
        case ClientState::Authenticating:
        case ClientState::Disconnecting:
        case ClientState::Disconnected:
            return false;
        // Passing states such as Joining, Leaving and JoiningLobby count as connected too. A state
        // added to ClientState later lands here unless it is listed above.
        default:
            return true;
    }
}

// Narrower than isConnected: while a join or leave is under way the client is connected but not
// ready. In offline mode the state still has to be one of these three.
bool RelayClient::isConnectedAndReady() const {
    if (!isConnected()) {
        return false;
    }
    return m_state == ClientState::ConnectedToMasterServer || m_state == ClientState::JoinedLobby ||
           m_state == ClientState::Joined;
}

// Port 0 selects the embedded server and ignores the host. A null result means the reason has been
// logged, and ConnectToEndpoint turns it into a failure callback.
std::unique_ptr<RelayConnection> RelayClient::MakeConnection(const std::string& host, int port) {
    if (port == 0) {
        return MakeLocalConnection();
    }
    // Checked before the narrowing cast below, which would otherwise turn 70000 into port 4464
    // (70000 - 65536).
    if (port < 0 || port > 65535) {
        LogError(fmt::format("Cannot connect to {}:{}: not a port", host, port));
        return nullptr;
    }
    try {
        return std::make_unique<RelayWireConnection>(wire::EnetTransport::Client(), host,
                                                     static_cast<std::uint16_t>(port),
                                                     RelayWireConnection::Mode::Threaded);
    } catch (const std::exception& e) {
        LogError(fmt::format("Cannot connect to {}:{}: {}", host, port, e.what()));
        return nullptr;
    }
}

// The embedded server is started on the first local connect and kept in m_localServer, so a later
// reconnect reaches the same server on the same port.
std::unique_ptr<RelayConnection> RelayClient::MakeLocalConnection() {
    if (!LocalServers()) {
        LogError("Cannot start the embedded room server: this build has none");
        return nullptr;
    }
    try {
        // If the factory throws, m_localServer stays empty and the next attempt starts again from
        // here.
        if (!m_localServer) {
            m_localServer = LocalServers()(m_app.settings().applicationId(), m_app.settings().recordDir());
            Log(fmt::format("Embedded room server on 127.0.0.1:{}", m_localServer->port()));
        }
        return std::make_unique<RelayWireConnection>(wire::EnetTransport::Client(), "127.0.0.1",
                                                     m_localServer->port(),
                                                     RelayWireConnection::Mode::Threaded);
    } catch (const std::exception& e) {
        LogError(fmt::format("Cannot start the embedded room server: {}", e.what()));
        return nullptr;
    }
}

bool RelayClient::ChatJoin(const std::string& channel) {
    // Both tests are needed: offline mode reports connected with no connection, and a connection
    // that is still being set up exists before isConnected becomes true.
    if (!m_connection || !isConnected()) {
        return false;
    }
    m_connection->ChatJoin(channel);
    return true;
}

bool RelayClient::ChatLeave(const std::string& channel) {
    if (!m_connection || !isConnected()) {
        return false;
    }
    m_connection->ChatLeave(channel);
    return true;
}

bool RelayClient::ChatSend(const std::string& channel, const std::string& text) {
    if (!m_connection || !isConnected()) {
        return false;
    }
    m_connection->ChatSend(channel, text);
    return true;
}

void RelayClient::HandleChatLine(const std::string& channel, const std::string& sender,
                                 const std::string& text) {
    Broadcast("OnChatMessage", [&](RelayCallbacks& c) { c.OnChatMessage(channel, sender, text); });
}

// On success the role is merged into the local player before the broadcast, so a listener that
// reads the player's properties in OnStaffLogin already finds it there. A refusal leaves the
// properties as they were.
void RelayClient::HandleStaffLogin(bool ok, const std::string& role) {
    if (ok) {
        Log("Staff login accepted");
        // The server's tag: it writes the same into our "UserRole" in every room we join.
        m_local->MergeProperties(Table{{wire::kUserRoleKey, Value(role)}});
    } else {
        LogWarning("Staff login refused");
    }
    Broadcast("OnStaffLogin", [ok, &role](RelayCallbacks& c) { c.OnStaffLogin(ok, role); });
}

// True means only that the request was passed on. The answer comes through HandleStaffLogin, or
// through HandleOperationFailed when the login could not be checked; both raise OnStaffLogin.
bool RelayClient::StaffLogin(const std::string& user, const std::string& password) {
    if (!m_connection || !isConnected()) {
        LogWarning("Staff login needs a connection to a server");
        return false;
    }
    m_connection->StaffLogin(user, password);
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Identity

const std::string& RelayClient::nickName() const {
    return m_local->nickName();
}

// The local copy changes at once. Before a connection is up nothing needs sending, because
// ConnectWith passes the current name to Open. An unchanged name is dropped to save a message.
void RelayClient::SetNickName(const std::string& name) {
    if (name == m_local->nickName()) {
        return;
    }
    m_local->SetNickNameLocal(name);
    if (m_connection && isConnected()) {
        m_connection->SetNickName(name);
    }
}

const std::string& RelayClient::userId() const {
    return m_local->userId();
}

// Nothing is sent from here. ConnectWith reads the id when it opens a connection, so it should be
// set before connecting.
void RelayClient::SetUserId(const std::string& id) {
    m_local->SetUserIdLocal(id);
}

// ---------------------------------------------------------------------------------------------------
// Lobby

bool RelayClient::JoinLobby() {
    if (m_state != ClientState::ConnectedToMasterServer) {
        LogWarning(fmt::format("JoinLobby ignored: the client is {}", ClientStateName(m_state)));
        return false;
    }
    // Set before the request goes out, because HandleJoinedLobby ignores any answer that finds the
    // client in another state.
    SetState(ClientState::JoiningLobby);
    if (m_offline) {
        Enqueue([this] { HandleJoinedLobby(); });
        return true;
    }
    m_connection->JoinLobby();
    return true;
}

// Does not wait for an answer: the state goes back at once and OnLeftLobby is queued locally.
// Updates that arrive late cannot refill the emptied list, since HandleRoomList ignores them
// outside JoinedLobby.
bool RelayClient::LeaveLobby() {
    if (m_state != ClientState::JoinedLobby) {
        return false;
    }
    SetState(ClientState::ConnectedToMasterServer);
    if (m_connection) {
        m_connection->LeaveLobby();
    }
    m_roomList.clear();
    Enqueue([this] { HandleLeftLobby(); });
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Rooms

bool RelayClient::ReadyForRoomOperation(const char* operation) const {
    // A room can be entered from the master server or the lobby only. As the callers set Joining
    // right after this check, a second request made before the first is answered is refused with
    // the warning.
    if (m_state == ClientState::ConnectedToMasterServer || m_state == ClientState::JoinedLobby) {
        return true;
    }
    LogWarning(fmt::format("{} ignored: the client is {}", operation, ClientStateName(m_state)));
    return false;
}

// Create runs now, inside the capture, and only the announcement waits for the queue. If offline
// mode is switched off before then, HandleJoinedRoom finds a state other than Joining and drops
// the result.
void RelayClient::EnterOfflineRoom(const std::string& name, const RoomOptions& options, const bool created) {
    Enqueue(
        [this, room = m_offlineRoom->Create(name, options, *m_local, created)] { HandleJoinedRoom(room); });
}

// True means the request was accepted, not that the room exists. The outcome comes later through
// HandleJoinedRoom or HandleOperationFailed. The local player's properties travel with the
// request, which is how values set outside a room reach it.
bool RelayClient::CreateRoom(const std::string& name, const RoomOptions& options) {
    if (!ReadyForRoomOperation("CreateRoom")) {
        return false;
    }
    SetState(ClientState::Joining);
    if (m_offline) {
        EnterOfflineRoom(name, options, true);
        return true;
    }
    m_connection->CreateRoom(name, options, m_local->customProperties());
    return true;
}

bool RelayClient::JoinRoom(const std::string& name, const std::string& password) {
    if (!ReadyForRoomOperation("JoinRoom")) {
        return false;
    }
    SetState(ClientState::Joining);
    if (m_offline) {
        // There is no room to look up offline, so any name is accepted and the password is not
        // looked at.
        EnterOfflineRoom(name, RoomOptions{}, false);
        return true;
    }
    m_connection->JoinRoom(name, password, m_local->customProperties());
    return true;
}

bool RelayClient::JoinRandomRoom(const Table& expectedProperties, int expectedMaxPlayers) {
    if (!ReadyForRoomOperation("JoinRandomRoom")) {
        return false;
    }
    // Offline, the expected properties and player count play no part: a room under a fixed name is
    // entered directly.
    SetState(ClientState::Joining);
    if (m_offline) {
        EnterOfflineRoom("offline room", RoomOptions{}, false);
        return true;
    }
    m_connection->JoinRandomRoom(expectedProperties, expectedMaxPlayers, m_local->customProperties());
    return true;
}

bool RelayClient::LeaveRoom() {
    if (!inRoom()) {
        LogWarning(fmt::format("LeaveRoom ignored: the client is {}", ClientStateName(m_state)));
        return false;
    }
    // m_room stays in place until HandleLeftRoom clears it, so the players and objects are still
    // there while the leave is under way.
    SetState(ClientState::Leaving);
    if (m_offline) {
        Enqueue([this] { HandleLeftRoom(); });
        return true;
    }
    m_connection->LeaveRoom();
    return true;
}

// An offline client counts as master even outside a room, so callers that need a room must check
// inRoom as well.
bool RelayClient::isMasterClient() const {
    if (m_offline) {
        return true;
    }
    // The last test keeps a client without an actor number from passing as master when the room's
    // master id is 0 too, since 0 == 0 would match.
    return m_room != nullptr && m_room->masterClientId() == m_local->actorNumber() &&
           m_local->actorNumber() != 0;
}

// Null outside a room, and also when the room's master id belongs to no player in its list, as can
// happen after HandleMasterClientSwitched stores a number it doesn't know.
RelayPlayer* RelayClient::masterClient() {
    return m_room != nullptr ? m_room->GetPlayer(m_room->masterClientId()) : nullptr;
}

const RelayPlayer* RelayClient::masterClient() const {
    // as_const is needed to reach the const GetPlayer: the const of this method covers the pointer
    // m_room, not the room it points to.
    return m_room != nullptr ? std::as_const(*m_room).GetPlayer(m_room->masterClientId()) : nullptr;
}

RelayPlayer* RelayClient::FindPlayer(int actorNumber) {
    return m_room != nullptr ? m_room->GetPlayer(actorNumber) : nullptr;
}

const RelayPlayer* RelayClient::FindPlayer(int actorNumber) const {
    return m_room != nullptr ? std::as_const(*m_room).GetPlayer(actorNumber) : nullptr;
}

namespace {

// The room's players in actor order, the local one left out when asked.
template <class Pointer>
std::vector<Pointer> PlayersOf(const RelayRoom* room, bool withLocal) {
    // The pointers are borrowed from the room. Use the list right away, because a player who
    // leaves may be freed once its OnPlayerLeftRoom broadcast is over.
    std::vector<Pointer> out;
    if (room != nullptr) {
        for (const auto& player : room->players()) {
            if (withLocal || !player->isLocal()) {
                out.push_back(player.get());
            }
        }
    }
    return out;
}

}  // namespace

std::vector<RelayPlayer*> RelayClient::playerList() {
    return PlayersOf<RelayPlayer*>(m_room.get(), true);
}

std::vector<const RelayPlayer*> RelayClient::playerList() const {
    return PlayersOf<const RelayPlayer*>(m_room.get(), true);
}

std::vector<RelayPlayer*> RelayClient::playerListOthers() {
    return PlayersOf<RelayPlayer*>(m_room.get(), false);
}

std::vector<const RelayPlayer*> RelayClient::playerListOthers() const {
    return PlayersOf<const RelayPlayer*>(m_room.get(), false);
}

// Online this only asks. m_room changes when HandleMasterClientSwitched arrives, so isMasterClient
// stays true here until then. Offline nobody else can take the role, so naming the local player
// succeeds without a change and naming another returns false.
bool RelayClient::SetMasterClient(const RelayPlayer& player) {
    if (!inRoom() || !isMasterClient() || player.hasLeft()) {
        LogWarning("SetMasterClient ignored: only the master client of a room may hand its role over");
        return false;
    }
    if (m_offline) {
        return player.isLocal();
    }
    m_connection->SetMasterClient(player.actorNumber());
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Properties

void RelayClient::WritePlayerProperties(RelayPlayer& player, const Table& changes) {
    if (!player.isLocal()) {
        LogWarning(fmt::format("Properties of player {} not written: a client writes only its own player's",
                               player.actorNumber()));
        return;
    }
    if (changes.empty()) {
        return;
    }
    // Merged before sending, so the writer sees its own value at once. Outside a room the change
    // goes no further for now and travels with the next create or join request.
    player.MergeProperties(changes);
    if (!inRoom()) {
        return;
    }
    if (m_offline) {
        // The table is captured by value because the caller's may be gone when the queue runs.
        // Passing true says the change is already merged, so this step only raises the callback.
        Enqueue([this, changes] { ApplyPlayerProperties(m_local->actorNumber(), changes, true); });
        return;
    }
    m_connection->SetPlayerProperties(player.actorNumber(), changes);
}

// Like the player's properties, the change is applied here first and then sent;
// HandleRoomProperties recognises the echo by its sender and does not merge it again.
void RelayClient::WriteRoomProperties(const Table& changes) {
    if (!inRoom() || changes.empty()) {
        return;
    }
    m_room->MergePropertiesLocal(changes);
    if (m_offline) {
        Enqueue([this, changes] {
            // The local actor is named as the sender, so with a non-zero number the step skips the
            // merge already done above and only raises the callback.
            HandleRoomProperties(m_local->actorNumber(), changes, std::nullopt, std::nullopt);
        });
        return;
    }
    m_connection->SetRoomProperties(changes, std::nullopt, std::nullopt);
}

// An empty optional leaves that flag alone. No callback follows offline, and online
// HandleRoomProperties raises none for a message that carries flags but an empty table.
void RelayClient::WriteRoomFlags(std::optional<bool> open, std::optional<bool> visible) {
    if (!inRoom()) {
        return;
    }
    if (open) {
        m_room->SetOpenLocal(*open);
    }
    if (visible) {
        m_room->SetVisibleLocal(*visible);
    }
    if (!m_offline) {
        m_connection->SetRoomProperties({}, open, visible);
    }
}

// ---------------------------------------------------------------------------------------------------
// Events, calls and objects

bool RelayClient::RaiseEvent(std::uint8_t code, const Value& content, const RaiseEventOptions& options,
                             const SendOptions& send) {
    if (!inRoom()) {
        LogWarning(fmt::format("Event {} not raised: the client is not in a room", code));
        return false;
    }
    if (m_offline) {
        // A list of target actors overrides the receiver group. If the local actor is 1, targets
        // {1} deliver the event here even with Others, while targets {2, 3} deliver nothing and
        // the call still returns true.
        const bool toLocal = options.targetActors.empty()
                                 ? options.receivers != ReceiverGroup::Others
                                 : std::find(options.targetActors.begin(), options.targetActors.end(),
                                             m_local->actorNumber()) != options.targetActors.end();
        if (toLocal) {
            // The event waits for the queue, as one from the network would, so the listener does
            // not run inside RaiseEvent. Its content is copied for that wait.
            Enqueue([this, code, content] { HandleEvent(m_local->actorNumber(), code, content); });
        }
        return true;
    }
    m_connection->RaiseEvent(code, content, options, send.reliable);
    return true;
}

// Local calls run immediately, inside this method, and not through the queue. A view with id 0 is
// refused because receivers find their view by its id.
void RelayClient::SendRpc(RelayView& view, std::string_view method, RpcTarget target,
                          std::vector<Value> args) {
    if (!inRoom()) {
        LogWarning(fmt::format("RPC \"{}\" not sent: the client is not in a room", method));
        return;
    }
    if (view.viewID() == 0) {
        LogError(fmt::format("RPC \"{}\" not sent: the view on \"{}\" has no id", method,
                             view.gameObject().name()));
        return;
    }
    const RelayMessageInfo info{m_offline ? nullptr : m_local.get(), time(), &view};
    if (m_offline) {
        // Offline, this client is the only player and the master, so everything but the two Others
        // targets runs here.
        if (target != RpcTarget::Others && target != RpcTarget::OthersBuffered) {
            view.RunRpc(method, args, info);
        }
        return;
    }
    // The target decides both flags. All runs here and is sent; Others is only sent; MasterClient
    // runs here without being sent if this client is the master, and is only sent if it is not.
    // HandleRpc does not filter out our own calls, so an All call that came back would run twice.
    const bool runHere = target == RpcTarget::All || target == RpcTarget::AllBuffered ||
                         (target == RpcTarget::MasterClient && isMasterClient());
    const bool send = !(target == RpcTarget::MasterClient && isMasterClient());
    const int viewId = view.viewID();
    // Sent before it runs locally: if the method itself sends another RPC, the others then receive
    // the two in the order they were made. The id is read beforehand for the same reason, as the
    // method may change the view.
    if (send) {
        m_connection->Rpc(viewId, std::string(method), target, 0, view.afterStream(), args);
    }
    if (runHere) {
        view.RunRpc(method, args, info);
    }
}

void RelayClient::SendRpcTo(RelayView& view, std::string_view method, const RelayPlayer& target,
                            std::vector<Value> args) {
    if (!inRoom()) {
        LogWarning(fmt::format("RPC \"{}\" not sent: the client is not in a room", method));
        return;
    }
    // A call to oneself runs at once without touching the network. Offline, a call to any other
    // player has nobody to reach and is dropped silently.
    if (target.isLocal() || m_offline) {
        if (target.isLocal()) {
            view.RunRpc(method, args, RelayMessageInfo{m_offline ? nullptr : m_local.get(), time(), &view});
        }
        return;
    }
    m_connection->Rpc(view.viewID(), std::string(method), RpcTarget::Player, target.actorNumber(),
                      view.afterStream(), args);
}

// Ids are laid out in blocks of kMaxViewsPerPlayer, one block for each actor, so two players
// cannot pick the same id without asking each other. If the limit were 1000, actor 2 would use
// 2001 to 2999. The result is 0 when every serial in the block is taken, and callers must treat
// that as failure.
int RelayClient::AllocateViewId() {
    // Outside a room the actor number is 0, which would put these ids in the lowest block, where
    // AllocateSceneViewId counts up from 1.
    const int actor = std::max(1, m_local->actorNumber());
    for (int attempt = 0; attempt < RelayView::kMaxViewsPerPlayer - 1; ++attempt) {
        const int serial = m_nextViewSerial;
        // Steps through 1 to the limit minus 1 and wraps without giving serial 0. With a limit of
        // 1000, 998 gives 999, and 999 gives 999 % 999 + 1 = 1.
        m_nextViewSerial = m_nextViewSerial % (RelayView::kMaxViewsPerPlayer - 1) + 1;
        const int id = actor * RelayView::kMaxViewsPerPlayer + serial;
        if (!m_views.contains(id)) {
            return id;
        }
    }
    return 0;
}

// Counts down while scene ids count up, so the two ranges grow towards each other. If the next id
// is 50 and taken, 49 is returned and 48 is tried next time. Once the counter reaches 0 it stays
// there and each call returns 0.
int RelayClient::AllocateRoomObjectId() {
    while (m_nextRoomObjectId > 0 && m_views.contains(m_nextRoomObjectId)) {
        --m_nextRoomObjectId;
    }
    return m_nextRoomObjectId > 0 ? m_nextRoomObjectId-- : 0;
}

// Counting restarts at 1 when the current scene changes, so clients that load the same scene and
// ask in the same order get matching ids, provided the same ids are free on each.
int RelayClient::AllocateSceneViewId() {
    if (m_app.world().currentSceneId() != m_sceneIdScene) {
        m_sceneIdScene = m_app.world().currentSceneId();
        m_nextSceneViewId = 1;
    }
    while (m_views.contains(m_nextSceneViewId)) {
        ++m_nextSceneViewId;
    }
    // The counter moves on even though the view is not registered yet, so two calls in a row
    // cannot return the same id.
    return m_nextSceneViewId++;
}

// Builds a template for both directions. With local true it chooses the view ids and writes them
// into creation for InstantiateAs to send; with local false it uses the ids that came with the
// message. Failure is all or nothing: the object is destroyed and null returned.
GameObject* RelayClient::CreateNetworkObject(RelayInstantiation& creation, bool local) {
    World& world = m_app.world();
    // Ids, owners and instantiation data are all set inside the batch. Each return before the
    // final EndBatch has to close it itself.
    world.BeginBatch();
    GameObject* object =
        m_app.templates().Create(creation.templateName, creation.position, creation.rotation);
    if (object == nullptr) {
        world.EndBatch();
        return nullptr;
    }
    const std::vector<RelayView*> views = object->GetComponentsInChildren<RelayView>(true);
    bool ok = !views.empty();
    if (!ok) {
        LogError(fmt::format("Template \"{}\" has no RelayView and cannot be created through the network",
                             creation.templateName));
    }
    if (ok && local) {
        // Ids for every view the template builds, in the order the built object lists them.
        creation.viewIds.clear();
        for (std::size_t i = 0; ok && i < views.size(); ++i) {
            // Owner 0 marks a room object, which takes its ids from the shared descending range
            // and not from a player's block.
            int id = creation.ownerActorNr == 0 ? AllocateRoomObjectId() : AllocateViewId();
            // An id picked in this loop is not in m_views yet, so after wrapping round the
            // allocator could offer it again. The ids chosen so far are therefore searched too.
            while (id != 0 && std::find(creation.viewIds.begin(), creation.viewIds.end(), id) !=
                                  creation.viewIds.end()) {
                id = creation.ownerActorNr == 0 ? AllocateRoomObjectId() : AllocateViewId();
            }
            if (id == 0) {
                LogError("Instantiate failed: this player has no free view ids");
                ok = false;
            }
            creation.viewIds.push_back(id);
        }
    } else if (ok && creation.viewIds.size() != views.size()) {
        // Ids are paired with views by position. With 3 views here and 2 ids in the message there
        // is no telling which view lacks one, so the whole object is refused.
        LogError(fmt::format("Template \"{}\" has {} views here but the room sent {} ids",
                             creation.templateName, views.size(), creation.viewIds.size()));
        ok = false;
    }
    for (std::size_t i = 0; ok && i < views.size(); ++i) {
        // Only the first view gets true as the last argument. The order must be the same on every
        // client, because the index is all that links an id to its view.
        views[i]->SetViewID(creation.viewIds[i]);
        views[i]->SetOwnerActorNr(creation.ownerActorNr);
        views[i]->SetInstantiated(creation.creatorActorNr, creation.group, creation.data, i == 0);
    }
    if (!ok) {
        // The views are marked before the object is destroyed, as everywhere in this class where a
        // networked object goes.
        for (RelayView* view : views) {
            view->MarkNetworkDestroyed();
        }
        Object::Destroy(*object);
        world.EndBatch();
        return nullptr;
    }
    world.EndBatch();

    // The info names the owner, not the creator, so the player is null for a room object unless
    // the room knows an actor 0, and also when the owner is no longer in the room. The time is
    // that of the creation, not of its arrival here. front() is valid because an object without
    // views was refused above.
    RelayMessageInfo info{m_offline ? nullptr : FindPlayer(creation.ownerActorNr), creation.timestamp,
                          views.front()};
    // Runs after the batch has closed and all ids are set, so a behaviour may look up any view of
    // the object in OnInstantiate.
    for (RelayBehaviour* behaviour : object->GetComponentsInChildren<RelayBehaviour>(true)) {
        if (!behaviour->isActiveAndEnabled()) {
            continue;
        }
        // An exception is reported against the behaviour that threw it, and the others still get
        // their call.
        try {
            behaviour->OnInstantiate(info);
        } catch (...) {
            world.ReportException(*behaviour, "OnInstantiate", std::current_exception());
        }
    }
    return object;
}

// The object is built here first and sent afterwards, because building it is what fills in the
// view ids. If that fails nothing is sent, so the other clients never see a half-made object.
GameObject* RelayClient::InstantiateAs(int owner, const std::string& templateName, const Vector3& position,
                                       const Quaternion& rotation, int group, std::vector<Value> data,
                                       bool cached) {
    if (!inRoom()) {
        LogError(fmt::format("Instantiate \"{}\" failed: the client is not in a room", templateName));
        return nullptr;
    }
    // The creator is the local actor even when owner is 0, so a room object still records who made
    // it. The empty braces are the view ids that CreateNetworkObject fills.
    RelayInstantiation creation{owner,  templateName,          position, rotation, group, std::move(data), {},
                                time(), m_local->actorNumber()};
    GameObject* object = CreateNetworkObject(creation, true);
    if (object != nullptr && !m_offline) {
        m_connection->Instantiate(creation, cached);
    }
    return object;
}

GameObject* RelayClient::Instantiate(const std::string& templateName, const Vector3& position,
                                     const Quaternion& rotation, int group, std::vector<Value> data,
                                     bool cached) {
    return InstantiateAs(m_local->actorNumber(), templateName, position, rotation, group, std::move(data),
                         cached);
}

// Room objects belong to actor 0 rather than to their creator. If actor 3 creates one and leaves,
// DestroyRoomObjects compares owner 0 with 3 and lets it stay. They are always sent as cached.
GameObject* RelayClient::InstantiateRoomObject(const std::string& templateName, const Vector3& position,
                                               const Quaternion& rotation, int group,
                                               std::vector<Value> data) {
    if (!isMasterClient()) {
        LogError(
            fmt::format("InstantiateRoomObject \"{}\" failed: only the master client creates room objects",
                        templateName));
        return nullptr;
    }
    return InstantiateAs(0, templateName, position, rotation, group, std::move(data), true);
}

bool RelayClient::Destroy(GameObject& object) {
    RelayView* view = object.GetComponent<RelayView>();
    if (view == nullptr) {
        LogError(fmt::format("Network destroy of \"{}\" refused: it has no RelayView", object.name()));
        return false;
    }
    return Destroy(*view);
}

// Destroys the view's whole object, children included, and tells the room with this one id;
// HandleDestroy does the same walk on the other clients. Offline, any view may be destroyed.
bool RelayClient::Destroy(RelayView& view) {
    const bool owner = m_offline || view.ownerActorNr() == m_local->actorNumber();
    if (!owner && !isMasterClient()) {
        LogWarning(fmt::format("Network destroy of view {} refused: only its owner or the master client may",
                               view.viewID()));
        return false;
    }
    GameObject& object = view.gameObject();
    const int viewId = view.viewID();
    for (RelayView* child : object.GetComponentsInChildren<RelayView>(true)) {
        child->MarkNetworkDestroyed();
    }
    // An object that was not created through the network, such as one placed in a scene, is
    // destroyed only here and no message is sent.
    if (inRoom() && !m_offline && view.isNetworkInstantiated()) {
        m_connection->Destroy(viewId);
    }
    Object::Destroy(object);
    return true;
}

// Reports an owned view's end to the room. Ownership is not checked here, so the caller must have
// done that. Without a room or connection, as during teardown, there is nobody to tell and it
// returns quietly.
void RelayClient::OnOwnedViewDestroyed(RelayView& view) {
    if (!inRoom() || m_offline || !m_connection) {
        return;
    }
    m_connection->Destroy(view.viewID());
}

// ---------------------------------------------------------------------------------------------------
// Views

RelayView* RelayClient::FindView(int viewId) {
    const auto it = m_views.find(viewId);
    return it == m_views.end() ? nullptr : it->second;
}

const RelayView* RelayClient::FindView(int viewId) const {
    const auto it = m_views.find(viewId);
    return it == m_views.end() ? nullptr : it->second;
}

// Registering the same view twice changes nothing. If another view holds the id, the newcomer
// replaces it and FindView no longer returns the earlier one.
void RelayClient::RegisterView(RelayView& view) {
    auto [it, inserted] = m_views.emplace(view.viewID(), &view);
    if (!inserted && it->second != &view) {
        LogError(fmt::format("Two views have the id {}: \"{}\" and \"{}\"", view.viewID(),
                             it->second->gameObject().name(), view.gameObject().name()));
        it->second = &view;
    }
}

// The entry is erased only if it still points to this view, so a view that was replaced under its
// id does not remove its successor. The lookup uses the current id, so a view must unregister
// before its id changes.
void RelayClient::UnregisterView(RelayView& view) {
    const auto it = m_views.find(view.viewID());
    if (it != m_views.end() && it->second == &view) {
        m_views.erase(it);
    }
}

// ---------------------------------------------------------------------------------------------------
// Timing

double RelayClient::time() const {
    // With a connection this is the room's clock, estimated as the local clock plus the offset
    // from HandleTime. Offline or disconnected it is the plain local clock, so the value can jump
    // when a connection comes or goes.
    const double local = static_cast<double>(m_app.clock().realtimeSinceStartup());
    return m_offline || !m_connection ? local : local + m_serverTimeOffset;
}

int RelayClient::ping() const {
    // A time reply is read when the App's frame comes round to it, so its round trip counts the
    // frame too; a slow frame is no bad connection, so the link's own measure comes first.
    if (m_connection) {
        // A negative value means the link has no measure to give, and the last time reply is used
        // instead. Zero is a valid reading.
        if (const int link = m_connection->linkRoundTripMs(); link >= 0) {
            return link;
        }
    }
    return m_roundTripMs;
}

void RelayClient::HandleTime(double serverTime, int roundTripMs) {
    const double local = static_cast<double>(m_app.clock().realtimeSinceStartup());
    // The reply is taken to have spent half the round trip on its way; dividing by 2000 halves it
    // and turns milliseconds into seconds. With server time 100.0, a round trip of 80 ms and local
    // time 40.0 the offset is 100.0 + 0.04 - 40.0 = 60.04, so time() gives 101.04 one second
    // later.
    m_serverTimeOffset = serverTime + roundTripMs / 2000.0 - local;
    m_roundTripMs = roundTripMs;
}

// ---------------------------------------------------------------------------------------------------
// Dispatch

void RelayClient::Service() {
    // Stops a callback that brings the frame-end hook round again from polling and draining inside
    // the pass already running.
    if (m_servicing) {
        return;
    }
    m_servicing = true;
    if (m_connection) {
        m_connection->Poll(*this);
    }
    Drain();
    // Pausing the queue stops both dispatch and outgoing streams, while Poll and Flush go on, so
    // the link is still served during a long load.
    if (m_queueRunning && inRoom()) {
        m_serializeAccumulator += m_app.clock().unscaledDeltaTime();
        // A rate of 10 gives 0.1 s between passes. The lower bound of 1 keeps a zero or negative
        // rate from dividing by zero or reversing the test.
        const double interval = 1.0 / std::max(1, serializationRate);
        if (m_serializeAccumulator >= interval) {
            // The remainder carries over to keep the average rate, but is capped at one interval.
            // At 0.1 s, 0.13 leaves 0.03, while a 0.5 s hitch leaves 0.1 and not 0.4, so one extra
            // pass follows on the next frame instead of a burst.
            m_serializeAccumulator = std::min(m_serializeAccumulator - interval, interval);
            SerializeViews();
        }
    }
    if (m_connection) {
        m_connection->Flush();
    }
    m_servicing = false;
}

void RelayClient::Drain() {
    m_endDrain = false;
    // Both flags are tested again after each step, so a callback that pauses the queue, or a join
    // that sets m_endDrain, leaves the remaining steps in order for a later frame.
    while (m_queueRunning && !m_inbox.empty() && !m_endDrain) {
        // Taken out of the queue before it runs, because a step may queue more work, and one that
        // throws must not be tried again.
        std::function<void()> step = std::move(m_inbox.front());
        m_inbox.pop_front();
        try {
            step();
        } catch (const std::exception& e) {
            LogError(fmt::format("Network message failed: {}", e.what()));
        }
    }
}

void RelayClient::SerializeViews() {
    if (m_offline || !m_connection) {
        return;
    }
    // The pointers are copied out first, since a view registered or removed while streams are
    // being written would upset a loop over m_views.
    std::vector<RelayView*> views;
    views.reserve(m_views.size());
    for (const auto& [id, view] : m_views) {
        views.push_back(view);
    }
    for (RelayView* view : views) {
        if (!view->isMine() || !view->HasObserved() || !view->gameObject().activeInHierarchy()) {
            continue;
        }
        RelayStream stream;
        // HandleStream applies its own streamFormat when reading, so the clients in a room need
        // the same settings for the values to match.
        stream.SetFormat(streamFormat);
        view->WriteStream(stream, RelayMessageInfo{m_local.get(), time(), view});
        // An empty stream is not sent and uses up no sequence number, because NextStreamSequence
        // is called only for streams that go out.
        if (stream.Count() > 0) {
            std::vector<std::int32_t> where;
            // Only spatial views send a position along with their values, measured from the shared
            // origin; for the others the list stays empty.
            if (view->spatial) {
                const auto cm =
                    StreamQuantizer::Centimetres(view->transform().position(), streamFormat.origin);
                where.assign(cm.begin(), cm.end());
            }
            m_connection->Stream(view->viewID(), view->NextStreamSequence(), stream.values(), where);
        }
    }
}

// Keyed by instance id, so adding a listener twice still gives it one call, and Broadcast can tell
// whether it is still registered.
void RelayClient::AddListener(RelayBehaviour& listener) {
    m_listeners[listener.instanceId()] = &listener;
}

void RelayClient::RemoveListener(RelayBehaviour& listener) {
    m_listeners.erase(listener.instanceId());
}

// A listener added during the broadcast is not in the list of ids and gets its first call with the
// next one. The hook name serves only to report an exception, after which the remaining listeners
// are still called.
void RelayClient::Broadcast(const char* hook, const std::function<void(RelayCallbacks&)>& call) {
    // A callback may enable, disable or destroy listeners: each is looked up again before its turn.
    std::vector<std::uint64_t> ids;
    ids.reserve(m_listeners.size());
    for (const auto& [id, listener] : m_listeners) {
        ids.push_back(id);
    }
    for (const std::uint64_t id : ids) {
        const auto it = m_listeners.find(id);
        if (it == m_listeners.end()) {
            continue;
        }
        RelayBehaviour& listener = *it->second;
        try {
            call(listener);
        } catch (...) {
            m_app.world().ReportException(listener, hook, std::current_exception());
        }
    }
}

// ---------------------------------------------------------------------------------------------------
// What the room tells us

void RelayClient::HandleConnected(const std::string& assignedUserId) {
    // An id from the server is taken only if the game has set none. It then stays on the local
    // player and is used again for the next connect.
    if (!assignedUserId.empty() && userId().empty()) {
        m_local->SetUserIdLocal(assignedUserId);
    }
    SetState(ClientState::ConnectedToMasterServer);
    Broadcast("OnConnected", [](RelayCallbacks& c) { c.OnConnected(); });
    Broadcast("OnConnectedToMaster", [](RelayCallbacks& c) { c.OnConnectedToMaster(); });
    // A listener may already have asked for a room or lobby in the callbacks above. The state is
    // tested again so that this does not get in its way.
    if (autoJoinLobby && m_state == ClientState::ConnectedToMasterServer) {
        JoinLobby();
    }
}

// The connection is gone and the state is Disconnected before any callback runs, so CanConnect
// accepts a retry made from a listener.
void RelayClient::HandleConnectFailed(DisconnectCause cause) {
    if (m_connection) {
        m_connection->Close();
        m_connection.reset();
    }
    SetState(ClientState::Disconnected);
    Broadcast("OnFailedToConnect", [cause](RelayCallbacks& c) { c.OnFailedToConnect(cause); });
    Broadcast("OnDisconnected", [cause](RelayCallbacks& c) { c.OnDisconnected(cause); });
}

void RelayClient::HandleDisconnected(DisconnectCause cause) {
    // A connection that drops before the handshake is done was never up, so listeners hear of a
    // failed connect and not of a lost connection.
    if (m_state == ClientState::ConnectingToMasterServer || m_state == ClientState::Authenticating) {
        HandleConnectFailed(cause);
        return;
    }
    if (m_connection) {
        m_connection->Close();
        m_connection.reset();
    }
    // Noted before ClearRoom resets the pointer. Listeners then hear in order that the room is
    // left, that the connection was lost, unless the client itself ended it, and that the client
    // is disconnected.
    const bool wasInRoom = m_room != nullptr;
    ClearRoom();
    m_roomList.clear();
    SetState(ClientState::Disconnected);
    if (wasInRoom) {
        Broadcast("OnLeftRoom", [](RelayCallbacks& c) { c.OnLeftRoom(); });
    }
    if (cause != DisconnectCause::DisconnectByClientLogic) {
        Broadcast("OnConnectionLost", [cause](RelayCallbacks& c) { c.OnConnectionLost(cause); });
    }
    Broadcast("OnDisconnected", [cause](RelayCallbacks& c) { c.OnDisconnected(cause); });
}

void RelayClient::HandleJoinedLobby() {
    if (m_state != ClientState::JoiningLobby) {
        return;
    }
    SetState(ClientState::JoinedLobby);
    Broadcast("OnJoinedLobby", [](RelayCallbacks& c) { c.OnJoinedLobby(); });
    // No server will send a list offline, so an empty full one is delivered to give listeners the
    // same sequence of callbacks. It is ignored if OnJoinedLobby has already moved the client on.
    if (m_offline) {
        HandleRoomList({}, true);
    }
}

void RelayClient::HandleLeftLobby() {
    Broadcast("OnLeftLobby", [](RelayCallbacks& c) { c.OnLeftLobby(); });
}

void RelayClient::HandleRoomList(std::vector<RoomInfo> rooms, bool fullList) {
    if (m_state != ClientState::JoinedLobby) {
        return;
    }
    if (fullList) {
        m_roomList.clear();
        for (auto& room : rooms) {
            if (!room.removed) {
                m_roomList.push_back(std::move(room));
            }
        }
    } else {
        // Applies changes to the list already held, with the room name as the key. If A and B are
        // known and the update removes A and brings C, the list becomes B, C. Removing an unknown
        // room has no effect.
        for (auto& room : rooms) {
            const auto it = std::find_if(m_roomList.begin(), m_roomList.end(),
                                         [&room](const RoomInfo& known) { return known.name == room.name; });
            if (room.removed) {
                if (it != m_roomList.end()) {
                    m_roomList.erase(it);
                }
            } else if (it != m_roomList.end()) {
                *it = std::move(room);
            } else {
                m_roomList.push_back(std::move(room));
            }
        }
    }
    if (fullList) {
        Broadcast("OnReceivedRoomListUpdate", [](RelayCallbacks& c) { c.OnReceivedRoomListUpdate(); });
    }
    // Listeners get the whole merged list after either kind of update, not only the rooms that
    // changed.
    Broadcast("OnRoomListUpdate", [this](RelayCallbacks& c) { c.OnRoomListUpdate(m_roomList); });
}

void RelayClient::HandleCounts(int rooms, int players, int playersInRooms, int playersOnMaster) {
    m_counts = Counts{rooms, players, playersInRooms, playersOnMaster};
}

// Builds the complete room before any listener hears of it. A join answer that arrives when the
// client is no longer Joining, for example after a disconnect, is dropped.
void RelayClient::HandleJoinedRoom(const wire::RoomJoined& joined) {
    if (m_state != ClientState::Joining) {
        return;
    }
    m_room = std::make_unique<RelayRoom>(*this, joined.name);
    m_room->SetFlagsLocal(joined.maxPlayers, joined.isOpen, joined.isVisible);
    m_room->SetOptionsLocal(joined.cleanupCacheOnLeave, joined.publishUserId, joined.lobbyProperties);
    m_room->SetMasterClientLocal(joined.masterActor);
    m_room->MergePropertiesLocal(joined.properties);
    // Set before the local player is added, because the room looks players up by this number.
    m_local->SetActorNumber(joined.actor);
    bool localListed = false;
    for (const PlayerInfo& info : joined.players) {
        // The existing m_local object is added instead of a new one, so references held by the
        // game stay good. Its own name and user id are kept and only the properties are merged.
        if (info.actor == joined.actor) {
            m_local->MergeProperties(info.properties);
            m_room->AddPlayer(m_local);
            localListed = true;
            continue;
        }
        auto player = std::make_shared<RelayPlayer>(*this, info.actor, false);
        player->SetNickNameLocal(info.nickname);
        player->SetUserIdLocal(info.userId);
        player->MergeProperties(info.properties);
        m_room->AddPlayer(std::move(player));
    }
    // Makes sure the local player is in the room's list even if the server's list leaves it out.
    if (!localListed) {
        m_room->AddPlayer(m_local);
    }
    // View ids are built from the actor number just assigned, so the serials can start from 1
    // again. The stream timer also restarts and the first pass comes a full interval after the
    // join.
    m_nextViewSerial = 1;
    m_serializeAccumulator = 0.0;
    SetState(ClientState::Joined);
    // The room's cache follows the join; it waits for the next frame, so a game that pauses dispatch
    // to load its match scene (on the frame after the join) gets the objects in that scene.
    m_endDrain = true;
    if (joined.created) {
        Broadcast("OnCreatedRoom", [](RelayCallbacks& c) { c.OnCreatedRoom(); });
    }
    Broadcast("OnJoinedRoom", [](RelayCallbacks& c) { c.OnJoinedRoom(); });
}

void RelayClient::HandleOperationFailed(wire::MessageType operation, ErrorCode code,
                                        const std::string& message) {
    // Remembered because the state changes just below, and the return to the lobby at the end must
    // happen only after a failed join. That failure leads back to the master server even if the
    // request was made from the lobby.
    const bool wasJoining = m_state == ClientState::Joining;
    if (wasJoining) {
        SetState(m_connection != nullptr || m_offline ? ClientState::ConnectedToMasterServer
                                                      : ClientState::Disconnected);
    }
    switch (operation) {
        case wire::MessageType::CreateRoom:
            Broadcast("OnCreateRoomFailed", [&](RelayCallbacks& c) { c.OnCreateRoomFailed(code, message); });
            break;
        case wire::MessageType::JoinRoom:
            Broadcast("OnJoinRoomFailed", [&](RelayCallbacks& c) { c.OnJoinRoomFailed(code, message); });
            break;
        case wire::MessageType::JoinRandom:
            Broadcast("OnRelayRandomJoinFailed",
                      [&](RelayCallbacks& c) { c.OnRelayRandomJoinFailed(code, message); });
            break;
        case wire::MessageType::StaffLogin:
            // This means the login could not be checked, which is not the same as a refusal, but
            // listeners get the same negative answer with an empty role.
            LogWarning(fmt::format("Staff login not checked: {}", message));
            Broadcast("OnStaffLogin", [](RelayCallbacks& c) { c.OnStaffLogin(false, {}); });
            break;
        default:
            LogWarning(fmt::format("{} failed ({}): {}", wire::MessageTypeName(operation),
                                   wire::ErrorCodeName(code), message));
            break;
    }
    // Back to the lobby, unless a listener has already asked for another room (a failed random join
    // answered by creating one).
    if (wasJoining && autoJoinLobby && m_connection && m_state == ClientState::ConnectedToMasterServer) {
        JoinLobby();
    }
}

// Only passes the notice on. The room itself is cleared by HandleLeftRoom or HandleDisconnected.
void RelayClient::HandleRoomClosed(const std::string& notice) {
    LogWarning(fmt::format("The server closed the room: {}", notice));
    Broadcast("OnRoomClosed", [&notice](RelayCallbacks& c) { c.OnRoomClosed(notice); });
}

void RelayClient::HandleLeftRoom() {
    // Makes a repeated or late notice harmless: once the room is cleared, no second OnLeftRoom is
    // raised.
    if (m_room == nullptr) {
        return;
    }
    ClearRoom();
    SetState(ClientState::ConnectedToMasterServer);
    Broadcast("OnLeftRoom", [](RelayCallbacks& c) { c.OnLeftRoom(); });
    if (autoJoinLobby && m_connection && m_state == ClientState::ConnectedToMasterServer) {
        JoinLobby();
    }
}

// Objects are destroyed while the room and the local actor number are still in place. The number
// then returns to 0, which isMasterClient reads as not being in a room.
void RelayClient::ClearRoom() {
    if (m_room == nullptr) {
        return;
    }
    DestroyRoomObjects(true, 0);
    m_room.reset();
    m_local->SetActorNumber(0);
}

// With all set, every object created through the network goes and the actor number is ignored;
// otherwise only those the given actor owns. Objects are collected first, because destroying them
// can unregister views and so change m_views under the loop.
void RelayClient::DestroyRoomObjects(bool all, int ownerActorNr) {
    std::vector<GameObject*> doomed;
    for (const auto& [id, view] : m_views) {
        // As the server does: what the leaver owns goes; room objects it created stay with the room.
        if (!view->isNetworkInstantiated() || (!all && view->ownerActorNr() != ownerActorNr)) {
            continue;
        }
        view->MarkNetworkDestroyed();
        doomed.push_back(&view->gameObject());
    }
    for (GameObject* object : doomed) {
        // A parent and its child can both be listed through their own views, so an object that has
        // already gone with its parent is skipped.
        if (!object->destroyed()) {
            for (RelayView* view : object->GetComponentsInChildren<RelayView>(true)) {
                view->MarkNetworkDestroyed();
            }
            Object::Destroy(*object);
        }
    }
}

void RelayClient::HandlePlayerEntered(const PlayerInfo& info) {
    // A player already listed, for instance by the join answer, is not added or announced a second
    // time.
    if (m_room == nullptr || m_room->GetPlayer(info.actor) != nullptr) {
        return;
    }
    auto player = std::make_shared<RelayPlayer>(*this, info.actor, false);
    player->SetNickNameLocal(info.nickname);
    player->SetUserIdLocal(info.userId);
    player->MergeProperties(info.properties);
    // Taken before the move empties the pointer; the room keeps the player alive for the
    // broadcast.
    RelayPlayer& ref = *player;
    m_room->AddPlayer(std::move(player));
    Broadcast("OnPlayerEnteredRoom", [&ref](RelayCallbacks& c) { c.OnPlayerEnteredRoom(ref); });
}

// Our own departure is handled by HandleLeftRoom. The pointer returned by RemovePlayer keeps the
// player alive until the broadcast ends, although the room no longer holds it.
void RelayClient::HandlePlayerLeft(int actorNumber) {
    if (m_room == nullptr || actorNumber == m_local->actorNumber()) {
        return;
    }
    std::shared_ptr<RelayPlayer> player = m_room->RemovePlayer(actorNumber);
    if (!player) {
        return;
    }
    // Objects are cleaned up before the callback. Without this room option they stay, still
    // carrying the number of the owner who left.
    if (m_room->cleanupCacheOnLeave()) {
        DestroyRoomObjects(false, actorNumber);
    }
    Broadcast("OnPlayerLeftRoom", [&player](RelayCallbacks& c) { c.OnPlayerLeftRoom(*player); });
}

void RelayClient::HandleMasterClientSwitched(int actorNumber) {
    if (m_room == nullptr || m_room->masterClientId() == actorNumber) {
        return;
    }
    // The number is stored even if no such player is known here; in that case only the callback is
    // skipped.
    m_room->SetMasterClientLocal(actorNumber);
    RelayPlayer* master = m_room->GetPlayer(actorNumber);
    if (master == nullptr) {
        return;
    }
    Broadcast("OnMasterClientSwitched", [master](RelayCallbacks& c) { c.OnMasterClientSwitched(*master); });
}

void RelayClient::HandlePlayerProperties(int actorNumber, const Table& changes) {
    const bool self = actorNumber == m_local->actorNumber();
    // The role tag is the one key of our own table that the server writes.
    if (const Value* role = changes.Find(wire::kUserRoleKey); self && role != nullptr) {
        // ApplyPlayerProperties does not merge changes to our own player, so without this the tag
        // would be announced but not stored.
        m_local->MergeProperties(Table{{wire::kUserRoleKey, *role}});
    }
    ApplyPlayerProperties(actorNumber, changes, self);
}

// The callback is raised for our own changes too; only the merge is skipped. If a client writes 1
// and then 2 to a key, merging the echo of the first would set it back to 1 until the second
// arrived.
void RelayClient::ApplyPlayerProperties(int actorNumber, const Table& changes, bool fromSelf) {
    RelayPlayer* player = FindPlayer(actorNumber);
    if (player == nullptr) {
        return;
    }
    // The writer's copy already holds its own change; applying the echo could undo a later write.
    if (!fromSelf) {
        player->MergeProperties(changes);
    }
    Broadcast("OnPlayerPropertiesUpdate",
              [player, &changes](RelayCallbacks& c) { c.OnPlayerPropertiesUpdate(*player, changes); });
}

void RelayClient::HandleRoomProperties(int sender, const Table& changes, std::optional<bool> open,
                                       std::optional<bool> visible) {
    if (m_room == nullptr) {
        return;
    }
    // Sender 0 is no player, so such a change is merged even while the local actor number is 0 as
    // well.
    const bool fromSelf = sender != 0 && sender == m_local->actorNumber();
    if (!fromSelf) {
        m_room->MergePropertiesLocal(changes);
        if (open) {
            m_room->SetOpenLocal(*open);
        }
        if (visible) {
            m_room->SetVisibleLocal(*visible);
        }
    }
    if (!changes.empty()) {
        Broadcast("OnRoomPropertiesUpdate",
                  [&changes](RelayCallbacks& c) { c.OnRoomPropertiesUpdate(changes); });
    }
}

// An event still queued when the room is cleared is dropped here.
void RelayClient::HandleEvent(int sender, std::uint8_t code, const Value& content) {
    if (m_room == nullptr) {
        return;
    }
    const RelayEventData event{code, content, sender};
    Broadcast("OnEvent", [&event](RelayCallbacks& c) { c.OnEvent(event); });
}

// Runs a remote call on the local view with that id. The sender in the info is null if that player
// is no longer in the room, so receiving methods must allow for it.
void RelayClient::HandleRpc(int sender, int viewId, std::uint32_t sequence, const std::string& method,
                            const ValueList& args, double timestamp) {
    if (m_room == nullptr) {
        return;
    }
    RelayView* view = FindView(viewId);
    if (view == nullptr) {
        LogWarning(fmt::format("RPC \"{}\" for view {} dropped: no such view here", method, viewId));
        return;
    }
    view->NoteRelayed(sequence);
    view->RunRpc(method, args, RelayMessageInfo{FindPlayer(sender), timestamp, view});
}

// Unlike a lost RPC, a dropped stream is not logged. Data for a view that is ours is ignored, so
// it cannot overwrite the state we send ourselves, and AcceptStream is asked only about views that
// others own.
void RelayClient::HandleStream(int sender, int viewId, std::uint32_t sequence, ValueList values,
                               double timestamp) {
    if (m_room == nullptr) {
        return;
    }
    RelayView* view = FindView(viewId);
    if (view == nullptr || view->isMine() || !view->AcceptStream(sequence)) {
        return;
    }
    RelayStream stream(std::move(values));
    stream.SetFormat(streamFormat);
    view->ReadStream(stream, RelayMessageInfo{FindPlayer(sender), timestamp, view});
}

void RelayClient::HandleInstantiate(RelayInstantiation creation) {
    if (m_room == nullptr) {
        return;
    }
    // The first id is enough to recognise an object that already exists here, since an object's
    // ids are assigned together. A message without ids passes this test and is refused by the
    // count check in CreateNetworkObject.
    if (!creation.viewIds.empty() && FindView(creation.viewIds.front()) != nullptr) {
        return;
    }
    CreateNetworkObject(creation, false);
}

// An unknown id is ignored without a warning, as the object may already have been destroyed here.
// Permission is not checked again; Destroy does that on the client that sends the request.
void RelayClient::HandleDestroy(int viewId) {
    RelayView* view = FindView(viewId);
    if (view == nullptr) {
        return;
    }
    GameObject& object = view->gameObject();
    for (RelayView* child : object.GetComponentsInChildren<RelayView>(true)) {
        child->MarkNetworkDestroyed();
    }
    Object::Destroy(object);
}

}  // namespace sky
