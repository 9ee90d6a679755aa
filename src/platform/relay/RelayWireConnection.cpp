#include "platform/relay/RelayWireConnection.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/relay/RelayClient.h"

namespace sky {

// ---------------------------------------------------------------------------------------------------
// Values

relay::Value ToWire(const RelayValue& value) {
    switch (value.type()) {
        case RelayValue::Type::None:
            return {};
        case RelayValue::Type::Int:
            return relay::Value(value.AsInt());
        case RelayValue::Type::Float:
            return relay::Value(value.AsFloat());
        case RelayValue::Type::Bool:
            return relay::Value(value.AsBool());
        case RelayValue::Type::String:
            return relay::Value(value.AsString());
        case RelayValue::Type::Byte:
            return relay::Value(value.AsByte());
        case RelayValue::Type::Vector:
            return relay::Value(value.AsVector());
        case RelayValue::Type::Rotation:
            return relay::Value(value.AsRotation());
        case RelayValue::Type::IntArray:
            return relay::Value(value.AsIntArray());
        case RelayValue::Type::StringArray:
            return relay::Value(value.AsStringArray());
        case RelayValue::Type::Table:
            return relay::Value(ToWire(value.AsTable()));
        case RelayValue::Type::Player:
            return relay::Value(relay::PlayerRef{value.AsPlayer().actorNumber});
    }
    return {};
}

RelayValue FromWire(const relay::Value& value) {
    struct Convert {
        RelayValue operator()(std::monostate) const { return {}; }
        RelayValue operator()(bool v) const { return RelayValue(v); }
        RelayValue operator()(std::uint8_t v) const { return RelayValue(v); }
        RelayValue operator()(std::int32_t v) const { return RelayValue(v); }
        RelayValue operator()(float v) const { return RelayValue(v); }
        RelayValue operator()(const std::string& v) const { return RelayValue(v); }
        RelayValue operator()(const Vector3& v) const { return RelayValue(v); }
        RelayValue operator()(const Quaternion& v) const { return RelayValue(v); }
        RelayValue operator()(const relay::IntArray& v) const { return RelayValue(v); }
        RelayValue operator()(const relay::StringArray& v) const { return RelayValue(v); }
        RelayValue operator()(const relay::Table& v) const { return RelayValue(FromWire(v)); }
        // The game sends no nested lists; a table keyed "0", "1", ... keeps the values readable.
        RelayValue operator()(const relay::ValueList& v) const {
            RelayTable table;
            for (std::size_t i = 0; i < v.size(); ++i) {
                table[std::to_string(i)] = FromWire(v[i]);
            }
            return RelayValue(std::move(table));
        }
        RelayValue operator()(const relay::PlayerRef& v) const { return RelayValue(RelayPlayerRef{v.actor}); }
    };
    return std::visit(Convert{}, value.storage());
}

relay::Table ToWire(const RelayTable& table) {
    relay::Table out;
    for (const auto& [key, value] : table) {
        out.Set(key, ToWire(value));
    }
    return out;
}

RelayTable FromWire(const relay::Table& table) {
    RelayTable out;
    for (const auto& [key, value] : table) {
        out[key] = FromWire(value);
    }
    return out;
}

relay::ValueList ToWire(const std::vector<RelayValue>& values) {
    relay::ValueList out;
    out.reserve(values.size());
    for (const RelayValue& value : values) {
        out.push_back(ToWire(value));
    }
    return out;
}

std::vector<RelayValue> FromWire(const relay::ValueList& values) {
    std::vector<RelayValue> out;
    out.reserve(values.size());
    for (const relay::Value& value : values) {
        out.push_back(FromWire(value));
    }
    return out;
}

namespace {

int ToClientError(relay::ErrorCode code) {
    switch (code) {
        case relay::ErrorCode::NameTaken:
            return RelayError::RoomNameTaken;
        case relay::ErrorCode::RoomNotFound:
            return RelayError::RoomNotFound;
        case relay::ErrorCode::RoomFull:
            return RelayError::RoomFull;
        case relay::ErrorCode::RoomClosed:
            return RelayError::RoomClosed;
        case relay::ErrorCode::NoMatchFound:
            return RelayError::NoMatchFound;
        case relay::ErrorCode::WrongPassword:
            return RelayError::WrongPassword;
        default:
            return RelayError::NotAllowed;
    }
}

DisconnectCause ToClientCause(relay::RefusalCause refusal) {
    switch (refusal) {
        case relay::RefusalCause::ProtocolVersion:
            return DisconnectCause::ProtocolMismatch;
        case relay::RefusalCause::AppId:
            return DisconnectCause::InvalidAuthentication;
        case relay::RefusalCause::GameVersion:
            return DisconnectCause::InvalidGameVersion;
        case relay::RefusalCause::ServerFull:
            return DisconnectCause::MaxCcuReached;
        default:
            return DisconnectCause::DisconnectByServerLogic;
    }
}

relay::RpcTarget ToWire(RpcTarget target) {
    switch (target) {
        case RpcTarget::All:
            return relay::RpcTarget::All;
        case RpcTarget::Others:
            return relay::RpcTarget::Others;
        case RpcTarget::MasterClient:
            return relay::RpcTarget::MasterClient;
        case RpcTarget::AllBuffered:
            return relay::RpcTarget::AllBuffered;
        case RpcTarget::OthersBuffered:
            return relay::RpcTarget::OthersBuffered;
        case RpcTarget::AllViaServer:
            return relay::RpcTarget::AllViaServer;
    }
    return relay::RpcTarget::All;
}

std::uint8_t ClampByte(int value) {
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Connection

RelayWireConnection::RelayWireConnection(std::unique_ptr<relay::Transport> transport, std::string host,
                                         std::uint16_t port, Mode mode)
    : m_transport(std::move(transport)), m_host(std::move(host)), m_port(port), m_mode(mode) {}

RelayWireConnection::~RelayWireConnection() {
    Close();
}

void RelayWireConnection::Open(RelayClient& /*client*/, const Identity& identity) {
    m_identity = identity;
    m_peer = m_transport->Connect(m_host, m_port);
    if (m_mode == Mode::Threaded && m_peer != relay::kNoPeer) {
        m_running = true;
        m_thread = std::thread([this] { Run(); });
    }
}

void RelayWireConnection::Close() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_running) {
        m_running = false;
        m_thread.join();
    }
    if (m_peer != relay::kNoPeer && !m_lost) {
        m_transport->Disconnect(m_peer, 0);
        m_transport->Flush();
        // One last service lets the disconnect leave; the events are of no interest any more.
        std::vector<relay::TransportEvent> ignored;
        m_transport->Service(ignored, 0);
        m_peer = relay::kNoPeer;
    }
}

void RelayWireConnection::Run() {
    while (m_running) {
        Pump(5);
    }
}

void RelayWireConnection::Pump(std::uint32_t waitMs) {
    std::deque<Outgoing> outgoing;
    {
        const std::lock_guard lock(m_mutex);
        outgoing.swap(m_outbox);
    }
    for (const Outgoing& packet : outgoing) {
        m_transport->Send(m_peer, relay::kRoomChannel, packet.bytes, packet.delivery);
    }
    if (!outgoing.empty()) {
        m_transport->Flush();
    }
    std::vector<relay::TransportEvent> events;
    m_transport->Service(events, waitMs);
    m_roundTripMs = m_transport->RoundTripMs(m_peer);
    if (!events.empty()) {
        const std::lock_guard lock(m_mutex);
        for (auto& event : events) {
            m_received.push_back(std::move(event));
        }
    }
}

std::size_t RelayWireConnection::pendingEvents() const {
    const std::lock_guard lock(m_mutex);
    return m_received.size();
}

void RelayWireConnection::Flush() {
    if (m_mode == Mode::Stepped && !m_closed) {
        Pump(0);
    }
}

double RelayWireConnection::NowSeconds(const RelayClient& client) const {
    return static_cast<double>(client.app().clock().realtimeSinceStartup());
}

void RelayWireConnection::Poll(RelayClient& client) {
    if (m_closed) {
        return;
    }
    if (m_mode == Mode::Stepped) {
        Pump(0);
    }
    std::vector<relay::TransportEvent> events;
    {
        const std::lock_guard lock(m_mutex);
        events.swap(m_received);
    }
    for (const relay::TransportEvent& event : events) {
        Handle(client, event);
        if (m_closed) {
            return;
        }
    }
    if (m_welcomed && NowSeconds(client) >= m_nextPing) {
        m_nextPing = NowSeconds(client) + pingInterval;
        Send(relay::Ping{static_cast<std::int64_t>(NowSeconds(client) * 1000.0)});
    }
}

void RelayWireConnection::Handle(RelayClient& client, const relay::TransportEvent& event) {
    switch (event.type) {
        case relay::TransportEvent::Type::Connect: {
            relay::Hello hello;
            hello.appId = m_identity.applicationId;
            hello.gameVersion = m_identity.gameVersion;
            hello.nickname = m_identity.nickName;
            hello.userId = m_identity.userId;
            hello.publicKey = m_crypto.publicKey();
            Send(hello);
            return;
        }
        case relay::TransportEvent::Type::Disconnect: {
            DisconnectCause cause = DisconnectCause::DisconnectByServerLogic;
            if (m_refusal != relay::RefusalCause::None) {
                cause = ToClientCause(m_refusal);
            } else if (event.cause == relay::DisconnectCause::Timeout) {
                cause = DisconnectCause::ServerTimeout;
            } else if (event.cause == relay::DisconnectCause::ConnectFailed) {
                cause = DisconnectCause::ExceptionOnConnect;
            } else if (event.cause == relay::DisconnectCause::Local) {
                cause = DisconnectCause::DisconnectByClientLogic;
            }
            m_lost = true;
            client.Enqueue([&client, cause] { client.HandleDisconnected(cause); });
            return;
        }
        case relay::TransportEvent::Type::Receive:
            break;
    }
    try {
        HandleMessage(client, relay::Decode(event.data));
    } catch (const std::exception& e) {
        client.app().log().Write(LogLevel::Error,
                                 fmt::format("Dropped a message from the server: {}", e.what()));
    }
}

void RelayWireConnection::HandleMessage(RelayClient& client, relay::Message message) {
    RelayClient* c = &client;
    std::visit(
        [this, c](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, relay::Welcome>) {
                if (!m_crypto.Derive(m.publicKey)) {
                    c->app().log().Write(LogLevel::Error, "The server's session key is unusable");
                }
                m_welcomed = true;
                const double serverTime = static_cast<double>(m.serverTimeMs) / 1000.0;
                const int rtt = static_cast<int>(m_roundTripMs.load());
                c->Enqueue([c, userId = m.userId, serverTime, rtt] {
                    c->HandleTime(serverTime, rtt);
                    c->HandleConnected(userId);
                });
            } else if constexpr (std::is_same_v<M, relay::Refused>) {
                m_refusal = m.cause;
                c->app().log().Write(LogLevel::Warning,
                                     fmt::format("The server refused the connection: {} ({})",
                                                 relay::RefusalCauseName(m.cause), m.text));
            } else if constexpr (std::is_same_v<M, relay::Pong>) {
                const double now = NowSeconds(*c) * 1000.0;
                const int rtt = static_cast<int>(std::max(0.0, now - static_cast<double>(m.clientTimeMs)));
                const double serverTime = static_cast<double>(m.serverTimeMs) / 1000.0;
                c->Enqueue([c, serverTime, rtt] { c->HandleTime(serverTime, rtt); });
            } else if constexpr (std::is_same_v<M, relay::LobbyJoined>) {
                c->Enqueue([c] { c->HandleJoinedLobby(); });
            } else if constexpr (std::is_same_v<M, relay::RoomList>) {
                std::vector<RelayRoomInfo> rooms;
                for (const relay::RoomInfo& info : m.rooms) {
                    RelayRoomInfo room;
                    room.name = info.name;
                    room.playerCount = info.playerCount;
                    room.maxPlayers = info.maxPlayers;
                    room.isOpen = info.isOpen;
                    room.isPrivate = info.isPrivate;
                    room.customProperties = FromWire(info.properties);
                    room.removedFromList = info.removed;
                    rooms.push_back(std::move(room));
                }
                c->Enqueue([c, rooms = std::move(rooms), full = m.full]() mutable {
                    c->HandleRoomList(std::move(rooms), full);
                });
            } else if constexpr (std::is_same_v<M, relay::Stats>) {
                c->Enqueue([c, m] {
                    c->HandleCounts(m.rooms, m.playersOnline, m.playersInRooms, m.playersInLobby);
                });
            } else if constexpr (std::is_same_v<M, relay::RoomJoined>) {
                RelayRoomSnapshot snapshot;
                snapshot.name = m.name;
                snapshot.maxPlayers = m.maxPlayers;
                snapshot.isOpen = m.isOpen;
                snapshot.isVisible = m.isVisible;
                snapshot.cleanupCacheOnLeave = m.cleanupCacheOnLeave;
                snapshot.publishUserId = m.publishUserId;
                snapshot.masterClientId = m.masterActor;
                snapshot.lobbyKeys = m.lobbyProperties;
                snapshot.properties = FromWire(m.properties);
                for (const relay::PlayerInfo& player : m.players) {
                    snapshot.players.push_back(RelayPlayerInfo{player.actor, player.nickname, player.userId,
                                                               FromWire(player.properties)});
                }
                m_localActor = m.actor;
                c->Enqueue([c, snapshot = std::move(snapshot), actor = m.actor, created = m.created] {
                    c->HandleJoinedRoom(snapshot, actor, created);
                });
            } else if constexpr (std::is_same_v<M, relay::OperationFailed>) {
                int operation = 0;
                switch (m.operation) {
                    case relay::MessageType::CreateRoom:
                        operation = RelayClient::kCreateRoom;
                        break;
                    case relay::MessageType::JoinRoom:
                        operation = RelayClient::kJoinRoom;
                        break;
                    case relay::MessageType::JoinRandom:
                        operation = RelayClient::kJoinRandom;
                        break;
                    default:
                        operation = static_cast<int>(m.operation) + 1000;
                        break;
                }
                c->Enqueue([c, operation, code = ToClientError(m.code), text = m.text] {
                    c->HandleOperationFailed(operation, code, text);
                });
            } else if constexpr (std::is_same_v<M, relay::RoomLeft>) {
                m_localActor = 0;
                c->Enqueue([c] { c->HandleLeftRoom(); });
            } else if constexpr (std::is_same_v<M, relay::PlayerJoined>) {
                RelayPlayerInfo info{m.player.actor, m.player.nickname, m.player.userId,
                                     FromWire(m.player.properties)};
                c->Enqueue([c, info = std::move(info)] { c->HandlePlayerEntered(info); });
            } else if constexpr (std::is_same_v<M, relay::PlayerLeft>) {
                c->Enqueue([c, actor = m.actor] { c->HandlePlayerLeft(actor); });
            } else if constexpr (std::is_same_v<M, relay::MasterChanged>) {
                c->Enqueue([c, actor = m.actor] { c->HandleMasterClientSwitched(actor); });
            } else if constexpr (std::is_same_v<M, relay::PlayerPropertiesChanged>) {
                c->Enqueue([c, actor = m.actor, changes = FromWire(m.properties)] {
                    const bool self = actor == c->localPlayer().actorNumber();
                    // The role tag is the one key of our own table that the server writes.
                    if (const RelayValue* role = FindValue(changes, relay::kUserRoleKey);
                        self && role != nullptr) {
                        c->localPlayer().MergeProperties({{relay::kUserRoleKey, *role}});
                    }
                    c->HandlePlayerProperties(actor, changes, self);
                });
            } else if constexpr (std::is_same_v<M, relay::RoomPropertiesChanged>) {
                c->Enqueue([c, m, changes = FromWire(m.properties)] {
                    c->HandleRoomProperties(changes, m.isOpen, m.isVisible,
                                            m.sender != 0 && m.sender == c->localPlayer().actorNumber());
                });
            } else if constexpr (std::is_same_v<M, relay::CustomEvent>) {
                c->Enqueue([c, code = m.code, sender = m.sender, content = FromWire(m.content)] {
                    c->HandleEvent(sender, code, content);
                });
            } else if constexpr (std::is_same_v<M, relay::Rpc>) {
                c->Enqueue([c, viewId = m.viewId, method = m.method, sender = m.sender,
                            args = FromWire(m.args), time = static_cast<double>(m.serverTimeMs) / 1000.0] {
                    c->HandleRpc(sender, viewId, method, args, time);
                });
            } else if constexpr (std::is_same_v<M, relay::Instantiated>) {
                RelayInstantiation creation;
                creation.ownerActorNr = m.owner;
                creation.creatorActorNr = m.creator;
                creation.templateName = m.templateName;
                creation.position = m.position;
                creation.rotation = m.rotation;
                creation.group = m.group;
                creation.data = FromWire(m.data);
                creation.viewIds = m.viewIds;
                creation.timestamp = static_cast<double>(m.serverTimeMs) / 1000.0;
                c->Enqueue([c, creation = std::move(creation)] { c->HandleInstantiate(creation); });
            } else if constexpr (std::is_same_v<M, relay::Destroyed>) {
                c->Enqueue([c, viewId = m.viewId] { c->HandleDestroy(viewId); });
            } else if constexpr (std::is_same_v<M, relay::Stream>) {
                c->Enqueue([c, viewId = m.viewId, sender = m.sender, values = FromWire(m.values),
                            time = static_cast<double>(m.serverTimeMs) / 1000.0]() mutable {
                    c->HandleStream(sender, viewId, std::move(values), time);
                });
            } else if constexpr (std::is_same_v<M, relay::ChatLine>) {
                c->Enqueue([c, m] { c->HandleChatLine(m.channel, m.sender, m.text); });
            } else if constexpr (std::is_same_v<M, relay::StaffLoginResult>) {
                c->app().log().Write(LogLevel::Message,
                                     m.ok ? "Staff login accepted" : "Staff login refused");
            } else {
                c->app().log().Write(LogLevel::Warning,
                                     fmt::format("Unexpected message {} from the server",
                                                 relay::MessageTypeName(relay::TypeOf(m))));
            }
        },
        std::move(message));
}

