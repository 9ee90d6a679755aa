#include "platform/relay/RelayWireConnection.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/relay/RelayConnection.h"

namespace sky {

namespace {

DisconnectCause ToClientCause(wire::RefusalCause refusal) {
    switch (refusal) {
        case wire::RefusalCause::ProtocolVersion:
            return DisconnectCause::ProtocolMismatch;
        case wire::RefusalCause::AppId:
            return DisconnectCause::InvalidAuthentication;
        case wire::RefusalCause::GameVersion:
            return DisconnectCause::InvalidGameVersion;
        case wire::RefusalCause::ServerFull:
            return DisconnectCause::MaxCcuReached;
        default:
            return DisconnectCause::DisconnectByServerLogic;
    }
}

double Seconds(std::int64_t milliseconds) {
    return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Connection

RelayWireConnection::RelayWireConnection(std::unique_ptr<wire::Transport> transport, std::string host,
                                         std::uint16_t port, Mode mode)
    : m_transport(std::move(transport)), m_host(std::move(host)), m_port(port), m_mode(mode) {}

RelayWireConnection::~RelayWireConnection() {
    Close();
}

void RelayWireConnection::Open(RelayInbox& /*inbox*/, const Identity& identity) {
    m_identity = identity;
    m_peer = m_transport->Connect(m_host, m_port);
    if (m_mode == Mode::Threaded && m_peer != wire::kNoPeer) {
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
    if (m_peer != wire::kNoPeer && !m_lost) {
        m_transport->Disconnect(m_peer, 0);
        m_transport->Flush();
        // One last service lets the disconnect leave; the events are of no interest any more.
        std::vector<wire::TransportEvent> ignored;
        m_transport->Service(ignored, 0);
        m_peer = wire::kNoPeer;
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
        m_transport->Send(m_peer, packet.channel, packet.bytes, packet.delivery);
    }
    if (!outgoing.empty()) {
        m_transport->Flush();
    }
    std::vector<wire::TransportEvent> events;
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

double RelayWireConnection::NowSeconds(const RelayInbox& inbox) const {
    return static_cast<double>(inbox.app().clock().realtimeSinceStartup());
}

void RelayWireConnection::Poll(RelayInbox& client) {
    if (m_closed) {
        return;
    }
    if (m_mode == Mode::Stepped) {
        Pump(0);
    }
    std::vector<wire::TransportEvent> events;
    {
        const std::lock_guard lock(m_mutex);
        events.swap(m_received);
    }
    for (const wire::TransportEvent& event : events) {
        Handle(client, event);
        if (m_closed) {
            return;
        }
    }
    if (m_welcomed && NowSeconds(client) >= m_nextPing) {
        m_nextPing = NowSeconds(client) + pingInterval;
        Send(wire::Ping{static_cast<std::int64_t>(NowSeconds(client) * 1000.0)});
    }
}

void RelayWireConnection::Handle(RelayInbox& client, const wire::TransportEvent& event) {
    switch (event.type) {
        case wire::TransportEvent::Type::Connect: {
            wire::Hello hello;
            hello.appId = m_identity.applicationId;
            hello.gameVersion = m_identity.gameVersion;
            hello.nickname = m_identity.nickName;
            hello.userId = m_identity.userId;
            hello.publicKey = m_crypto.publicKey();
            Send(hello);
            return;
        }
        case wire::TransportEvent::Type::Disconnect: {
            DisconnectCause cause = DisconnectCause::DisconnectByServerLogic;
            if (m_refusal != wire::RefusalCause::None) {
                cause = ToClientCause(m_refusal);
            } else if (event.cause == wire::DisconnectCause::Timeout) {
                cause = DisconnectCause::ServerTimeout;
            } else if (event.cause == wire::DisconnectCause::ConnectFailed) {
                cause = DisconnectCause::ExceptionOnConnect;
            } else if (event.cause == wire::DisconnectCause::Local) {
                cause = DisconnectCause::DisconnectByClientLogic;
            }
            m_lost = true;
            client.Enqueue([&client, cause] { client.HandleDisconnected(cause); });
            return;
        }
        case wire::TransportEvent::Type::Receive:
            break;
    }
    try {
        HandleMessage(client, wire::Decode(event.data));
    } catch (const std::exception& e) {
        client.app().log().Write(LogLevel::Error,
                                 fmt::format("Dropped a message from the server: {}", e.what()));
        if (wire::PeekTypeCode(event.data) == static_cast<std::uint64_t>(wire::MessageType::RoomJoined)) {
            // The server has the player in a room this client cannot read: leave it, and say so as the
            // join's failure, rather than wait for a join that never completes.
            Send(wire::LeaveRoom{});
            const wire::MessageType operation = m_lastJoin.load();
            client.Enqueue([&client, operation, why = std::string(e.what())] {
                client.HandleOperationFailed(operation, ErrorCode::InvalidRequest,
                                             fmt::format("The room could not be joined: {}", why));
            });
        }
    }
}

void RelayWireConnection::HandleMessage(RelayInbox& inbox, wire::Message message) {
    RelayInbox* c = &inbox;
    std::visit(
        [this, c](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, wire::Welcome>) {
                if (!m_crypto.Derive(m.publicKey)) {
                    c->app().log().Write(LogLevel::Error, "The server's session key is unusable");
                }
                m_welcomed = true;
                c->Enqueue([c, userId = std::move(m.userId), serverTime = Seconds(m.serverTimeMs),
                            rtt = static_cast<int>(m_roundTripMs.load())] {
                    c->HandleTime(serverTime, rtt);
                    c->HandleConnected(userId);
                });
            } else if constexpr (std::is_same_v<M, wire::Refused>) {
                m_refusal = m.cause;
                c->app().log().Write(LogLevel::Warning,
                                     fmt::format("The server refused the connection: {} ({})",
                                                 wire::RefusalCauseName(m.cause), m.text));
            } else if constexpr (std::is_same_v<M, wire::Pong>) {
                const double now = NowSeconds(*c) * 1000.0;
                const int rtt = static_cast<int>(std::max(0.0, now - static_cast<double>(m.clientTimeMs)));
                c->Enqueue(
                    [c, serverTime = Seconds(m.serverTimeMs), rtt] { c->HandleTime(serverTime, rtt); });
            } else if constexpr (std::is_same_v<M, wire::LobbyJoined>) {
                c->Enqueue([c] { c->HandleJoinedLobby(); });
            } else if constexpr (std::is_same_v<M, wire::RoomList>) {
                c->Enqueue(
                    [c, m = std::move(m)]() mutable { c->HandleRoomList(std::move(m.rooms), m.full); });
            } else if constexpr (std::is_same_v<M, wire::Stats>) {
                c->Enqueue([c, m] {
                    c->HandleCounts(m.rooms, m.playersOnline, m.playersInRooms, m.playersInLobby);
                });
            } else if constexpr (std::is_same_v<M, wire::RoomJoined>) {
                m_localActor = m.actor;
                c->Enqueue([c, m = std::move(m)] { c->HandleJoinedRoom(m); });
            } else if constexpr (std::is_same_v<M, wire::OperationFailed>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleOperationFailed(m.operation, m.code, m.text); });
            } else if constexpr (std::is_same_v<M, wire::RoomLeft>) {
                m_localActor = 0;
                c->Enqueue([c] { c->HandleLeftRoom(); });
            } else if constexpr (std::is_same_v<M, wire::PlayerJoined>) {
                c->Enqueue([c, m = std::move(m)] { c->HandlePlayerEntered(m.player); });
            } else if constexpr (std::is_same_v<M, wire::PlayerLeft>) {
                c->Enqueue([c, actor = m.actor] { c->HandlePlayerLeft(actor); });
            } else if constexpr (std::is_same_v<M, wire::MasterChanged>) {
                c->Enqueue([c, actor = m.actor] { c->HandleMasterClientSwitched(actor); });
            } else if constexpr (std::is_same_v<M, wire::PlayerPropertiesChanged>) {
                c->Enqueue([c, m = std::move(m)] { c->HandlePlayerProperties(m.actor, m.properties); });
            } else if constexpr (std::is_same_v<M, wire::RoomPropertiesChanged>) {
                c->Enqueue([c, m = std::move(m)] {
                    c->HandleRoomProperties(m.sender, m.properties, m.isOpen, m.isVisible);
                });
            } else if constexpr (std::is_same_v<M, wire::CustomEvent>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleEvent(m.sender, m.code, m.content); });
            } else if constexpr (std::is_same_v<M, wire::Rpc>) {
                c->Enqueue([c, m = std::move(m)] {
                    c->HandleRpc(m.sender, m.viewId, m.sequence, m.method, m.args, Seconds(m.serverTimeMs));
                });
            } else if constexpr (std::is_same_v<M, wire::Instantiated>) {
                RelayInstantiation creation{
                    m.owner,  std::move(m.templateName), m.position,           m.rotation,
                    m.group,  std::move(m.data),         std::move(m.viewIds), Seconds(m.serverTimeMs),
                    m.creator};
                c->Enqueue([c, creation = std::move(creation)]() mutable {
                    c->HandleInstantiate(std::move(creation));
                });
            } else if constexpr (std::is_same_v<M, wire::Destroyed>) {
                c->Enqueue([c, viewId = m.viewId] { c->HandleDestroy(viewId); });
            } else if constexpr (std::is_same_v<M, wire::Stream>) {
                c->Enqueue([c, m = std::move(m)]() mutable {
                    c->HandleStream(m.sender, m.viewId, m.sequence, std::move(m.values),
                                    Seconds(m.serverTimeMs));
                });
            } else if constexpr (std::is_same_v<M, wire::ChatLine>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleChatLine(m.channel, m.sender, m.text); });
            } else if constexpr (std::is_same_v<M, wire::StaffLoginResult>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleStaffLogin(m.ok, m.role); });
            } else {
                c->app().log().Write(LogLevel::Warning, fmt::format("Unexpected message {} from the server",
                                                                    wire::MessageTypeName(wire::TypeOf(m))));
            }
        },
        std::move(message));
}

