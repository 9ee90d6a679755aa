#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/server/RateLimit.h"
#include "platform/server/RoomRegistry.h"
#include "platform/server/RoomTicket.h"
#include "platform/server/ServerConfig.h"
#include "platform/server/StaffLoginPool.h"
#include "platform/wire/Messages.h"
#include "platform/wire/SessionCrypto.h"
#include "platform/wire/Transport.h"

namespace sky::server {

// What a test or an operator may see of one room (never its password).
struct RoomState {
    std::string name;
    std::int32_t master = 0;
    std::vector<std::int32_t> actors;  // in actor-number order
    wire::Table properties;
    bool isOpen = true;
    bool isVisible = true;
    bool isPrivate = false;
    std::size_t cacheSize = 0;
    std::size_t objectCount = 0;
};

// How a server takes part in a set of servers that share one room registry: the worker threads of a
// process, and with Redis the servers of other processes. Each server's lobby lists every room of
// the registry; a room request for a room that another server hosts (or, for a new room, that the
// placement gives to another worker) is answered with a Redirect and a ticket signed with `key`.
struct ClusterRole {
    std::shared_ptr<RoomRegistry> registry;
    std::string hostId;   // unique across the fleet
    std::string address;  // told to clients of other processes; empty: the host they reached the lobby at
    TicketKey key;
    std::uint32_t ticketLifetimeMs = 10000;
};

// The authoritative room server: handshake, lobby, rooms, properties, events, calls, instantiation,
// streams and chat. Logic over a Transport; it runs only when stepped, on one thread (staff passwords
// alone are checked on threads of their own, and their answers sent by a later step).
class RoomServer {
public:
    using Clock = std::function<std::int64_t()>;  // milliseconds, monotonic
    using LogSink = std::function<void(LogLevel, std::string_view)>;

    RoomServer(ServerConfig config, std::unique_ptr<wire::Transport> transport);
    ~RoomServer();
    RoomServer(const RoomServer&) = delete;
    RoomServer& operator=(const RoomServer&) = delete;

    // Handles what has arrived, then sends the step's stream updates and lobby pushes.
    void Step();
    // As Step, first waiting up to maxWaitMs for traffic.
    void Service(std::uint32_t maxWaitMs);
    // Tells every client the server is going away and disconnects it.
    void Shutdown();

    wire::Transport& transport() { return *m_transport; }
    const ServerConfig& config() const { return m_config; }
    std::uint16_t port() const { return m_transport->port(); }

    // The record of log lines (bounded); every line also goes to the sink when one is set.
    const Logger& log() const { return m_log; }
    void SetLogSink(LogSink sink) { m_sink = std::move(sink); }
    void SetClock(Clock clock) { m_clock = std::move(clock); }

    // Writes a line to the record and the sink.
    void Log(LogLevel level, const std::string& text);

    // Joins a set of servers sharing a registry (before the first step); without it the server is
    // alone and lists only its own rooms.
    void JoinCluster(ClusterRole role);
    // The wall clock tickets expire by (milliseconds since 1970); tests set it.
    void SetWallClock(Clock clock) { m_wallClock = std::move(clock); }
    // Runs before the server handles a member's message in its room and before the room's stream
    // updates go out. Whatever it (or the handling) throws ends that room alone: its players are told
    // and leave it, every other room goes on. For diagnostics and fault tests.
    using RoomProbe = std::function<void(const std::string& gameVersion, const std::string& room)>;
    void SetRoomProbe(RoomProbe probe) { m_probe = std::move(probe); }

    wire::Stats StatsFor(const std::string& gameVersion) const;
    std::optional<RoomState> FindRoom(const std::string& gameVersion, const std::string& name) const;
    std::size_t clientCount() const { return m_clients.size(); }
    // Peers refused or told to go whose disconnect has not completed yet.
    std::size_t pendingFarewells() const { return m_farewells.size(); }
    std::uint64_t messagesIn() const { return m_messagesIn; }
    // Staff logins being checked (off this thread) whose answer has not been sent yet.
    std::size_t pendingLogins() const;
    std::uint64_t messagesOut() const { return m_messagesOut; }

private:
    struct Client;
    struct Room;
    struct ViewOrder;
    struct Scope;
    struct CacheEntry;
    struct ViewObject;
    struct WarningWindow;