// ---------------------------------------------------------------------------------------------------
// Requests

void RelayWireConnection::Send(const relay::Message& message, relay::Delivery delivery) {
    if (m_closed || m_lost || m_peer == relay::kNoPeer) {
        return;
    }
    Outgoing packet{relay::Encode(message), delivery};
    const std::lock_guard lock(m_mutex);
    m_outbox.push_back(std::move(packet));
}

void RelayWireConnection::SendSealed(const relay::Message& message) {
    if (!m_crypto.ready()) {
        return;
    }
    Send(m_crypto.SealMessage(message));
}

void RelayWireConnection::JoinLobby() {
    Send(relay::JoinLobby{});
}

void RelayWireConnection::LeaveLobby() {
    Send(relay::LeaveLobby{});
}

void RelayWireConnection::CreateRoom(const std::string& name, const RoomOptions& options,
                                     const RelayTable& playerProperties) {
    relay::CreateRoom message;
    message.name = name;
    message.options.maxPlayers = ClampByte(options.maxPlayers);
    message.options.isOpen = options.isOpen;
    message.options.isVisible = options.isVisible;
    message.options.cleanupCacheOnLeave = options.cleanupCacheOnLeave;
    message.options.publishUserId = options.publishUserId;
    message.options.properties = ToWire(options.customRoomProperties);
    message.options.lobbyProperties = options.customRoomPropertiesForLobby;
    message.options.password = options.password;
    message.playerProperties = ToWire(playerProperties);
    message.playerProperties.Erase(relay::kUserRoleKey);
    if (options.password.empty()) {
        Send(message);
    } else {
        SendSealed(message);
    }
}