// ---------------------------------------------------------------------------------------------------
// Requests

void RelayWireConnection::Send(const wire::Message& message, wire::Delivery delivery, std::uint8_t channel) {
    if (m_closed || m_lost || m_peer == wire::kNoPeer) {
        return;
    }
    Outgoing packet{wire::Encode(message), delivery, channel};
    const std::lock_guard lock(m_mutex);
    m_outbox.push_back(std::move(packet));
}

void RelayWireConnection::SendSealed(const wire::Message& message) {
    if (!m_crypto.ready()) {
        return;
    }
    Send(m_crypto.SealMessage(message));
}

void RelayWireConnection::JoinLobby() {
    Send(wire::JoinLobby{});
}

void RelayWireConnection::LeaveLobby() {
    Send(wire::LeaveLobby{});
}

void RelayWireConnection::CreateRoom(const std::string& name, const RoomOptions& options,
                                     const Table& playerProperties) {
    m_lastJoin = wire::MessageType::CreateRoom;
    wire::CreateRoom message{name, options, playerProperties};
    message.playerProperties.Erase(wire::kUserRoleKey);
    if (options.password.empty()) {
        Send(message);
    } else {
        SendSealed(message);
    }
}

void RelayWireConnection::JoinRoom(const std::string& name, const std::string& password,
                                   const Table& playerProperties) {
    m_lastJoin = wire::MessageType::JoinRoom;
    wire::JoinRoom message{name, password, playerProperties};
    message.playerProperties.Erase(wire::kUserRoleKey);
    if (password.empty()) {
        Send(message);
    } else {
        SendSealed(message);
    }
}