    void OnConnect(wire::PeerId peer);
    void OnDisconnect(wire::PeerId peer);
    void OnReceive(wire::PeerId peer, const std::vector<std::uint8_t>& bytes);
    // Decodes and dispatches one message of a peer within its limits.
    void Handle(Client& c, const std::vector<std::uint8_t>& bytes);
    void OnOversized(wire::PeerId peer);
    void Dispatch(Client& client, wire::Message&& message, bool sealed);
    void Route(Client& c, wire::Message&& message, wire::MessageType type, bool sealed);

    void OnHello(Client& c, const wire::Hello& m);
    void OnSealed(Client& c, const wire::Sealed& m);
    void OnStaffLogin(Client& c, const wire::StaffLogin& m);
    void FinishStaffLogins();
    void FinishStaffLogin(Client& c, const StaffLoginPool::Result& result);
    void OnJoinLobby(Client& c);
    void OnLeaveLobby(Client& c);
    void OnCreateRoom(Client& c, wire::CreateRoom& m, bool sealed);
    void OnJoinRoom(Client& c, wire::JoinRoom& m, bool sealed);
    void OnJoinRandom(Client& c, wire::JoinRandom& m);
    void OnLeaveRoom(Client& c);
    void OnSetMaster(Client& c, const wire::SetMaster& m);
    void OnSetPlayerProperties(Client& c, const wire::SetPlayerProperties& m);
    void OnSetRoomProperties(Client& c, const wire::SetRoomProperties& m);
    void OnRaiseEvent(Client& c, wire::RaiseEvent& m);
    void OnSendRpc(Client& c, wire::SendRpc& m);
    void OnInstantiate(Client& c, wire::Instantiate& m);
    void OnDestroy(Client& c, const wire::Destroy& m);
    void OnSendStream(Client& c, wire::SendStream& m);
    void OnRedeem(Client& c, const wire::Redeem& m);
    // Whether a room request may go on here: a ticket redeemed for it is used up (`ticketed` says
    // so), a refused one fails the request.
    bool TakeTicket(Client& c, wire::MessageType op, std::string& room, bool& ticketed);
    void SendRedirect(Client& c, wire::MessageType op, const HostRooms& host, const std::string& room);
    // The server of this process a new room of that name goes to.
    const HostRooms* PlacementOf(const std::string& version, const std::string& name) const;
    // The worker of this process with the fewest players and rooms of the version.
    const HostRooms* QuietestWorker(const std::string& version) const;
    // A room of another server (nullptr: none known).
    const HostRooms* HostOf(const std::string& version, const std::string& name) const;
    // A room of another server a random join may take, and its server (nullptr: none).
    std::pair<const HostRooms*, std::string> RandomCandidate(const std::string& version,
                                                             const wire::JoinRandom& m) const;
    void PublishHost();
    void RefreshSnapshot();
    void FlushClusterLobbies();
    std::vector<wire::RoomInfo> ListedRooms(const std::string& version) const;
    // Ends the room after a fault: its players are told why and leave it.
    void FailRoom(const std::string& version, const std::string& name, const std::string& why);
    void OnChatJoin(Client& c, const wire::ChatJoin& m);
    void OnChatLeave(Client& c, const wire::ChatLeave& m);
    void OnChatSend(Client& c, const wire::ChatSend& m);

    void JoinPlayer(Client& c, Room& room, wire::Table playerProperties, bool created);
    void RemovePlayer(Client& c, bool notifyLeaver);
    void DestroyObject(Room& room, std::int32_t root, std::int32_t sender, wire::PeerId skip);
    void ChangeMaster(Room& room, std::int32_t actor);
    void EndRoom(Scope& scope, std::string name);  // by value: the room holding it goes
    // The order of a view's traffic (see ViewOrder); null for an id in no member's block.
    ViewOrder* OrderOf(Room& room, std::int32_t viewId);
    std::int32_t EffectiveOwner(const Room& room, std::int32_t viewId) const;
    bool AddToCache(Room& room, CacheEntry entry, Client& c, wire::MessageType op);
    void RecountCache(Room& room);