void RelayWireConnection::JoinRoom(const std::string& name, const std::string& password,
                                   const RelayTable& playerProperties) {
    relay::JoinRoom message{name, password, ToWire(playerProperties)};
    message.playerProperties.Erase(relay::kUserRoleKey);
    if (password.empty()) {
        Send(message);
    } else {
        SendSealed(message);
    }
}

void RelayWireConnection::JoinRandomRoom(const RelayTable& expected, int maxPlayers,
                                         const RelayTable& playerProperties) {
    relay::JoinRandom message{ToWire(expected), ClampByte(maxPlayers), ToWire(playerProperties)};
    message.playerProperties.Erase(relay::kUserRoleKey);
    Send(message);
}

void RelayWireConnection::LeaveRoom() {
    Send(relay::LeaveRoom{});
}

void RelayWireConnection::SetNickName(const std::string& name) {
    m_identity.nickName = name;
}

void RelayWireConnection::SetPlayerProperties(int actorNumber, const RelayTable& changes) {
    relay::SetPlayerProperties message{actorNumber, ToWire(changes)};
    // The role tag is the server's to write, after a staff login it checked itself.
    message.properties.Erase(relay::kUserRoleKey);
    if (!message.properties.empty()) {
        Send(message);
    }
}

void RelayWireConnection::SetRoomProperties(const RelayTable& changes, std::optional<bool> open,
                                            std::optional<bool> visible) {
    Send(relay::SetRoomProperties{ToWire(changes), open, visible});
}

