#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/relay/Messages.h"
#include "platform/relay/SessionCrypto.h"
#include "platform/relay/Transport.h"
#include "platform/server/ServerConfig.h"

namespace sky::server {

// What a test or an operator may see of one room (never its password).
struct RoomState {
    std::string name;
    std::int32_t master = 0;
    std::vector<std::int32_t> actors;  // in actor-number order
    relay::Table properties;
    bool isOpen = true;
    bool isVisible = true;
    bool isPrivate = false;
    std::size_t cacheSize = 0;
    std::size_t objectCount = 0;
};

// The authoritative room server: handshake, lobby, rooms, properties, events, calls, instantiation,
// streams and chat. Pure logic over a Transport; it runs only when stepped, on one thread.
class RoomServer {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic
    using LogSink = std::function<void(LogLevel, std::string_view)>;

    RoomServer(ServerConfig config, std::unique_ptr<relay::Transport> transport);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Handles what has arrived, then sends the step's stream updates and lobby pushes.
    void Step();
    // As Step, first waiting up to maxWaitMs for traffic.
    void Service(std::uint32_t maxWaitMs);
    // Tells every client the server is going away and disconnects it.
    void Shutdown();

    relay::Transport& transport() { return *m_transport; }
    const ServerConfig& config() const { return m_config; }
    std::uint16_t port() const { return m_transport->port(); }

    // The record of log lines (bounded); every line also goes to the sink when one is set.
    const Logger& log() const { return m_log; }
    void SetLogSink(LogSink sink) { m_sink = std::move(sink); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Writes a line to the record and the sink.
    void Log(LogLevel level, const std::string& text);

    relay::Stats StatsFor(const std::string& gameVersion) const;
    std::optional<RoomState> FindRoom(const std::string& gameVersion, const std::string& name) const;
    std::size_t clientCount() const { return m_clients.size(); }
    // Peers refused or told to go whose disconnect has not completed yet.
    std::size_t pendingFarewells() const { return m_farewells.size(); }
    std::uint64_t messagesIn() const { return m_messagesIn; }
    std::uint64_t messagesOut() const { return m_messagesOut; }

private:
    struct Client;
    struct Room;
    struct Scope;
    struct CacheEntry;
    struct ViewObject;

    void OnConnect(relay::PeerId peer);
    void OnDisconnect(relay::PeerId peer);
    void OnReceive(relay::PeerId peer, const std::vector<std::uint8_t>& bytes);
    void Dispatch(Client& client, relay::Message&& message, bool sealed);

    void OnHello(Client& c, const relay::Hello& m);
    void OnSealed(Client& c, const relay::Sealed& m);
    void OnStaffLogin(Client& c, const relay::StaffLogin& m);
    void OnJoinLobby(Client& c);
    void OnLeaveLobby(Client& c);
    void OnCreateRoom(Client& c, relay::CreateRoom& m, bool sealed);
    void OnJoinRoom(Client& c, relay::JoinRoom& m, bool sealed);
    void OnJoinRandom(Client& c, relay::JoinRandom& m);
    void OnLeaveRoom(Client& c);
    void OnSetMaster(Client& c, const relay::SetMaster& m);
    void OnSetPlayerProperties(Client& c, const relay::SetPlayerProperties& m);
    void OnSetRoomProperties(Client& c, const relay::SetRoomProperties& m);
    void OnRaiseEvent(Client& c, relay::RaiseEvent& m);
    void OnSendRpc(Client& c, relay::SendRpc& m);
    void OnInstantiate(Client& c, relay::Instantiate& m);
    void OnDestroy(Client& c, const relay::Destroy& m);
    void OnSendStream(Client& c, relay::SendStream& m);
    void OnChatJoin(Client& c, const relay::ChatJoin& m);
    void OnChatLeave(Client& c, const relay::ChatLeave& m);
    void OnChatSend(Client& c, const relay::ChatSend& m);

    void JoinPlayer(Client& c, Room& room, relay::Table playerProperties, bool created);
    void RemovePlayer(Client& c, bool notifyLeaver);
    void DestroyObject(Room& room, std::int32_t root, std::int32_t sender, relay::PeerId skip);
    void ChangeMaster(Room& room, std::int32_t actor);
    void EndRoom(Scope& scope, std::string name);  // by value: the room holding it goes
    std::int32_t EffectiveOwner(const Room& room, std::int32_t viewId) const;
    bool AddToCache(Room& room, CacheEntry entry, Client& c, relay::MessageType op);

    void Send(relay::PeerId peer, const relay::Message& message, relay::Delivery delivery = relay::Delivery::Reliable);
    void SendBytes(relay::PeerId peer, const relay::Bytes& bytes, relay::Delivery delivery);
    // Sends to the peers gathered in m_fanout, then empties it.
    void SendFanout(const relay::Bytes& bytes, relay::Delivery delivery);
    void Fail(Client& c, relay::MessageType op, relay::ErrorCode code, const std::string& text);
    void Refuse(relay::PeerId peer, relay::RefusalCause cause, const std::string& text);
    std::string Who(const Client& c) const;

    void FlushStreams();
    void FlushLobbies();
    void DropSilentPeers();
    void MarkRoomChanged(Room& room);
    relay::RoomInfo InfoOf(const Room& room) const;
    Scope& ScopeOf(const std::string& version);
    Client* FindClient(relay::PeerId peer);
    Room* RoomOf(Client& c);
    std::int64_t Now() const { return m_clock(); }

    ServerConfig m_config;
    std::unique_ptr<relay::Transport> m_transport;
    Logger m_log;
    LogSink m_sink;
    Clock m_clock;
    std::unordered_map<relay::PeerId, std::unique_ptr<Client>> m_clients;
    std::map<std::string, std::unique_ptr<Scope>> m_scopes;  // by game version
    std::vector<relay::TransportEvent> m_events;
    std::set<relay::PeerId> m_farewells;
    std::vector<relay::PeerId> m_fanout;
    std::set<relay::PeerId> m_unwelcomed;  // connected, no Hello yet
    std::int64_t m_loginWindowStart = 0;
    std::uint32_t m_loginChecks = 0;
    std::uint64_t m_order = 0;
    std::uint64_t m_nextRoom = 1;
    std::uint64_t m_messagesIn = 0;
    std::uint64_t m_messagesOut = 0;
};

}  // namespace sky::server