void RelayWireConnection::JoinRandomRoom(const Table& expected, int maxPlayers,
                                         const Table& playerProperties) {
    m_lastJoin = wire::MessageType::JoinRandom;
    wire::JoinRandom message{expected, wire::ClampToByte(maxPlayers), playerProperties};
    message.playerProperties.Erase(wire::kUserRoleKey);
    Send(message);
}

void RelayWireConnection::LeaveRoom() {
    Send(wire::LeaveRoom{});
}

void RelayWireConnection::SetNickName(const std::string& name) {
    m_identity.nickName = name;
}

void RelayWireConnection::SetPlayerProperties(int actorNumber, const Table& changes) {
    wire::SetPlayerProperties message{actorNumber, changes};
    // The role tag is the server's to write, after a staff login it checked itself.
    message.properties.Erase(wire::kUserRoleKey);
    if (!message.properties.empty()) {
        Send(message);
    }
}

void RelayWireConnection::SetRoomProperties(const Table& changes, std::optional<bool> open,
                                            std::optional<bool> visible) {
    Send(wire::SetRoomProperties{changes, open, visible});
}

void RelayWireConnection::SetMasterClient(int actorNumber) {
    Send(wire::SetMaster{actorNumber});
}

void RelayWireConnection::RaiseEvent(std::uint8_t code, const Value& content,
                                     const RaiseEventOptions& options, bool reliable) {
    const wire::RaiseEvent message{code,     content,        options.receivers, options.targetActors,
                                   reliable, options.caching};
    Send(message, reliable ? wire::Delivery::Reliable : wire::Delivery::UnreliableSequenced);
}

void RelayWireConnection::Rpc(int viewId, const std::string& method, RpcTarget target, int targetActor,
                              std::uint32_t afterStream, const ValueList& args) {
    Send(wire::SendRpc{viewId, method, target, target == RpcTarget::Player ? targetActor : 0, args,
                       afterStream});
}

void RelayWireConnection::Stream(int viewId, std::uint32_t sequence, const ValueList& values,
                                 const std::vector<std::int32_t>& where) {
    Send(wire::SendStream{viewId, values, sequence, where}, wire::Delivery::Unsequenced,
         wire::kStreamChannel);
}

void RelayWireConnection::Instantiate(const RelayInstantiation& creation, bool cached) {
    wire::Instantiate message;
    message.templateName = creation.templateName;
    message.position = creation.position;
    message.rotation = creation.rotation;
    message.group = wire::ClampToByte(creation.group);
    message.data = creation.data;
    message.viewIds = creation.viewIds;
    message.sceneObject = creation.ownerActorNr == 0;
    message.cached = cached;
    Send(message);
}

void RelayWireConnection::Destroy(int viewId) {
    Send(wire::Destroy{viewId});
}

void RelayWireConnection::ChatJoin(const std::string& channel) {
    Send(wire::ChatJoin{channel});
}

void RelayWireConnection::ChatLeave(const std::string& channel) {
    Send(wire::ChatLeave{channel});
}

void RelayWireConnection::ChatSend(const std::string& channel, const std::string& text) {
    Send(wire::ChatSend{channel, text});
}

void RelayWireConnection::StaffLogin(const std::string& user, const std::string& password) {
    SendSealed(wire::StaffLogin{user, password});
}

}  // namespace sky