void RelayWireConnection::SetMasterClient(int actorNumber) {
    Send(relay::SetMaster{actorNumber});
}

void RelayWireConnection::RaiseEvent(std::uint8_t code, const RelayValue& content,
                                     const RaiseEventOptions& options, bool reliable) {
    relay::RaiseEvent message;
    message.code = code;
    message.content = ToWire(content);
    message.receivers = options.receivers == ReceiverGroup::All ? relay::ReceiverGroup::All
                        : options.receivers == ReceiverGroup::MasterClient
                            ? relay::ReceiverGroup::MasterClient
                            : relay::ReceiverGroup::Others;
    message.targetActors = options.targetActors;
    message.reliable = reliable;
    message.caching = options.caching == EventCaching::AddToRoomCache ? relay::EventCaching::AddToRoomCache
                                                                      : relay::EventCaching::DoNotCache;
    Send(message, reliable ? relay::Delivery::Reliable : relay::Delivery::UnreliableSequenced);
}

void RelayWireConnection::Rpc(int viewId, const std::string& method, std::optional<RpcTarget> target,
                              int targetActor, const std::vector<RelayValue>& args) {
    relay::SendRpc message;
    message.viewId = viewId;
    message.method = method;
    message.target = target ? ToWire(*target) : relay::RpcTarget::Player;
    message.targetActor = target ? 0 : targetActor;
    message.args = ToWire(args);
    Send(message);
}