    void Send(wire::PeerId peer, const wire::Message& message,
              wire::Delivery delivery = wire::Delivery::Reliable);
    void SendBytes(wire::PeerId peer, const wire::Bytes& bytes, wire::Delivery delivery);
    void SendShared(wire::PeerId peer, const std::shared_ptr<const wire::Bytes>& bytes,
                    wire::Delivery delivery);
    // Whether a message of `size` may still be queued for the peer: past the output bound an
    // unreliable one is dropped, and for a reliable one the peer is sent away (false).
    bool Admit(wire::PeerId peer, std::size_t size, wire::Delivery delivery);
    // Refuses the peer with "too much traffic" at the end of the step; nothing more is read or sent.
    void SendAway(Client& c, const std::string& text);
    void SendAwayLeavers();
    // A warning about the peer's request: logged within the per-cause budget (the format is the
    // cause), and one refusal of the peer's allowance.
    template <class... Args>
    void Warn(Client& c, std::string_view format, Args&&... args);
    void LogLimited(Client& c, std::string_view cause, const std::function<std::string()>& text);
    void Strike(Client& c);
    // Sends to the peers gathered in m_fanout, then empties it.
    void SendFanout(const wire::Bytes& bytes, wire::Delivery delivery,
                    std::uint8_t channel = wire::kRoomChannel);
    void Fail(Client& c, wire::MessageType op, wire::ErrorCode code, const std::string& text);
    void Refuse(wire::PeerId peer, wire::RefusalCause cause, const std::string& text);
    std::string Who(const Client& c) const;

    void FlushStreams();
    // The room's record file, when the server records: opened as the room is made, fed with every
    // message it relays, flushed once a step, closed with the room.
    void StartRecording(Room& room);
    void Record(Room& room, const wire::Bytes& bytes);
    void FlushRecords();
    void FlushLobbies();
    void DropSilentPeers();
    void MarkRoomChanged(Room& room);
    wire::RoomInfo InfoOf(const Room& room) const;
    // A room list as messages that each fit the codec's bounds, in order.
    std::vector<wire::Bytes> RoomListPages(std::vector<wire::RoomInfo> rooms, bool full) const;
    Scope& ScopeOf(const std::string& version);
    Client* FindClient(wire::PeerId peer);
    Room* RoomOf(Client& c);
    std::int64_t Now() const { return m_clock(); }

    ServerConfig m_config;
    std::unique_ptr<wire::Transport> m_transport;
    std::unique_ptr<StaffLoginPool> m_logins;
    Logger m_log;
    LogSink m_sink;
    Clock m_clock;
    std::unordered_map<wire::PeerId, std::unique_ptr<Client>> m_clients;
    std::map<std::string, std::unique_ptr<Scope>> m_scopes;  // by game version
    std::vector<wire::TransportEvent> m_events;
    std::set<wire::PeerId> m_farewells;
    std::vector<wire::PeerId> m_fanout;
    std::set<wire::PeerId> m_unwelcomed;                          // connected, no Hello yet
    std::vector<std::pair<wire::PeerId, std::string>> m_leavers;  // sent away, refused at the step's end
    RateLimit m_warningBudget{100, 1000};                         // warning lines a second, server-wide
    std::uint64_t m_warningsUnlogged = 0;
    std::int64_t m_loginWindowStart = 0;
    std::uint32_t m_loginChecks = 0;
    std::uint64_t m_order = 0;
    std::uint64_t m_nextRoom = 1;
    std::uint64_t m_messagesIn = 0;
    std::uint64_t m_messagesOut = 0;
    std::int64_t m_lastStreamFlush = std::numeric_limits<std::int64_t>::min() / 2;
    RoomProbe m_probe;
    Clock m_wallClock;
    std::optional<ClusterRole> m_cluster;
    std::shared_ptr<const HostList> m_snapshot;
    std::uint64_t m_snapshotGeneration = 0;
    std::uint64_t m_listedGeneration = 0;
    std::int64_t m_lastLobbyPush = std::numeric_limits<std::int64_t>::min() / 2;
    // What the lobby of each game version was last sent, to push only the changes of the registry.
    std::map<std::string, std::map<std::string, wire::RoomInfo>> m_listed;
    std::map<std::string, wire::Stats> m_listedStats;
    std::map<std::array<std::uint8_t, 16>, std::int64_t> m_usedTickets;  // nonce -> expiry
    std::string m_roomPrefix;  // the names this server gives rooms created without one
};

}  // namespace sky::server