void RelayWireConnection::Stream(int viewId, const std::vector<RelayValue>& values) {
    Send(relay::SendStream{viewId, ToWire(values)}, relay::Delivery::UnreliableFragment);
}

void RelayWireConnection::Instantiate(const RelayInstantiation& creation, bool cached) {
    relay::Instantiate message;
    message.templateName = creation.templateName;
    message.position = creation.position;
    message.rotation = creation.rotation;
    message.group = ClampByte(creation.group);
    message.data = ToWire(creation.data);
    message.viewIds = creation.viewIds;
    message.sceneObject = creation.ownerActorNr == 0;
    message.cached = cached;
    Send(message);
}

void RelayWireConnection::Destroy(int viewId) {
    Send(relay::Destroy{viewId});
}

void RelayWireConnection::ChatJoin(const std::string& channel) {
    Send(relay::ChatJoin{channel});
}

void RelayWireConnection::ChatLeave(const std::string& channel) {
    Send(relay::ChatLeave{channel});
}

void RelayWireConnection::ChatSend(const std::string& channel, const std::string& text) {
    Send(relay::ChatSend{channel, text});
}

void RelayWireConnection::StaffLogin(const std::string& user, const std::string& password) {
    SendSealed(relay::StaffLogin{user, password});
}

}  // namespace sky
