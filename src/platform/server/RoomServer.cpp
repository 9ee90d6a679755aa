/*
 * Runs a relay server for lobbies, rooms and chat, one step at a time on the caller's thread.
 * Service takes the transport's events; a message passes the rate checks in OnReceive, is decoded
 * in Handle, checked in Dispatch and handed by Route to its handler. Handlers change the client's
 * Scope and Room and send through Admit, which bounds a peer's queued output. Peers to be dropped
 * for traffic are collected and removed between phases, because removal frees the Client and may
 * end its room. Streams, lobby lists and recordings are flushed at the end of the step, and in a
 * cluster the host's state is published there too.
 */
#include "platform/server/RoomServer.h"
#include "platform/server/RateLimit.h"
#include "platform/server/StaffLoginPool.h"
#include "platform/wire/RecordFile.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <filesystem>

#include <fmt/format.h>
#include <sodium.h>

namespace sky::server {

using namespace sky::wire;

namespace {

// Messages a peer may send while its staff login is checked (their answers wait for the login's).
constexpr std::size_t kMaxHeldMessages = 256;

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool SameSecret(const std::string& a, const std::string& b) {
    // Constant time over the stored secret's length.
    if (a.size() != b.size()) {
        return false;
    }
    return a.empty() || sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

// A new client message has to be added here and to the chain in Route. Without this entry Dispatch
// refuses it; without the branch there it is accepted and nothing happens.
bool IsClientMessage(MessageType t) {
    switch (t) {
        case MessageType::Hello:
        case MessageType::Ping:
        case MessageType::Sealed:
        case MessageType::StaffLogin:
        case MessageType::JoinLobby:
        case MessageType::LeaveLobby:
        case MessageType::GetStats:
        case MessageType::CreateRoom:
        case MessageType::JoinRoom:
        case MessageType::JoinRandom:
        case MessageType::LeaveRoom:
        case MessageType::SetMaster:
        case MessageType::SetPlayerProperties:
        case MessageType::SetRoomProperties:
        case MessageType::RaiseEvent:
        case MessageType::SendRpc:
        case MessageType::Instantiate:
        case MessageType::Destroy:
        case MessageType::SendStream:
        case MessageType::ChatJoin:
        case MessageType::ChatLeave:
        case MessageType::ChatSend:
        case MessageType::Redeem:
            return true;
        default:
            return false;
    }
}

// A table's size as encoded: what the bounds on properties count.
std::size_t EncodedSize(const Table& table) {
    return EncodeValue(Value(table)).size();
}

// Counts 4 bytes beside each name, so a long list of empty names still has a size: {"a", "bb"}
// counts 5 + 6 = 11.
std::size_t NamesSize(const StringArray& names) {
    std::size_t n = 0;
    for (const auto& name : names) {
        n += name.size() + 4;
    }
    return n;
}

// About what a record adds to a message, for splitting lists into messages that fit.
std::size_t EstimatedSize(const RoomInfo& info) {
    return info.name.size() + EncodedSize(info.properties) + 24;
}

std::size_t EstimatedSize(const PlayerInfo& info) {
    return info.nickname.size() + info.userId.size() + EncodedSize(info.properties) + 24;
}

// The published subset of a room's properties.
Table LobbySubset(const Table& properties, const StringArray& keys) {
    // Keys without a property are skipped, so a room may name a lobby property before it sets it.
    Table out;
    for (const auto& key : keys) {
        if (const Value* v = properties.Find(key)) {
            out.Set(key, *v);
        }
    }
    return out;
}

std::int64_t WallMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// FNV-1a: the same placement in every worker and every build.
std::uint64_t PlacementHash(const std::string& version, const std::string& name) {
    // The start value and multiplier are those of 64-bit FNV-1a. The 0xff mixed in after each
    // string marks its end, so version "1" with name "2a" does not hash the same bytes as "12"
    // with "a".
    std::uint64_t h = 14695981039346656037ull;
    auto mix = [&h](const std::string& s) {
        for (const char ch : s) {
            h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
        }
        h = (h ^ 0xffu) * 1099511628211ull;
    };
    mix(version);
    mix(name);
    return h;
}

bool IsRoomRequest(MessageType t) {
    return t == MessageType::CreateRoom || t == MessageType::JoinRoom || t == MessageType::JoinRandom;
}

// Client text goes into log lines through here: bytes below 0x20 become '?', so a name cannot
// start a line of its own, and 70 bytes come out as the first 64 followed by "...".
std::string Printable(const std::string& s, std::size_t max = 64) {
    std::string out;
    for (const char ch : s.substr(0, max)) {
        out.push_back(static_cast<unsigned char>(ch) < 0x20 ? '?' : ch);
    }
    return s.size() > max ? out + "..." : out;
}

}  // namespace

// The warnings logged about one peer for one cause in the current 10 s.
struct RoomServer::WarningWindow {
    std::int64_t start = 0;
    std::uint32_t logged = 0;
    std::uint32_t suppressed = 0;
};

// One message kept for those who join later. JoinPlayer replays the entries in deque order;
// sender, kind, viewId and code are what the removals select by, since the encoded bytes are not
// looked into again.
struct RoomServer::CacheEntry {
    enum class Kind { Instantiation, Call, Event };
    Kind kind = Kind::Call;
    std::uint64_t order = 0;
    std::int32_t sender = 0;
    std::int32_t viewId = 0;  // Instantiation: the root view; Call: the view called
    std::uint8_t code = 0;    // Event
    // The message as members receive it: one buffer, however many joiners it is sent to.
    std::shared_ptr<const Bytes> bytes;
};

// A cached instantiation with the view ids it brought. The first id is the root; naming any of the
// ids in a Destroy removes the whole object.
struct RoomServer::ViewObject {
    std::int32_t root = 0;
    IntArray viewIds;
    std::int32_t owner = 0;  // 0: a scene object
};

// The order of one view's traffic: the room's relay number for its calls and stream updates
// (Stream::sequence), and the streaming owner's last update that was relayed or that one of its calls
// came after (SendStream::sequence, SendRpc::afterStream): an update numbered at or below it is stale.
struct RoomServer::ViewOrder {
    std::uint32_t relayed = 0;
    std::int32_t streamer = 0;
    std::uint32_t ownerStream = 0;

    // Sequence numbers belong to the actor that streams, so a new streamer starts again from 0.
    // Otherwise, with the old owner at 500, the new owner's updates 1 to 500 would be taken for
    // stale ones.
    void From(std::int32_t actor) {
        if (streamer != actor) {
            streamer = actor;
            ownerStream = 0;
        }
    }
};

// Invariants kept across handlers: cacheBytes is the sum of the cached messages' sizes, objects
// and viewToRoot are changed together, and a room without players is ended at once by
// RemovePlayer.
struct RoomServer::Room {
    std::string name;
    std::string version;
    RoomOptions options;  // holds the password; never sent
    std::int32_t master = 0;
    // Counts up for the room's whole life, so a number is not reused after its player leaves; view
    // id blocks and cached messages refer to it.
    std::int32_t nextActor = 1;
    std::map<std::int32_t, PeerId> players;  // actor -> peer, in actor order
    Table properties;
    std::deque<CacheEntry> cache;
    std::size_t cacheBytes = 0;
    std::map<std::int32_t, ViewObject> objects;  // cached instantiations by root view
    std::unordered_map<std::int32_t, std::int32_t> viewToRoot;
    std::map<std::int32_t, std::pair<std::int32_t, Bytes>> pendingStreams;  // view -> (sender, Stream bytes)
    // Only for ids a member or the scene can own, so no peer can grow it with made-up views.
    std::unordered_map<std::int32_t, ViewOrder> viewOrder;
    StreamInterest interest;  // where spatial views are: far players get their updates less often
    // Everything the room relays, kept on disk when the server records (ServerConfig::recordDir).
    std::unique_ptr<RecordWriter> record;
    std::size_t capacity() const { return options.maxPlayers; }
};

// What players of one game version share. Rooms, lobby, statistics and chat are looked up by
// version first, so players of different versions do not see each other. The peer sets hold plain
// ids, which OnDisconnect must remove before the Client is freed.
struct RoomServer::Scope {
    std::map<std::string, std::unique_ptr<Room>> rooms;
    std::set<PeerId> lobby;
    std::set<PeerId> online;
    std::set<std::string> changedRooms;
    bool statsChanged = false;
    std::map<std::string, std::set<PeerId>> chat;
};

// One connected peer. Refuse and OnDisconnect free it, so a handler that called either must return
// without touching it again; SendAway just marks it and leaves it in place until the leavers are
// processed.
struct RoomServer::Client {
    PeerId peer = kNoPeer;
    std::string address;
    bool welcomed = false;
    std::int64_t connectedAt = 0;
    std::string version;
    std::string nickname;
    std::string userId;
    SessionCrypto crypto{SessionCrypto::Role::Server};
    bool inLobby = false;
    std::string room;  // empty: not in a room
    std::int32_t actor = 0;
    Table properties;
    std::string staffRole;
    std::uint32_t loginFailures = 0;
    std::uint32_t loginsPending = 0;  // submitted to the login checkers, no answer yet
    std::set<std::string> channels;
    // What the peer may cost everyone else (see ServerConfig).
    RateLimit messages;
    RateLimit bytes;
    RateLimit overruns;  // messages dropped over the rates; none left: sent away
    RateLimit refusals;  // requests refused with a warning; none left: sent away
    std::map<std::string, WarningWindow, std::less<>> warnings;  // by cause
    // The output queued for the peer as this server counts it: exact after each look at the
    // transport, then grown by what is sent; the transport is asked again when it passes the bound.
    std::size_t queued = 0;
    std::deque<Bytes> held;  // arrived while a staff login was checked, handled after its answer
    PublicKey publicKey{};   // from its Hello: what a redirect's ticket is bound to
    enum class TicketState { None, Held, Refused };
    TicketState ticketState = TicketState::None;
    TicketClaims ticket;   // Held: what the redeemed ticket allows
    bool leaving = false;  // sent away at the end of the step: nothing more is read from or sent to it
};

template <class... Args>
void RoomServer::Warn(Client& c, std::string_view format, Args&&... args) {
    // The strike may mark the client as leaving but does not free it, so the log line can still
    // name it. The format text serves as the cause, which keeps the number of warning windows
    // bound to the messages in the code and not to what peers send.
    Strike(c);
    LogLimited(c, format, [&] { return fmt::format(fmt::runtime(format), std::forward<Args>(args)...); });
}

RoomServer::RoomServer(ServerConfig config, std::unique_ptr<Transport> transport)
    : m_config(std::move(config)), m_transport(std::move(transport)), m_log("server", false) {
    // sodium_init returns 1 when the library was already initialized, as with a second server in
    // the process, so only a negative result is a failure.
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialize");
    }
    const std::int64_t start = SteadyMs();
    // Times inside the server count from its construction on the steady clock, so a change of the
    // system time does not disturb timeouts or rates. The wall clock is kept apart for ticket
    // expiry, which other processes must be able to compare.
    m_clock = [start] { return SteadyMs() - start; };
    m_wallClock = WallMs;
    // With no staff accounts the pool gets zero threads.
    m_logins = std::make_unique<StaffLoginPool>(
        m_config.staff, m_config.staff.empty() ? 0 : m_config.staffLoginThreads, m_config.staffLoginQueue);
}

RoomServer::~RoomServer() {
    if (m_cluster) {
        // Takes this host out of the registry, so the other workers stop placing rooms on it and
        // stop listing its rooms.
        m_cluster->registry->Withdraw(m_cluster->hostId);
    }
}

std::size_t RoomServer::pendingLogins() const {
    return m_logins->pending();
}

// --- stepping --------------------------------------------------------------------------------------

void RoomServer::Step() {
    Service(0);
}

// One step, in a fixed order: events first, then finished logins and removals, then the flushes
// that send the result. The snapshot is renewed once, before the events, so the HostRooms pointers
// that handlers take from it stay valid for the whole step.
void RoomServer::Service(std::uint32_t maxWaitMs) {
    m_events.clear();
    m_transport->Service(m_events, maxWaitMs);
    RefreshSnapshot();
    for (auto& ev : m_events) {
        switch (ev.type) {
            case TransportEvent::Type::Connect:
                OnConnect(ev.peer);
                break;
            case TransportEvent::Type::Receive:
                if (ev.oversized) {
                    OnOversized(ev.peer);
                } else {
                    OnReceive(ev.peer, ev.data);
                }
                break;
            case TransportEvent::Type::Disconnect:
                // The farewell mark goes when the transport confirms the end. OnDisconnect then
                // usually finds no client, because Refuse and SendAwayLeavers have already removed
                // it.
                m_farewells.erase(ev.peer);
                OnDisconnect(ev.peer);
                break;
        }
    }
    // After the events, so messages that arrived in this step behind a pending login are already
    // held and can be handled right after its answer.
    FinishStaffLogins();
    SendAwayLeavers();
    DropSilentPeers();
    // Streams go out at most once per streamIntervalMs, whatever the rate of the steps.
    if (Now() - m_lastStreamFlush >= static_cast<std::int64_t>(m_config.streamIntervalMs)) {
        m_lastStreamFlush = Now();
        FlushStreams();
    }
    // The two ways exclude each other: PublishHost clears the change marks that FlushLobbies works
    // from. In a cluster the lobby is told from the snapshot instead, which holds the other
    // servers' rooms as well.
    if (m_cluster) {
        PublishHost();
        FlushClusterLobbies();
    } else {
        FlushLobbies();
    }
    // What the step's own sends overflowed goes before the flush.
    SendAwayLeavers();
    FlushRecords();
    m_transport->Flush();
}

void RoomServer::Shutdown() {
    // The ids are copied first, because Refuse erases from m_clients.
    std::vector<PeerId> peers;
    for (const auto& [peer, c] : m_clients) {
        peers.push_back(peer);
    }
    for (const PeerId peer : peers) {
        Refuse(peer, RefusalCause::ShuttingDown, "Server shutting down");
    }
    m_transport->Flush();
}

// Goes through the peers that have not said Hello yet instead of all clients. A timeout of 0 turns
// the check off. The ids are collected first, since Refuse erases from m_unwelcomed.
void RoomServer::DropSilentPeers() {
    if (m_config.helloTimeoutMs == 0) {
        return;
    }
    const std::int64_t now = Now();
    std::vector<PeerId> silent;
    for (const PeerId peer : m_unwelcomed) {
        const Client* c = FindClient(peer);
        if (c && now - c->connectedAt > static_cast<std::int64_t>(m_config.helloTimeoutMs)) {
            silent.push_back(peer);
        }
    }
    for (const PeerId peer : silent) {
        Log(LogLevel::Warning, fmt::format("peer {} sent no Hello in time", m_transport->PeerAddress(peer)));
        Refuse(peer, RefusalCause::NotWelcome, "No handshake");
    }
}

// --- connection ------------------------------------------------------------------------------------

void RoomServer::OnConnect(PeerId peer) {
    // Refused before a Client exists: the OnDisconnect inside Refuse finds nothing, and Admit does
    // not count for such a peer.
    if (m_clients.size() >= m_config.maxClients) {
        Log(LogLevel::Warning, fmt::format("refused {}: server full", m_transport->PeerAddress(peer)));
        Refuse(peer, RefusalCause::ServerFull, "Server full");
        return;
    }
    auto client = std::make_unique<Client>();
    client->peer = peer;
    client->address = m_transport->PeerAddress(peer);
    client->connectedAt = Now();
    const ServerConfig& k = m_config;
    // Bursts hold two seconds of traffic. With 100 messages a second a peer may send 200 at once;
    // beyond that, messages are dropped, and each drop takes from overruns, which gets back 10 a
    // second in this example. When overruns is empty too, the peer is sent away.
    client->messages = RateLimit(k.peerMessagesPerSecond, 2 * k.peerMessagesPerSecond);
    client->bytes = RateLimit(k.peerBytesPerSecond, 2 * k.peerBytesPerSecond);
    client->overruns = RateLimit(k.peerMessagesPerSecond / 10, k.maxDroppedMessages);
    client->refusals = RateLimit(k.refusalsPerSecond, k.maxRefusals);
    m_clients[peer] = std::move(client);
    m_unwelcomed.insert(peer);
}

// May run twice for one peer, from Refuse or SendAwayLeavers and again for the transport's event;
// the second call finds no client and returns. It frees the Client.
void RoomServer::OnDisconnect(PeerId peer) {
    m_unwelcomed.erase(peer);
    const auto it = m_clients.find(peer);
    if (it == m_clients.end()) {
        return;
    }
    Client& c = *it->second;
    if (c.welcomed) {
        // The leave comes first: RemovePlayer needs the client's room and version, and tells the
        // other members while the leaver is still known. The leaver itself gets no RoomLeft, as
        // its connection is ending.
        RemovePlayer(c, false);
        Scope& scope = ScopeOf(c.version);
        scope.lobby.erase(peer);
        scope.online.erase(peer);
        for (const auto& channel : c.channels) {
            auto ch = scope.chat.find(channel);
            if (ch != scope.chat.end()) {
                ch->second.erase(peer);
                if (ch->second.empty()) {
                    scope.chat.erase(ch);
                }
            }
        }
        scope.statsChanged = true;
        Log(LogLevel::Message, fmt::format("{} disconnected", Who(c)));
    }
    m_clients.erase(it);
}

void RoomServer::OnReceive(PeerId peer, const std::vector<std::uint8_t>& bytes) {
    Client* c = FindClient(peer);
    if (!c || c->leaving) {
        return;  // already refused
    }
    ++m_messagesIn;
    // One reading of the clock serves the three buckets. A message refused for its bytes has still
    // used up a message token.
    const std::int64_t now = Now();
    if (!c->messages.Take(now) || !c->bytes.Take(now, static_cast<double>(bytes.size()))) {
        // Dropped unread: a flood costs this server next to nothing, and the peer little time.
        if (!c->overruns.Take(now)) {
            SendAway(*c, "Too much traffic");
            return;
        }
        LogLimited(*c, "dropped messages from {}: over the message or byte rate", [&] {
            return fmt::format("dropped messages from {}: over {} messages or {} bytes a second", Who(*c),
                               m_config.peerMessagesPerSecond, m_config.peerBytesPerSecond);
        });
        return;
    }
    if (c->loginsPending > 0) {
        // Answers go out in the order of the requests: what follows a login waits for its answer.
        if (c->held.size() >= kMaxHeldMessages) {
            SendAway(*c, "Too much traffic");
            return;
        }
        c->held.push_back(bytes);
        return;
    }
    Handle(*c, bytes);
}

void RoomServer::Handle(Client& client, const std::vector<std::uint8_t>& bytes) {
    Client* c = &client;
    const PeerId peer = c->peer;
    CodecLimits limits = m_config.codec;
    if (!c->welcomed) {
        // Before the handshake only a Hello is decoded, within the bounds a Hello can need.
        const std::uint64_t code = PeekTypeCode(bytes);
        if (code != static_cast<std::uint64_t>(MessageType::Hello)) {
            Log(LogLevel::Warning,
                fmt::format("refused message type {} before Hello from {}", code, c->address));
            Refuse(peer, RefusalCause::NotWelcome, "No handshake");
            return;
        }
        // A Hello carries four strings, of which three are checked against maxNameLength and the
        // fourth against the application id. With maxNameLength 64 that makes 4 * 64 + 256 = 512
        // bytes. The configured limits still apply where they are tighter.
        limits.maxMessageBytes = std::min(limits.maxMessageBytes, 4 * m_config.maxNameLength + 256);
        limits.maxContainer = std::min<std::size_t>(limits.maxContainer, 16);
        limits.maxDepth = std::min<std::size_t>(limits.maxDepth, 2);
    }
    Message message;
    try {
        message = Decode(bytes, limits);
    } catch (const DecodeError& e) {
        Log(LogLevel::Warning, fmt::format("refused a message from {}: {}", Who(*c), e.what()));
        Refuse(peer, RefusalCause::Malformed, "Malformed message");
        return;
    }
    // The client may be gone when this returns, as a handler can refuse it.
    Dispatch(*c, std::move(message), false);
}

void RoomServer::OnOversized(PeerId peer) {
    Client* c = FindClient(peer);
    if (c == nullptr || c->leaving) {
        return;
    }
    // The packet never arrives, and nothing after it on its channel would: the peer goes.
    Log(LogLevel::Warning, fmt::format("refused a packet from {}: larger than any message", Who(*c)));
    Refuse(peer, RefusalCause::Malformed, "Packet too large");
}

// The gate for both plain messages and those taken out of a Sealed, which OnSealed passes back in
// with sealed set. Type and handshake are checked here, so the handlers can rely on a welcomed
// client, OnHello excepted.
void RoomServer::Dispatch(Client& c, Message&& message, bool sealed) {
    const MessageType type = TypeOf(message);
    if (!IsClientMessage(type)) {
        Warn(c, "refused unexpected {} from {}", MessageTypeName(type), Who(c));
        return;
    }
    if (!c.welcomed && type != MessageType::Hello) {
        Warn(c, "refused {} before Hello from {}", MessageTypeName(type), Who(c));
        Refuse(c.peer, RefusalCause::NotWelcome, "No handshake");
        return;
    }
    if (c.welcomed && type == MessageType::Hello) {
        Warn(c, "refused a second Hello from {}", Who(c));
        return;
    }
    // A fault while handling a member's message ends its room alone; every other room goes on.
    // The handler may have ended the client by the time it throws: only copies are used after it.
    const PeerId peer = c.peer;
    const std::string version = c.version;
    const std::string roomBefore = c.room;
    const std::string who = Who(c);
    try {
        // Runs inside the try, so an exception from the probe is handled like one from a handler
        // and ends the room. The probe is called for clients that are in a room and not for pings.
        if (m_probe && !roomBefore.empty() && type != MessageType::Ping) {
            m_probe(version, roomBefore);
        }
        Route(c, std::move(message), type, sealed);
    } catch (const std::exception& e) {
        Client* still = FindClient(peer);
        // The room at fault is the one the client was in when the message came, or else the one
        // the message put it in. If creating a room throws halfway through the join, roomBefore is
        // empty and the new room is the one closed. With no room at all, the sender just gets a
        // failure.
        const std::string room = !roomBefore.empty() ? roomBefore : still != nullptr ? still->room : "";
        if (room.empty()) {
            Log(LogLevel::Error, fmt::format("{} from {} failed: {}", MessageTypeName(type), who, e.what()));
            if (still != nullptr) {
                Fail(*still, type, ErrorCode::InvalidRequest, "The request failed");
            }
        } else {
            FailRoom(version, room, fmt::format("{} from {}: {}", MessageTypeName(type), who, e.what()));
        }
    }
}

void RoomServer::Route(Client& c, Message&& message, MessageType type, bool sealed) {
    // Picks the handler by the message's type at compile time. Handlers that take a non-const
    // reference move strings and tables out of the message, so it is spent afterwards.
    std::visit(
        [&](auto& m) {
            using T = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<T, Hello>) {
                OnHello(c, m);
            } else if constexpr (std::is_same_v<T, Ping>) {
                Send(c.peer, Pong{m.clientTimeMs, Now()});
            } else if constexpr (std::is_same_v<T, Sealed>) {
                if (sealed) {
                    Warn(c, "refused a sealed Sealed from {}", Who(c));
                } else {
                    OnSealed(c, m);
                }
            } else if constexpr (std::is_same_v<T, StaffLogin>) {
                if (!sealed) {
                    Warn(c, "refused an unsealed staff login from {}", Who(c));
                    Fail(c, type, ErrorCode::MustBeSealed, "Login must be sealed");
                } else {
                    OnStaffLogin(c, m);
                }
            } else if constexpr (std::is_same_v<T, JoinLobby>) {
                OnJoinLobby(c);
            } else if constexpr (std::is_same_v<T, LeaveLobby>) {
                OnLeaveLobby(c);
            } else if constexpr (std::is_same_v<T, GetStats>) {
                Send(c.peer, StatsFor(c.version));
            } else if constexpr (std::is_same_v<T, CreateRoom>) {
                OnCreateRoom(c, m, sealed);
            } else if constexpr (std::is_same_v<T, JoinRoom>) {
                OnJoinRoom(c, m, sealed);
            } else if constexpr (std::is_same_v<T, JoinRandom>) {
                OnJoinRandom(c, m);
            } else if constexpr (std::is_same_v<T, LeaveRoom>) {
                OnLeaveRoom(c);
            } else if constexpr (std::is_same_v<T, SetMaster>) {
                OnSetMaster(c, m);
            } else if constexpr (std::is_same_v<T, SetPlayerProperties>) {
                OnSetPlayerProperties(c, m);
            } else if constexpr (std::is_same_v<T, SetRoomProperties>) {
                OnSetRoomProperties(c, m);
            } else if constexpr (std::is_same_v<T, RaiseEvent>) {
                OnRaiseEvent(c, m);
            } else if constexpr (std::is_same_v<T, SendRpc>) {
                OnSendRpc(c, m);
            } else if constexpr (std::is_same_v<T, Instantiate>) {
                OnInstantiate(c, m);
            } else if constexpr (std::is_same_v<T, Destroy>) {
                OnDestroy(c, m);
            } else if constexpr (std::is_same_v<T, SendStream>) {
                OnSendStream(c, m);
            } else if constexpr (std::is_same_v<T, Redeem>) {
                if (!sealed) {
                    Warn(c, "refused an unsealed ticket from {}", Who(c));
                    // The mark makes the room request that follows fail in TakeTicket. Otherwise
                    // it would run as a request without a ticket and could be redirected again.
                    c.ticketState = Client::TicketState::Refused;
                } else {
                    OnRedeem(c, m);
                }
            } else if constexpr (std::is_same_v<T, ChatJoin>) {
                OnChatJoin(c, m);
            } else if constexpr (std::is_same_v<T, ChatLeave>) {
                OnChatLeave(c, m);
            } else if constexpr (std::is_same_v<T, ChatSend>) {
                OnChatSend(c, m);
            }
        },
        message);
}

// Checks run from the version outward to the key, and nothing is stored before the last one
// passes. Each Refuse frees the client, so the log line that reads c.address comes before it and a
// return follows.
void RoomServer::OnHello(Client& c, const Hello& m) {
    if (m.protocolVersion != kProtocolVersion) {
        Log(LogLevel::Warning, fmt::format("refused {}: protocol version {} (this server speaks {})",
                                           c.address, m.protocolVersion, kProtocolVersion));
        Refuse(c.peer, RefusalCause::ProtocolVersion,
               fmt::format("Protocol version {} is not supported (server: {})", m.protocolVersion,
                           kProtocolVersion));
        return;
    }
    if (m.appId != m_config.appId) {
        Log(LogLevel::Warning,
            fmt::format("refused {}: invalid application id \"{}\"", c.address, Printable(m.appId)));
        Refuse(c.peer, RefusalCause::AppId, "Invalid application id");
        return;
    }
    if (!m_config.AcceptsVersion(m.gameVersion) || m.gameVersion.size() > m_config.maxNameLength) {
        Log(LogLevel::Warning,
            fmt::format("refused {}: game version \"{}\" not accepted", c.address, Printable(m.gameVersion)));
        Refuse(c.peer, RefusalCause::GameVersion, "Game version not accepted");
        return;
    }
    // Derive computes the session keys from the client's public key and is tried last; a key it
    // rejects counts as a malformed Hello.
    if (m.nickname.size() > m_config.maxNameLength || m.userId.size() > m_config.maxNameLength ||
        !c.crypto.Derive(m.publicKey)) {
        Log(LogLevel::Warning, fmt::format("refused {}: bad Hello", c.address));
        Refuse(c.peer, RefusalCause::Malformed, "Malformed message");
        return;
    }
    c.welcomed = true;
    m_unwelcomed.erase(c.peer);
    c.version = m.gameVersion;
    c.nickname = m.nickname;
    c.userId = m.userId;
    c.publicKey = m.publicKey;
    // A client without an id gets "u-" followed by 8 random bytes in hex, so that chat lines and
    // tickets have something to name it by. Welcome tells the client which id it got.
    if (c.userId.empty()) {
        std::array<std::uint8_t, 8> random{};
        randombytes_buf(random.data(), random.size());
        c.userId = "u-" + ToHex(random);
    }
    Scope& scope = ScopeOf(c.version);
    scope.online.insert(c.peer);
    scope.statsChanged = true;
    Send(c.peer, Welcome{c.userId, c.crypto.publicKey(), Now()});
    Log(LogLevel::Message, fmt::format("{} connected (game version {})", Who(c), Printable(c.version)));
}

void RoomServer::OnSealed(Client& c, const Sealed& m) {
    auto inner = c.crypto.OpenMessage(m, m_config.codec);
    if (!inner) {
        Warn(c, "refused a sealed message from {}: it does not open", Who(c));
        Refuse(c.peer, RefusalCause::Malformed, "Malformed message");
        return;
    }
    const MessageType type = TypeOf(*inner);
    // These are the messages that can carry something secret: a room password, a staff password or
    // a ticket. Other types are refused inside a Sealed, so they travel in the open or not at all.
    if (type != MessageType::CreateRoom && type != MessageType::JoinRoom && type != MessageType::StaffLogin &&
        type != MessageType::Redeem) {
        Warn(c, "refused a sealed {} from {}", MessageTypeName(type), Who(c));
        return;
    }
    Dispatch(c, std::move(*inner), true);
}

void RoomServer::OnStaffLogin(Client& c, const StaffLogin& m) {
    // Logins still being checked count as failures until their answer is in. With a limit of 5, a
    // peer with 4 failures and 1 pending is refused here, not after the pending one has failed.
    if (c.loginFailures + c.loginsPending >= m_config.maxLoginFailures) {
        Warn(c, "refused a staff login from {}: too many failures", Who(c));
        Fail(c, MessageType::StaffLogin, ErrorCode::LoginFailed, "Too many failed logins");
        return;
    }
    const std::int64_t now = Now();
    // The window and its counter belong to the server, not to the peer: all peers together get
    // maxLoginChecksPerSecond checks, as checking a password takes time on the pool.
    if (now - m_loginWindowStart >= 1000) {
        m_loginWindowStart = now;
        m_loginChecks = 0;
    }
    if (m.password.size() >= 1024) {
        ++c.loginFailures;  // no account has a password this long: nothing to check
        Warn(c, "staff login of \"{}\" from {} failed", Printable(m.user), Who(c));
        Send(c.peer, StaffLoginResult{false, ""});
        return;
    }
    // The budget is tested first, so a login over it does not reach the queue; a full queue is
    // refused in the same way. Neither counts as a failed login, and the client may try again.
    if (m_loginChecks >= m_config.maxLoginChecksPerSecond ||
        !m_logins->Submit({c.peer, m.user, m.password})) {
        Warn(c, "deferred a staff login from {}: too many logins this second", Who(c));
        Fail(c, MessageType::StaffLogin, ErrorCode::LoginFailed, "Too many logins, try again");
        return;
    }
    ++m_loginChecks;
    // From here on OnReceive holds back this peer's messages until FinishStaffLogins has sent the
    // answer.
    ++c.loginsPending;
}

void RoomServer::FinishStaffLogins() {
    for (auto& result : m_logins->TakeResults()) {
        Client* found = FindClient(result.peer);
        if (found == nullptr || !found->welcomed) {
            continue;  // gone while its login was checked
        }
        Client& c = *found;
        --c.loginsPending;
        FinishStaffLogin(c, result);
        // What the peer sent while its login was checked, up to its next login.
        const PeerId peer = c.peer;
        while (true) {
            // Looked up afresh for each message, because handling the previous one may have
            // removed the client. The loop also stops when a held message starts another login,
            // and the rest then waits for that one.
            Client* held = FindClient(peer);
            if (held == nullptr || held->leaving || held->loginsPending > 0 || held->held.empty()) {
                break;
            }
            // Taken out of the queue before it is handled: Handle may free the client, and the
            // queue with it.
            const Bytes bytes = std::move(held->held.front());
            held->held.pop_front();
            Handle(*held, bytes);
        }
    }
}

void RoomServer::FinishStaffLogin(Client& c, const StaffLoginPool::Result& result) {
    if (!result.ok) {
        ++c.loginFailures;
        Warn(c, "staff login of \"{}\" from {} failed", Printable(result.user), Who(c));
        Send(c.peer, StaffLoginResult{false, ""});
        return;
    }
    // The role is kept on the client and not just in its room properties, so JoinPlayer can set it
    // again in the next room and SendRedirect can put it into a ticket.
    c.staffRole = result.role;
    Log(LogLevel::Message,
        fmt::format("{} logged in as staff \"{}\" ({})", Who(c), Printable(result.user), result.role));
    Send(c.peer, StaffLoginResult{true, result.role});
    // A client that logs in while in a room gets the role at once, and the members are told. This
    // goes around OnSetPlayerProperties, which refuses the key when a client sends it.
    if (Room* room = RoomOf(c)) {
        c.properties.Set(kUserRoleKey, Value(c.staffRole));
        const PlayerPropertiesChanged changed{c.actor, Table{{kUserRoleKey, Value(c.staffRole)}}};
        for (const auto& [actor, peer] : room->players) {
            Send(peer, changed);
        }
    }
}

// --- lobby -----------------------------------------------------------------------------------------

void RoomServer::OnJoinLobby(Client& c) {
    // The joiner gets the whole list first, and changes are pushed from then on. A lobby and a
    // room exclude each other: JoinPlayer takes the client out of the lobby, and this check covers
    // the other direction.
    if (!c.room.empty()) {
        Fail(c, MessageType::JoinLobby, ErrorCode::AlreadyInRoom, "Already in a room");
        return;
    }
    Scope& scope = ScopeOf(c.version);
    c.inLobby = true;
    scope.lobby.insert(c.peer);
    scope.statsChanged = true;
    Send(c.peer, LobbyJoined{});
    std::vector<RoomInfo> rooms = ListedRooms(c.version);
    // When others are already in the lobby, the stored list stays as last pushed to them. The
    // newcomer may then be told a change it already has, but the others do not miss one.
    if (m_cluster && m_listed.count(c.version) == 0) {
        // The changes pushed to this lobby from now on start from what the newcomer got.
        auto& listed = m_listed[c.version];
        for (const auto& info : rooms) {
            listed.emplace(info.name, info);
        }
        m_listedStats[c.version] = StatsFor(c.version);
    }
    for (const Bytes& page : RoomListPages(std::move(rooms), true)) {
        SendBytes(c.peer, page, Delivery::Reliable);
    }
    Send(c.peer, StatsFor(c.version));
}

void RoomServer::OnLeaveLobby(Client& c) {
    if (!c.inLobby) {
        return;
    }
    Scope& scope = ScopeOf(c.version);
    c.inLobby = false;
    scope.lobby.erase(c.peer);
    scope.statsChanged = true;
    Send(c.peer, LobbyLeft{});
}

std::vector<Bytes> RoomServer::RoomListPages(std::vector<RoomInfo> rooms, bool full) const {
    // Pages of at most a quarter of the element bound and half a message: any number of rooms lists.
    // Only the first page of a full list says so; the others add to it.
    const std::size_t maxRooms = std::max<std::size_t>(1, m_config.codec.maxContainer / 4);
    const std::size_t maxBytes = m_config.codec.maxMessageBytes / 2;
    std::vector<Bytes> pages;
    RoomList page;
    page.full = full;
    std::size_t bytes = 0;
    auto close = [&] {
        pages.push_back(Encode(page));
        page.rooms.clear();
        page.full = false;
        bytes = 0;
    };
    for (auto& info : rooms) {
        const std::size_t size = EstimatedSize(info);
        // A page is closed only if it holds something, so a room larger than maxBytes still gets a
        // page to itself and the loop does not produce empty ones.
        if (!page.rooms.empty() && (page.rooms.size() >= maxRooms || bytes + size > maxBytes)) {
            close();
        }
        bytes += size;
        page.rooms.push_back(std::move(info));
    }
    // An empty list still yields one page. With the full flag set it tells the client that there
    // are no rooms, which silence would not.
    if (!page.rooms.empty() || pages.empty()) {
        close();
    }
    return pages;
}

// Builds what the lobby may see of a room. The password is reduced to isPrivate, and properties
// appear only if the room lists them in lobbyProperties and they are set.
RoomInfo RoomServer::InfoOf(const Room& room) const {
    RoomInfo info;
    info.name = room.name;
    info.playerCount = static_cast<std::uint8_t>(room.players.size());
    info.maxPlayers = static_cast<std::uint8_t>(room.options.maxPlayers);
    info.isOpen = room.options.isOpen;
    info.isPrivate = !room.options.password.empty();
    for (const auto& key : room.options.lobbyProperties) {
        if (const Value* v = room.properties.Find(key)) {
            info.properties.Set(key, *v);
        }
    }
    return info;
}

void RoomServer::MarkRoomChanged(Room& room) {
    Scope& scope = ScopeOf(room.version);
    scope.changedRooms.insert(room.name);
    scope.statsChanged = true;
}

// Sends what changed since the last step to the lobbies of this server, used when there is no
// cluster. Sending can mark peers as leaving but removes none, so the scopes and their sets stay
// as they are during the loop.
void RoomServer::FlushLobbies() {
    for (auto& [version, scope] : m_scopes) {
        if (scope->changedRooms.empty() && !scope->statsChanged) {
            continue;
        }
        RoomList list;
        for (const auto& name : scope->changedRooms) {
            const auto it = scope->rooms.find(name);
            // A room that has ended and one that was hidden look the same to the lobby: both are
            // sent as removed.
            if (it == scope->rooms.end() || !it->second->options.isVisible) {
                RoomInfo gone;
                gone.name = name;
                gone.removed = true;
                list.rooms.push_back(std::move(gone));
            } else {
                list.rooms.push_back(InfoOf(*it->second));
            }
        }
        // Cleared even when nobody is in the lobby, since whoever joins next gets the full list.
        scope->changedRooms.clear();
        scope->statsChanged = false;
        if (scope->lobby.empty()) {
            continue;
        }
        const auto pages =
            list.rooms.empty() ? std::vector<Bytes>{} : RoomListPages(std::move(list.rooms), false);
        const Bytes statsBytes = Encode(StatsFor(version));
        for (const Bytes& page : pages) {
            // Filled again for each page, because SendFanout empties m_fanout.
            m_fanout.assign(scope->lobby.begin(), scope->lobby.end());
            SendFanout(page, Delivery::Reliable);
        }
        m_fanout.assign(scope->lobby.begin(), scope->lobby.end());
        SendFanout(statsBytes, Delivery::Reliable);
    }
}

Stats RoomServer::StatsFor(const std::string& version) const {
    Stats s;
    const auto it = m_scopes.find(version);
    // A version without a scope counts as an empty one; being const, this cannot create it the way
    // ScopeOf does.
    static const Scope kNoScope;
    const Scope& scope = it == m_scopes.end() ? kNoScope : *it->second;
    s.rooms = static_cast<std::int32_t>(scope.rooms.size());
    s.playersOnline = static_cast<std::int32_t>(scope.online.size());
    for (const auto& [name, room] : scope.rooms) {
        s.playersInRooms += static_cast<std::int32_t>(room->players.size());
    }
    s.playersInLobby = static_cast<std::int32_t>(scope.lobby.size());
    if (m_cluster && m_snapshot) {
        for (const auto& host : *m_snapshot) {
            // The snapshot holds this server's own numbers as last published. Adding them would
            // count its players twice, and with older values.
            if (host->id == m_cluster->hostId) {
                continue;  // counted live above
            }
            const auto v = host->versions.find(version);
            if (v != host->versions.end()) {
                s.rooms += static_cast<std::int32_t>(v->second.rooms.size());
                s.playersOnline += v->second.playersOnline;
                s.playersInRooms += v->second.playersInRooms;
                s.playersInLobby += v->second.playersInLobby;
            }
        }
    }
    return s;
}

// --- rooms -----------------------------------------------------------------------------------------

void RoomServer::OnCreateRoom(Client& c, CreateRoom& m, bool sealed) {
    // The request is checked completely before anything is created: sealing, state, sizes,
    // reserved key, ticket, room count, name, then placement. An early return therefore leaves no
    // half-made room behind.
    if (!m.options.password.empty() && !sealed) {
        Warn(c, "refused CreateRoom from {}: password sent unsealed", Who(c));
        Fail(c, MessageType::CreateRoom, ErrorCode::MustBeSealed, "Password must be sealed");
        return;
    }
    if (!c.room.empty()) {
        Fail(c, MessageType::CreateRoom, ErrorCode::AlreadyInRoom, "Already in a room");
        return;
    }
    Scope& scope = ScopeOf(c.version);
    if (m.name.size() > m_config.maxNameLength || m.options.password.size() > m_config.maxNameLength ||
        m.options.properties.size() > m_config.maxPropertiesPerTable ||
        m.playerProperties.size() > m_config.maxPropertiesPerTable ||
        m.options.lobbyProperties.size() > m_config.maxPropertiesPerTable) {
        Warn(c, "refused CreateRoom from {}: beyond the limits", Who(c));
        Fail(c, MessageType::CreateRoom, ErrorCode::InvalidRequest, "Room request beyond the limits");
        return;
    }
    // The entry count was checked above; here the encoded bytes count, as one property can be
    // arbitrarily long. The names in lobbyProperties are measured on their own, because names
    // without a property do not show up in the published subset.
    if (EncodedSize(m.options.properties) > m_config.maxRoomPropertyBytes ||
        EncodedSize(LobbySubset(m.options.properties, m.options.lobbyProperties)) >
            m_config.maxLobbyPropertyBytes ||
        NamesSize(m.options.lobbyProperties) > m_config.maxLobbyPropertyBytes ||
        EncodedSize(m.playerProperties) > m_config.maxPlayerPropertyBytes) {
        Warn(c, "refused CreateRoom from {}: properties beyond their bytes", Who(c));
        Fail(c, MessageType::CreateRoom, ErrorCode::InvalidRequest,
             fmt::format("Properties beyond the limits (room {} bytes, published {}, player {})",
                         m_config.maxRoomPropertyBytes, m_config.maxLobbyPropertyBytes,
                         m_config.maxPlayerPropertyBytes));
        return;
    }
    if (m.playerProperties.Contains(kUserRoleKey)) {
        Warn(c, "refused CreateRoom from {}: claims \"{}\"", Who(c), kUserRoleKey);
        Fail(c, MessageType::CreateRoom, ErrorCode::NotAllowed, "UserRole is set by the server");
        return;
    }
    bool ticketed = false;
    if (!TakeTicket(c, MessageType::CreateRoom, m.name, ticketed)) {
        return;
    }
    if (scope.rooms.size() >= m_config.maxRooms) {
        Fail(c, MessageType::CreateRoom, ErrorCode::InvalidRequest, "Too many rooms");
        return;
    }
    if (m.name.empty()) {
        // A name of its own choosing lets the lobby put the room on its least busy worker: names are
        // tried until the placement gives one to that worker (a few tries for a few workers).
        const HostRooms* quietest = m_cluster && !ticketed ? QuietestWorker(c.version) : nullptr;
        // Taken names are skipped for as long as it takes, but the search for the quietest worker
        // ends after 64 tries and the next free name is used wherever it falls. The random prefix
        // keeps workers of a cluster from proposing the same names.
        for (int tries = 0;; ++tries) {
            m.name = m_roomPrefix.empty() ? fmt::format("room-{}", m_nextRoom++)
                                          : fmt::format("room-{}-{}", m_roomPrefix, m_nextRoom++);
            if (scope.rooms.count(m.name) != 0) {
                continue;
            }
            if (quietest == nullptr || tries >= 64 || PlacementOf(c.version, m.name) == quietest) {
                break;
            }
        }
    }
    // Looks at this server's live rooms and then at the other hosts' rooms in the snapshot, so a
    // name used on another server is refused too.
    if (scope.rooms.count(m.name) != 0 || (m_cluster && HostOf(c.version, m.name) != nullptr)) {
        Fail(c, MessageType::CreateRoom, ErrorCode::NameTaken, "A room with that name exists");
        return;
    }
    // A client that came with a ticket is served here, whatever the placement says now; sending it
    // on could bounce it between workers whose snapshots differ.
    if (m_cluster && !ticketed) {
        const HostRooms* target = PlacementOf(c.version, m.name);
        if (target != nullptr && target->id != m_cluster->hostId) {
            SendRedirect(c, MessageType::CreateRoom, *target, m.name);
            return;
        }
    }
    auto room = std::make_unique<Room>();
    room->name = m.name;
    room->version = c.version;
    room->options = std::move(m.options);
    const std::size_t cap = m_config.maxPlayersPerRoom;
    // A limit of 0 means as many as the server allows. With a cap of 20, requests for 0 and for 50
    // both give 20, while 8 stays 8.
    if (room->options.maxPlayers == 0 || room->options.maxPlayers > cap) {
        room->options.maxPlayers = static_cast<std::uint8_t>(cap);
    }
    // A null value means removal elsewhere, so at creation it is left out. From here on the
    // properties live in room->properties; the copy in the options is cleared so that there is one
    // place to change them.
    for (const auto& [key, value] : room->options.properties) {
        if (!value.isNull()) {
            room->properties.Set(key, value);
        }
    }
    room->options.properties.Clear();
    Room& r = *room;
    // Stored before the join, as RoomOf finds a client's room by name in this map. The reference r
    // stays good because the map holds a pointer to the Room.
    scope.rooms[r.name] = std::move(room);
    Log(LogLevel::Message, fmt::format("{} created room \"{}\"", Who(c), Printable(r.name)));
    JoinPlayer(c, r, std::move(m.playerProperties), true);
}

void RoomServer::OnJoinRoom(Client& c, JoinRoom& m, bool sealed) {
    if (!m.password.empty() && !sealed) {
        Warn(c, "refused JoinRoom from {}: password sent unsealed", Who(c));
        Fail(c, MessageType::JoinRoom, ErrorCode::MustBeSealed, "Password must be sealed");
        return;
    }
    if (!c.room.empty()) {
        Fail(c, MessageType::JoinRoom, ErrorCode::AlreadyInRoom, "Already in a room");
        return;
    }
    if (m.playerProperties.Contains(kUserRoleKey) ||
        m.playerProperties.size() > m_config.maxPropertiesPerTable ||
        EncodedSize(m.playerProperties) > m_config.maxPlayerPropertyBytes) {
        Warn(c, "refused JoinRoom from {}: player properties not allowed", Who(c));
        Fail(c, MessageType::JoinRoom, ErrorCode::NotAllowed, "Player properties not allowed");
        return;
    }
    bool ticketed = false;
    // For a join the ticket must name exactly this room. TakeTicket compares it and writes the
    // ticket's room back, which is then the same name.
    std::string wanted = m.name;
    if (!TakeTicket(c, MessageType::JoinRoom, wanted, ticketed)) {
        return;
    }
    Scope& scope = ScopeOf(c.version);
    const auto it = scope.rooms.find(m.name);
    if (it == scope.rooms.end()) {
        // Unknown here, but perhaps hosted elsewhere: the client is sent to that server. With a
        // ticket it has been redirected already, so a room that ended in the meantime is reported
        // as not found.
        if (m_cluster && !ticketed) {
            if (const HostRooms* host = HostOf(c.version, m.name)) {
                SendRedirect(c, MessageType::JoinRoom, *host, m.name);
                return;
            }
        }
        Fail(c, MessageType::JoinRoom, ErrorCode::RoomNotFound, "Room not found");
        return;
    }
    Room& room = *it->second;
    // A password given for a room that has none is ignored, so the client gets in; for a private
    // room it has to be equal.
    if (!SameSecret(room.options.password, m.password) && !room.options.password.empty()) {
        Warn(c, "{} gave a wrong password for room \"{}\"", Who(c), Printable(room.name));
        Fail(c, MessageType::JoinRoom, ErrorCode::WrongPassword, "Wrong room password");
        return;
    }
    if (!room.options.isOpen) {
        Fail(c, MessageType::JoinRoom, ErrorCode::RoomClosed, "Room closed");
        return;
    }
    if (room.players.size() >= room.capacity()) {
        Fail(c, MessageType::JoinRoom, ErrorCode::RoomFull, "Room full");
        return;
    }
    JoinPlayer(c, room, std::move(m.playerProperties), false);
}

void RoomServer::OnJoinRandom(Client& c, JoinRandom& m) {
    if (!c.room.empty()) {
        Fail(c, MessageType::JoinRandom, ErrorCode::AlreadyInRoom, "Already in a room");
        return;
    }
    if (m.playerProperties.Contains(kUserRoleKey) ||
        m.playerProperties.size() > m_config.maxPropertiesPerTable ||
        EncodedSize(m.playerProperties) > m_config.maxPlayerPropertyBytes) {
        Warn(c, "refused JoinRandom from {}: player properties not allowed", Who(c));
        Fail(c, MessageType::JoinRandom, ErrorCode::NotAllowed, "Player properties not allowed");
        return;
    }
    bool ticketed = false;
    // Stays empty without a ticket and finds no room then, since rooms are not created with an
    // empty name. With a ticket it becomes the room that the redirecting server picked.
    std::string preferred;
    if (!TakeTicket(c, MessageType::JoinRandom, preferred, ticketed)) {
        return;
    }
    auto matches = [&m](const Room& room) {
        const RoomOptions& o = room.options;
        // A private room is never a random match: that would skip its password.
        if (!o.isOpen || !o.isVisible || !o.password.empty() || room.players.size() >= room.capacity()) {
            return false;
        }
        if (m.maxPlayers != 0 && o.maxPlayers != m.maxPlayers) {
            return false;
        }
        // Expected properties are compared with all of the room's properties, published or not. A
        // property that is missing does not match, whatever value was asked for.
        for (const auto& [key, value] : m.expectedProperties) {
            const Value* have = room.properties.Find(key);
            if (!have || !(*have == value)) {
                return false;
            }
        }
        return true;
    };
    Scope& scope = ScopeOf(c.version);
    // The room the lobby found first, when it still matches; then any other here.
    if (const auto it = scope.rooms.find(preferred); it != scope.rooms.end() && matches(*it->second)) {
        JoinPlayer(c, *it->second, std::move(m.playerProperties), false);
        return;
    }
    for (auto& [name, room] : scope.rooms) {
        if (matches(*room)) {
            JoinPlayer(c, *room, std::move(m.playerProperties), false);
            return;
        }
    }
    // Rooms on this server come first; another server is tried only when none matches here. A
    // client that already followed a redirect gets "No match found" and is not sent on.
    if (m_cluster && !ticketed) {
        if (const auto [host, name] = RandomCandidate(c.version, m); host != nullptr) {
            SendRedirect(c, MessageType::JoinRandom, *host, name);
            return;
        }
    }
    Fail(c, MessageType::JoinRandom, ErrorCode::NoMatchFound, "No match found");
}

// Puts the client into the room and brings it up to date. The joiner receives RoomJoined, then the
// members that did not fit into it, then the cached messages, and after that live traffic. The
// other members just get a PlayerJoined.
void RoomServer::JoinPlayer(Client& c, Room& room, Table playerProperties, bool created) {
    Scope& scope = ScopeOf(c.version);
    if (c.inLobby) {
        c.inLobby = false;
        scope.lobby.erase(c.peer);
    }
    c.room = room.name;
    c.actor = room.nextActor++;
    c.properties = Table{};
    for (const auto& [key, value] : playerProperties) {
        if (!value.isNull()) {
            c.properties.Set(key, value);
        }
    }
    // Set after the client's own properties, from the role the server verified; the callers have
    // already refused requests that contain this key.
    if (!c.staffRole.empty()) {
        c.properties.Set(kUserRoleKey, Value(c.staffRole));
    }
    // The first player becomes master. Later changes come from OnSetMaster or from the master's
    // leave.
    if (room.players.empty()) {
        room.master = c.actor;
    }
    room.players[c.actor] = c.peer;

    auto infoOf = [&](const Client& member) {
        return PlayerInfo{member.actor, member.nickname,
                          room.options.publishUserId ? member.userId : std::string(), member.properties};
    };
    RoomJoined joined;
    joined.name = room.name;
    joined.actor = c.actor;
    joined.masterActor = room.master;
    joined.created = created;
    joined.maxPlayers = room.options.maxPlayers;
    joined.isOpen = room.options.isOpen;
    joined.isVisible = room.options.isVisible;
    joined.cleanupCacheOnLeave = room.options.cleanupCacheOnLeave;
    joined.publishUserId = room.options.publishUserId;
    joined.isPrivate = !room.options.password.empty();
    joined.properties = room.properties;
    joined.lobbyProperties = room.options.lobbyProperties;
    joined.serverTimeMs = Now();
    // The players that fit in one message with the room (the joiner always among them); the rest
    // follow as PlayerJoined, so a full room of large player properties is still one a client reads.
    std::size_t roomLeft = m_config.codec.maxMessageBytes -
                           std::min(m_config.codec.maxMessageBytes, Encode(joined).size() + 256);
    const PlayerInfo self = infoOf(c);
    roomLeft -= std::min(roomLeft, EstimatedSize(self));
    std::vector<PlayerInfo> later;
    for (const auto& [actor, peer] : room.players) {
        const Client* member = FindClient(peer);
        if (member == nullptr) {
            continue;
        }
        if (member == &c) {
            joined.players.push_back(self);
            continue;
        }
        PlayerInfo info = infoOf(*member);
        const std::size_t size = EstimatedSize(info);
        if (size <= roomLeft) {
            roomLeft -= size;
            joined.players.push_back(std::move(info));
        } else {
            later.push_back(std::move(info));
        }
    }
    Send(c.peer, joined);
    for (auto& info : later) {
        Send(c.peer, PlayerJoined{std::move(info)});
    }
    // Each send shares the entry's buffer, so replaying a large cache to many joiners does not
    // copy it.
    for (const auto& entry : room.cache) {
        SendShared(c.peer, entry.bytes, Delivery::Reliable);
    }
    // Begun before the arrival is recorded, so the file opens with the empty room and the
    // creator's PlayerJoined follows it.
    if (created) {
        StartRecording(room);
    }
    const Bytes entered = Encode(PlayerJoined{infoOf(c)});
    Record(room, entered);
    for (const auto& [actor, peer] : room.players) {
        if (peer != c.peer) {
            SendBytes(peer, entered, Delivery::Reliable);
        }
    }
    MarkRoomChanged(room);
    Log(LogLevel::Message,
        fmt::format("{} joined room \"{}\" as actor {}", Who(c), Printable(room.name), c.actor));
}

void RoomServer::OnLeaveRoom(Client& c) {
    if (c.room.empty()) {
        Fail(c, MessageType::LeaveRoom, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    RemovePlayer(c, true);
}

// Takes the client out of its room, for a leave as well as a disconnect; for a client that is in
// no room it does nothing. It may end the room, so callers must look the room up again afterwards.
void RoomServer::RemovePlayer(Client& c, bool notifyLeaver) {
    Room* roomPtr = RoomOf(c);
    if (!roomPtr) {
        return;
    }
    Room& room = *roomPtr;
    const std::int32_t actor = c.actor;
    // Removed from the players first, so none of the messages sent below to the members go to the
    // leaver.
    room.players.erase(actor);
    room.interest.ForgetActor(actor);
    c.room.clear();
    c.actor = 0;
    c.properties = Table{};
    if (notifyLeaver) {
        Send(c.peer, RoomLeft{});
    }
    Log(LogLevel::Message, fmt::format("{} left room \"{}\"", Who(c), Printable(room.name)));
    // With nobody left to inform, the steps below are skipped. EndRoom destroys the Room, so the
    // reference is dead and the function returns.
    if (room.players.empty()) {
        EndRoom(ScopeOf(room.version), room.name);
        return;
    }
    // Updates the leaver sent this step have no one left to speak for them.
    std::erase_if(room.pendingStreams, [actor](const auto& entry) { return entry.second.first == actor; });
    // View ids are given out in blocks, and id / kViewIdsPerActor is the actor's number. If a
    // block held 1000 ids, view 3007 would belong to actor 3.
    std::erase_if(room.viewOrder,
                  [actor](const auto& entry) { return entry.first / kViewIdsPerActor == actor; });
    if (room.options.cleanupCacheOnLeave) {
        // Collected first, because DestroyObject erases from room.objects. Without
        // cleanupCacheOnLeave the objects stay, and EffectiveOwner gives them to the master.
        std::vector<std::int32_t> owned;
        for (const auto& [root, object] : room.objects) {
            if (object.owner == actor) {
                owned.push_back(root);
            }
        }
        for (const std::int32_t root : owned) {
            // Sender 0 and no peer to skip: the server does this itself, so each remaining member
            // is told.
            DestroyObject(room, root, 0, kNoPeer);
        }
        // Instantiations are left out on purpose: the leaver's own went with their objects above,
        // and the remaining ones with its number are scene objects it created as master, which
        // stay.
        std::erase_if(room.cache, [actor](const CacheEntry& e) {
            return e.sender == actor && e.kind != CacheEntry::Kind::Instantiation;
        });
        RecountCache(room);
    }
    const Bytes left = Encode(PlayerLeft{actor});
    Record(room, left);
    for (const auto& [other, peer] : room.players) {
        SendBytes(peer, left, Delivery::Reliable);
    }
    if (room.master == actor) {
        // The players are ordered by actor number and numbers count up, so the new master is the
        // member who has been in the room longest.
        ChangeMaster(room, room.players.begin()->first);
    }
    MarkRoomChanged(room);
}

// The name is taken by value, because callers pass the name inside the Room that the erase below
// destroys, and it is still needed afterwards.
void RoomServer::EndRoom(Scope& scope, std::string name) {
    Log(LogLevel::Message, fmt::format("room \"{}\" ended", Printable(name)));
    scope.rooms.erase(name);
    scope.changedRooms.insert(name);
    scope.statsChanged = true;
}

void RoomServer::ChangeMaster(Room& room, std::int32_t actor) {
    // The room is changed before anyone is told, so checks for the master use the new one from the
    // next message on. Sent to the whole room, the new master included.
    room.master = actor;
    const Bytes bytes = Encode(MasterChanged{actor});
    Record(room, bytes);
    for (const auto& [other, peer] : room.players) {
        SendBytes(peer, bytes, Delivery::Reliable);
    }
}

void RoomServer::OnSetMaster(Client& c, const SetMaster& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::SetMaster, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    if (room->master != c.actor) {
        Warn(c, "refused SetMaster from {}: not the master client", Who(c));
        Fail(c, MessageType::SetMaster, ErrorCode::NotAllowed, "Only the master client may");
        return;
    }
    // Checked against the room's present members, so a master cannot hand over to someone who has
    // left and leave the room without one.
    if (room->players.count(m.actor) == 0) {
        Fail(c, MessageType::SetMaster, ErrorCode::InvalidRequest, "No such player");
        return;
    }
    if (m.actor != room->master) {
        ChangeMaster(*room, m.actor);
    }
}

// --- properties ------------------------------------------------------------------------------------

namespace {

// Applies `changes` (null removes) and returns only the keys whose value really changed.
Table Apply(Table& table, const Table& changes) {
    Table changed;
    // With table {a:1, b:2} and changes {a:1, b:null, c:3}, the table becomes {a:1, c:3} and
    // {b:null, c:3} is returned. Removing a key that is not there changes nothing and is not
    // reported.
    for (const auto& [key, value] : changes) {
        const Value* old = table.Find(key);
        if (value.isNull()) {
            if (old) {
                table.Erase(key);
                changed.Set(key, Value());
            }
        } else if (!old || !(*old == value)) {
            table.Set(key, value);
            changed.Set(key, value);
        }
    }
    return changed;
}

// Counts without changing the table. With {a, b} and changes {b:null, c:1, d:null} the result is 2
// - 1 + 1 = 2; the null for a missing d has no effect.
std::size_t SizeAfter(const Table& table, const Table& changes) {
    std::size_t n = table.size();
    for (const auto& [key, value] : changes) {
        const bool has = table.Contains(key);
        if (value.isNull() && has) {
            --n;
        } else if (!value.isNull() && !has) {
            ++n;
        }
    }
    return n;
}

}  // namespace

void RoomServer::OnSetPlayerProperties(Client& c, const SetPlayerProperties& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::SetPlayerProperties, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    if (m.actor != c.actor) {
        Warn(c, "refused SetPlayerProperties from {}: actor {} is not its own", Who(c), m.actor);
        Fail(c, MessageType::SetPlayerProperties, ErrorCode::NotAllowed, "Only your own player properties");
        return;
    }
    if (m.properties.Contains(kUserRoleKey)) {
        Warn(c, "refused SetPlayerProperties from {}: \"{}\" is set by the server only", Who(c),
             kUserRoleKey);
        Fail(c, MessageType::SetPlayerProperties, ErrorCode::NotAllowed, "UserRole is set by the server");
        return;
    }
    if (SizeAfter(c.properties, m.properties) > m_config.maxPropertiesPerTable) {
        Fail(c, MessageType::SetPlayerProperties, ErrorCode::InvalidRequest, "Too many properties");
        return;
    }
    // The result is built on a copy and measured first, so a refused request leaves the properties
    // as they were.
    Table after = c.properties;
    after.Merge(m.properties);
    if (EncodedSize(after) > m_config.maxPlayerPropertyBytes) {
        Warn(c, "refused SetPlayerProperties from {}: beyond the bytes of a player's properties", Who(c));
        Fail(c, MessageType::SetPlayerProperties, ErrorCode::InvalidRequest,
             fmt::format("A player's properties hold at most {} bytes", m_config.maxPlayerPropertyBytes));
        return;
    }
    const Table changed = Apply(c.properties, m.properties);
    // A request that sets what is already set is not relayed, so repeating it costs the other
    // members nothing.
    if (changed.empty()) {
        return;
    }
    for (const auto& [actor, peer] : room->players) {
        m_fanout.push_back(peer);
    }
    // Only the real changes are sent, and the sender gets them too, so its own view follows the
    // server's order.
    const Bytes bytes = Encode(PlayerPropertiesChanged{c.actor, changed});
    Record(*room, bytes);
    SendFanout(bytes, Delivery::Reliable);
}

void RoomServer::OnSetRoomProperties(Client& c, const SetRoomProperties& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::SetRoomProperties, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    if (SizeAfter(room->properties, m.properties) > m_config.maxPropertiesPerTable) {
        Fail(c, MessageType::SetRoomProperties, ErrorCode::InvalidRequest, "Too many properties");
        return;
    }
    Table after = room->properties;
    after.Merge(m.properties);
    // A change can break the lobby's bound while the whole table still fits, because one key may
    // be published, so both sizes are checked on the result.
    if (EncodedSize(after) > m_config.maxRoomPropertyBytes ||
        EncodedSize(LobbySubset(after, room->options.lobbyProperties)) > m_config.maxLobbyPropertyBytes) {
        Warn(c, "refused SetRoomProperties from {}: beyond the bytes of a room's properties", Who(c));
        Fail(c, MessageType::SetRoomProperties, ErrorCode::InvalidRequest,
             fmt::format("A room's properties hold at most {} bytes, {} of them published",
                         m_config.maxRoomPropertyBytes, m_config.maxLobbyPropertyBytes));
        return;
    }
    RoomPropertiesChanged changed;
    changed.sender = c.actor;
    changed.properties = Apply(room->properties, m.properties);
    // Both flags are optional: an absent one leaves the room as it is, and one equal to the
    // present value is not passed on.
    if (m.isOpen && *m.isOpen != room->options.isOpen) {
        room->options.isOpen = *m.isOpen;
        changed.isOpen = m.isOpen;
    }
    if (m.isVisible && *m.isVisible != room->options.isVisible) {
        room->options.isVisible = *m.isVisible;
        changed.isVisible = m.isVisible;
    }
    if (changed.properties.empty() && !changed.isOpen && !changed.isVisible) {
        return;
    }
    for (const auto& [actor, peer] : room->players) {
        m_fanout.push_back(peer);
    }
    const Bytes bytes = Encode(changed);
    Record(*room, bytes);
    SendFanout(bytes, Delivery::Reliable);
    // The lobby hears of the change only if it touches something listed: the two flags or a
    // published property. Frequent changes to private properties therefore cause no lobby traffic.
    bool listed = changed.isOpen.has_value() || changed.isVisible.has_value();
    for (const auto& key : room->options.lobbyProperties) {
        listed = listed || changed.properties.Contains(key);
    }
    if (listed) {
        MarkRoomChanged(*room);
    }
}

// --- in-room traffic -------------------------------------------------------------------------------

bool RoomServer::AddToCache(Room& room, CacheEntry entry, Client& c, MessageType op) {
    // Callers must stop when this returns false. Relaying a message that could not be cached would
    // leave the present members with something later joiners do not get.
    if (room.cache.size() >= m_config.maxCachePerRoom ||
        room.cacheBytes + entry.bytes->size() > m_config.maxCacheBytesPerRoom) {
        Warn(c, "refused a cached {} from {}: room \"{}\" cache is full", MessageTypeName(op), Who(c),
             Printable(room.name));
        Fail(c, op, ErrorCode::InvalidRequest, "Room cache full");
        return false;
    }
    entry.order = m_order++;
    room.cacheBytes += entry.bytes->size();
    room.cache.push_back(std::move(entry));
    return true;
}

void RoomServer::OnRaiseEvent(Client& c, RaiseEvent& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::RaiseEvent, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    if (m_config.IsMasterOnly(m.code) && c.actor != room->master) {
        Warn(c, "refused event {} from {}: only the master client may raise it", m.code, Who(c));
        return;
    }
    // Removes the sender's own cached events with this code and sends nothing; those of other
    // players with the same code stay.
    if (m.caching == EventCaching::RemoveFromRoomCache) {
        const std::int32_t actor = c.actor;
        const std::uint8_t code = m.code;
        std::erase_if(room->cache, [&](const CacheEntry& e) {
            return e.kind == CacheEntry::Kind::Event && e.sender == actor && e.code == code;
        });
        RecountCache(*room);
        return;
    }
    const Bytes bytes = Encode(CustomEvent{m.code, std::move(m.content), c.actor});
    if (m.caching == EventCaching::AddToRoomCache) {
        CacheEntry entry;
        entry.kind = CacheEntry::Kind::Event;
        entry.sender = c.actor;
        entry.code = m.code;
        entry.bytes = std::make_shared<const Bytes>(bytes);
        if (!AddToCache(*room, std::move(entry), c, MessageType::RaiseEvent)) {
            return;
        }
    }
    Record(*room, bytes);
    const Delivery delivery = m.reliable ? Delivery::Reliable : Delivery::UnreliableSequenced;
    // Named targets take precedence over the receiver group. The set drops repeats, and actors
    // that are not in the room are passed over: with {3, 3, 9} and no actor 9, actor 3 gets the
    // event once.
    if (!m.targetActors.empty()) {
        std::set<std::int32_t> sent;
        for (const std::int32_t actor : m.targetActors) {
            const auto it = room->players.find(actor);
            if (it != room->players.end() && sent.insert(actor).second) {
                m_fanout.push_back(it->second);
            }
        }
        SendFanout(bytes, delivery);
        return;
    }
    for (const auto& [actor, peer] : room->players) {
        // A group outside these three reaches nobody. The sender counts for All, and for
        // MasterClient when it is the master itself.
        const bool to = m.receivers == ReceiverGroup::All ||
                        (m.receivers == ReceiverGroup::Others && actor != c.actor) ||
                        (m.receivers == ReceiverGroup::MasterClient && actor == room->master);
        if (to) {
            m_fanout.push_back(peer);
        }
    }
    SendFanout(bytes, delivery);
}

void RoomServer::OnSendRpc(Client& c, SendRpc& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::SendRpc, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    if (m.viewId <= 0 || m.method.empty() || m.method.size() > m_config.maxNameLength) {
        Warn(c, "refused a call from {}: bad view {} or method", Who(c), m.viewId);
        Fail(c, MessageType::SendRpc, ErrorCode::InvalidRequest, "Bad call");
        return;
    }
    if (m.target == RpcTarget::Player && room->players.count(m.targetActor) == 0) {
        Warn(c, "dropped call {} from {}: actor {} is not in the room", Printable(m.method), Who(c),
             m.targetActor);
        return;
    }
    const std::int32_t viewId = m.viewId;
    const RpcTarget target = m.target;
    const std::int32_t targetActor = m.targetActor;
    ViewOrder* order = OrderOf(*room, viewId);
    // The owner says which of its stream updates this call came after. An update with that number
    // or a lower one that arrives later is stale, and OnSendStream drops it; otherwise it would
    // undo what the call did.
    if (order != nullptr && m.afterStream != 0 && EffectiveOwner(*room, viewId) == c.actor) {
        order->From(c.actor);
        order->ownerStream = std::max(order->ownerStream, m.afterStream);
    }
    // Calls and stream updates of a view share one counter, so receivers can order them although
    // they travel on different channels. Here 0 stands for a view that is not numbered.
    const std::uint32_t sequence = order != nullptr ? ++order->relayed : 0;
    const Bytes bytes = Encode(Rpc{viewId, std::move(m.method), c.actor, std::move(m.args), Now(), sequence});
    // Cached before it is sent, so that a full cache refuses the call as a whole.
    if (IsBuffered(target)) {
        CacheEntry entry;
        entry.kind = CacheEntry::Kind::Call;
        entry.sender = c.actor;
        entry.viewId = viewId;
        entry.bytes = std::make_shared<const Bytes>(bytes);
        if (!AddToCache(*room, std::move(entry), c, MessageType::SendRpc)) {
            return;
        }
    }
    Record(*room, bytes);
    // A stream update of this view still waiting would now arrive after the call: drop it.
    room->pendingStreams.erase(viewId);
    for (const auto& [actor, peer] : room->players) {
        bool to = false;
        switch (target) {
            case RpcTarget::All:
            case RpcTarget::Others:
            case RpcTarget::AllBuffered:
            case RpcTarget::OthersBuffered:
                // The sender is left out of these four, and also of the master and single-player
                // targets below when it is the one addressed. The ViaServer targets do include it,
                // so it runs the call in the same order as the others.
                to = actor != c.actor;
                break;  // the sender ran "all" at once
            case RpcTarget::MasterClient:
                to = actor == room->master && actor != c.actor;
                break;
            case RpcTarget::Player:
                to = actor == targetActor && actor != c.actor;
                break;
            case RpcTarget::AllViaServer:
            case RpcTarget::AllBufferedViaServer:
                to = true;
                break;
        }
        if (to) {
            m_fanout.push_back(peer);
        }
    }
    SendFanout(bytes, Delivery::Reliable);
}

// Sums again from scratch after entries were erased, which keeps cacheBytes right without having
// to track what each erase removed.
void RoomServer::RecountCache(Room& room) {
    room.cacheBytes = 0;
    for (const auto& entry : room.cache) {
        room.cacheBytes += entry.bytes->size();
    }
}

RoomServer::ViewOrder* RoomServer::OrderOf(Room& room, std::int32_t viewId) {
    // Ids in no member's block stay unnumbered.
    const std::int32_t block = viewId / kViewIdsPerActor;
    if (block != 0 && room.players.count(block) == 0) {
        return nullptr;
    }
    // Creates the entry on first use. The pointer stays valid while other entries are added and
    // ends when this view's entry is erased, on a destroy or on its owner's leave.
    return &room.viewOrder[viewId];
}

// Decides who may stream or destroy a view. The owner noted with a cached object comes first; for
// other ids it follows from the id's block.
std::int32_t RoomServer::EffectiveOwner(const Room& room, std::int32_t viewId) const {
    std::int32_t owner = viewId / kViewIdsPerActor;
    if (const auto it = room.viewToRoot.find(viewId); it != room.viewToRoot.end()) {
        // at() throws if an id points to an object that is not there, so viewToRoot and objects
        // have to be changed together.
        owner = room.objects.at(it->second).owner;
    }
    // Scene views, and views whose owner has left, belong to the master client.
    if (owner == 0 || room.players.count(owner) == 0) {
        return room.master;
    }
    return owner;
}

void RoomServer::OnInstantiate(Client& c, Instantiate& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::Instantiate, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    auto refuse = [&](const std::string& why) {
        Warn(c, "refused Instantiate of \"{}\" from {}: {}", Printable(m.templateName), Who(c), why);
        Fail(c, MessageType::Instantiate, ErrorCode::InvalidRequest, why);
    };
    if (m.templateName.empty() || m.templateName.size() > m_config.maxNameLength || m.viewIds.empty() ||
        m.viewIds.size() > 64) {
        refuse("bad template or view ids");
        return;
    }
    if (m.sceneObject && c.actor != room->master) {
        Warn(c, "refused a scene Instantiate from {}: not the master client", Who(c));
        Fail(c, MessageType::Instantiate, ErrorCode::NotAllowed,
             "Only the master client creates scene objects");
        return;
    }
    // Scene objects take their ids from block 0, a player's objects from the player's own block.
    // Two clients can therefore pick ids at the same time without colliding.
    const std::int32_t block = m.sceneObject ? 0 : c.actor;
    std::set<std::int32_t> unique;
    for (const std::int32_t id : m.viewIds) {
        // An id must be positive, in the sender's block, not repeated in the request and not used
        // by a cached object. Ids of uncached objects are not tracked and are not tested here.
        if (id <= 0 || id / kViewIdsPerActor != block || !unique.insert(id).second ||
            room->viewToRoot.count(id)) {
            refuse(fmt::format("view id {} is not free in the sender's block", id));
            return;
        }
    }
    const std::int32_t owner = m.sceneObject ? 0 : c.actor;
    const Bytes bytes = Encode(Instantiated{owner, c.actor, std::move(m.templateName), m.position, m.rotation,
                                            m.group, std::move(m.data), m.viewIds, Now()});
    // Only cached objects are tracked on the server. The cache entry is made first, so a full
    // cache leaves neither an object nor its view ids behind.
    if (m.cached) {
        CacheEntry entry;
        entry.kind = CacheEntry::Kind::Instantiation;
        entry.sender = c.actor;
        entry.viewId = m.viewIds.front();
        entry.bytes = std::make_shared<const Bytes>(bytes);
        if (!AddToCache(*room, std::move(entry), c, MessageType::Instantiate)) {
            return;
        }
        ViewObject object{m.viewIds.front(), m.viewIds, owner};
        for (const std::int32_t id : m.viewIds) {
            room->viewToRoot[id] = object.root;
        }
        room->objects[object.root] = std::move(object);
    }
    Record(*room, bytes);
    // The creator is left out, since it already has the object.
    for (const auto& [actor, peer] : room->players) {
        if (actor != c.actor) {
            SendBytes(peer, bytes, Delivery::Reliable);
        }
    }
}

void RoomServer::OnDestroy(Client& c, const Destroy& m) {
    Room* room = RoomOf(c);
    if (!room) {
        Fail(c, MessageType::Destroy, ErrorCode::NotInRoom, "Not in a room");
        return;
    }
    if (m.viewId <= 0) {
        Fail(c, MessageType::Destroy, ErrorCode::InvalidRequest, "Bad view id");
        return;
    }
    // The master may destroy a view whoever owns it; others need to be its effective owner. For
    // scene views and those of players who left, that is the master anyway.
    const std::int32_t owner = EffectiveOwner(*room, m.viewId);
    if (c.actor != owner && c.actor != room->master) {
        Warn(c,
             "refused Destroy of view {} from {}: neither its owner (actor {}) nor the "
             "master client",
             m.viewId, Who(c), owner);
        Fail(c, MessageType::Destroy, ErrorCode::NotAllowed,
             "Only the owner or the master client may destroy");
        return;
    }
    const auto it = room->viewToRoot.find(m.viewId);
    // A child view leads to its root, so the whole object goes. An id that is not tracked stands
    // for itself, which covers uncached objects.
    const std::int32_t root = it == room->viewToRoot.end() ? m.viewId : it->second;
    DestroyObject(*room, root, c.actor, c.peer);
}

// Forgets an object in each place that knows it, then tells the members. skip is the peer that
// asked for it and needs no message; kNoPeer tells the whole room.
void RoomServer::DestroyObject(Room& room, std::int32_t root, std::int32_t sender, PeerId skip) {
    IntArray views{root};
    if (const auto it = room.objects.find(root); it != room.objects.end()) {
        views = it->second.viewIds;
        room.objects.erase(it);
    }
    const std::set<std::int32_t> gone(views.begin(), views.end());
    for (const std::int32_t id : views) {
        room.viewToRoot.erase(id);
        room.pendingStreams.erase(id);
        room.viewOrder.erase(id);
    }
    // The cached creation and the calls on its views go together: a joiner must not receive calls
    // for an object it was not told about. Cached events name no view and stay.
    std::erase_if(room.cache, [&](const CacheEntry& e) {
        return (e.kind == CacheEntry::Kind::Instantiation || e.kind == CacheEntry::Kind::Call) &&
               gone.count(e.viewId) != 0;
    });
    RecountCache(room);
    const Bytes bytes = Encode(Destroyed{root, sender});
    Record(room, bytes);
    for (const auto& [actor, peer] : room.players) {
        if (peer != skip) {
            SendBytes(peer, bytes, Delivery::Reliable);
        }
    }
}

void RoomServer::OnSendStream(Client& c, SendStream& m) {
    Room* room = RoomOf(c);
    if (!room) {
        return;  // a stream update racing a leave: nothing to say
    }
    if (m.viewId <= 0 || EffectiveOwner(*room, m.viewId) != c.actor) {
        Warn(c, "dropped a stream of view {} from {}: not its owner", m.viewId, Who(c));
        return;
    }
    // Null for a view outside the members' blocks; such an update is relayed with sequence 0 and
    // without the check for stale ones.
    ViewOrder* order = OrderOf(*room, m.viewId);
    std::uint32_t sequence = 0;
    if (order != nullptr) {
        order->From(c.actor);
        if (m.sequence != 0 && m.sequence <= order->ownerStream) {
            return;  // overtaken on the way here by a later update or call of its owner
        }
        order->ownerStream = m.sequence;
        sequence = ++order->relayed;
    }
    // The position is noted here even if the update is replaced before the flush, so the choice of
    // receivers works from the latest one.
    room->interest.Place(m.viewId, c.actor, m.where);
    // One slot per view: a newer update replaces the one still waiting. An owner sending every 10
    // ms with a flush every 50 ms has about one update in five relayed. It is encoded now, so its
    // time is that of arrival, not of the flush.
    room->pendingStreams[m.viewId] = {
        c.actor, Encode(Stream{m.viewId, c.actor, std::move(m.values), Now(), sequence})};
}

namespace {

// A room's file is named for the room, but a room's name is anyone's to choose: only letters, digits,
// '-' and '_' reach the path, so no name leaves the directory or makes a name the system treats apart.
std::string RecordFileStem(const std::string& room) {
    // Works on bytes: "my room/1" becomes "my_room_1", and the result ends after 64 characters.
    // Different names can give the same stem; StartRecording adds the time and, if needed, a
    // number.
    std::string stem;
    for (const char ch : room) {
        const bool plain = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                           ch == '-' || ch == '_';
        stem.push_back(plain ? ch : '_');
        if (stem.size() == 64) {
            break;
        }
    }
    return stem.empty() ? std::string("room") : stem;
}

}  // namespace

void RoomServer::StartRecording(Room& room) {
    if (m_config.recordDir.empty()) {
        return;
    }
    const std::int64_t startMs = std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
    // The error_code forms do not throw. An exception here would reach Dispatch and close the new
    // room; this way a bad directory shows up as a failed Create, and the room goes on without a
    // recording.
    std::error_code error;
    const std::filesystem::path dir(m_config.recordDir);
    std::filesystem::create_directories(dir, error);
    const std::string stem = RecordFileStem(room.name) + "-" + std::to_string(startMs);
    std::filesystem::path file = dir / (stem + ".skyrec");
    // A file that exists is not overwritten: the name gets "-2", "-3" and so on, up to "-999".
    for (int n = 2; std::filesystem::exists(file, error) && n < 1000; ++n) {
        file = dir / (stem + "-" + std::to_string(n) + ".skyrec");
    }
    RecordHeader header;
    header.protocolVersion = kProtocolVersion;
    header.gameVersion = room.version;
    header.roomName = room.name;
    header.startUnixMs = startMs;
    std::string why;
    room.record = RecordWriter::Create(file.string(), header, why);
    if (!room.record) {
        Log(LogLevel::Warning, fmt::format("room \"{}\" is not recorded: {}", Printable(room.name), why));
        return;
    }
    // What a watcher joining at the start would be told: the room with no one in it yet, then every
    // arrival as it comes.
    RoomJoined joined;
    // The fields match those JoinPlayer fills for a real joiner, so a new one has to be added in
    // both places. Actor 0 stands for a watcher, as players are numbered from 1.
    joined.name = room.name;
    joined.actor = 0;
    joined.masterActor = room.master;
    joined.created = false;
    joined.maxPlayers = room.options.maxPlayers;
    joined.isOpen = room.options.isOpen;
    joined.isVisible = room.options.isVisible;
    joined.cleanupCacheOnLeave = room.options.cleanupCacheOnLeave;
    joined.publishUserId = room.options.publishUserId;
    joined.isPrivate = !room.options.password.empty();
    joined.properties = room.properties;
    joined.lobbyProperties = room.options.lobbyProperties;
    joined.serverTimeMs = Now();
    Record(room, Encode(joined));
    Log(LogLevel::Message, fmt::format("room \"{}\" is recorded to {}", Printable(room.name), file.string()));
}

// Stores a message as the room's members receive it, stamped with the server's time in seconds. A
// failed write ends the recording and not the room; with the writer gone, later calls return at
// once.
void RoomServer::Record(Room& room, const Bytes& bytes) {
    if (!room.record) {
        return;
    }
    if (!room.record->Write(static_cast<double>(Now()) / 1000.0, bytes)) {
        Log(LogLevel::Warning, fmt::format("room \"{}\" stops being recorded: {}", Printable(room.name),
                                           room.record->ok() ? "a message too large" : room.record->error()));
        room.record.reset();
    }
}

void RoomServer::FlushRecords() {
    for (auto& [version, scope] : m_scopes) {
        for (auto& [name, room] : scope->rooms) {
            if (room->record && !room->record->Flush()) {
                Log(LogLevel::Warning, fmt::format("room \"{}\" stops being recorded: {}", Printable(name),
                                                   room->record->error()));
                room->record.reset();
            }
        }
    }
}

void RoomServer::FlushStreams() {
    std::vector<std::tuple<std::string, std::string, std::string>> failed;
    for (auto& [version, scope] : m_scopes) {
        for (auto& [name, room] : scope->rooms) {
            // The try is around one room, so a fault in its streams does not keep the other rooms
            // from getting theirs.
            try {
                if (m_probe && !room->pendingStreams.empty()) {
                    m_probe(version, name);
                }
                for (const auto& [viewId, pending] : room->pendingStreams) {
                    for (const auto& [actor, peer] : room->players) {
                        // Asked for each receiver, so one update may go to a near player and be
                        // passed over for a distant one. The sender does not get its own update
                        // back.
                        if (actor != pending.first &&
                            room->interest.Due(viewId, actor, Now(), m_config.streamRates)) {
                            m_fanout.push_back(peer);
                        }
                    }
                    // The recording gets the update whatever receivers were due, so it holds more
                    // than a distant player saw.
                    Record(*room, pending.second);
                    SendFanout(pending.second, Delivery::Unsequenced, kStreamChannel);
                }
            } catch (const std::exception& e) {
                // The list may be half filled when the exception comes; left as it is, those peers
                // would receive the next room's update.
                m_fanout.clear();
                failed.emplace_back(version, name, fmt::format("sending its stream updates: {}", e.what()));
            }
            room->pendingStreams.clear();
        }
    }
    // Done after the loops, because FailRoom erases from the map they walk through.
    for (const auto& [version, name, why] : failed) {
        FailRoom(version, name, why);
    }
}

// Closes a room after a fault. Members are told and reset directly, not through RemovePlayer,
// which would send leaves and master changes for a room that is about to go. They stay connected
// and can join another room.
void RoomServer::FailRoom(const std::string& version, const std::string& name, const std::string& why) {
    Scope& scope = ScopeOf(version);
    const auto it = scope.rooms.find(name);
    if (it == scope.rooms.end()) {
        return;
    }
    Log(LogLevel::Error, fmt::format("room \"{}\" failed and was closed: {}", Printable(name), why));
    const Bytes notice = Encode(RoomClosed{"The room failed and was closed"});
    const Bytes left = Encode(RoomLeft{});
    const auto players = it->second->players;
    for (const auto& [actor, peer] : players) {
        Client* member = FindClient(peer);
        if (member == nullptr) {
            continue;
        }
        // Two messages: the first gives the reason, the second is the RoomLeft that a client gets
        // on leaving a room.
        SendBytes(peer, notice, Delivery::Reliable);
        SendBytes(peer, left, Delivery::Reliable);
        member->room.clear();
        member->actor = 0;
        member->properties = Table{};
    }
    EndRoom(scope, name);
}

// --- the cluster: a registry shared with other servers, redirects and tickets ---------------------

namespace {

// Lobby pushes of a server in a cluster: at most this often, as the other servers' rooms change.
constexpr std::int64_t kClusterLobbyIntervalMs = 50;

}  // namespace

// Announces this server before it has any rooms, so the other workers count it when they place
// rooms. The random prefix goes into the room names it makes up.
void RoomServer::JoinCluster(ClusterRole role) {
    m_cluster = std::move(role);
    std::array<std::uint8_t, 4> random{};
    randombytes_buf(random.data(), random.size());
    m_roomPrefix = ToHex(random);
    auto host = std::make_shared<HostRooms>();
    host->id = m_cluster->hostId;
    host->address = m_cluster->address;
    host->port = m_transport->port();
    host->local = true;
    m_cluster->registry->Publish(std::move(host));
    RefreshSnapshot();
}

void RoomServer::RefreshSnapshot() {
    if (!m_cluster) {
        return;
    }
    // The number is read before the list. If a change comes in between, the list is newer than the
    // noted number, and the next step merely takes it once more.
    const std::uint64_t generation = m_cluster->registry->generation();
    if (!m_snapshot || generation != m_snapshotGeneration) {
        m_snapshot = m_cluster->registry->Snapshot();
        m_snapshotGeneration = generation;
    }
}

// Publishes the whole state whenever something changed. A published HostRooms is shared with other
// threads and must not be altered, so a new one is built each time.
void RoomServer::PublishHost() {
    bool changed = false;
    for (const auto& [version, scope] : m_scopes) {
        changed = changed || !scope->changedRooms.empty() || scope->statsChanged;
    }
    if (!changed) {
        return;
    }
    auto host = std::make_shared<HostRooms>();
    host->id = m_cluster->hostId;
    host->address = m_cluster->address;
    host->port = m_transport->port();
    host->local = true;
    for (auto& [version, scope] : m_scopes) {
        scope->changedRooms.clear();
        scope->statsChanged = false;
        // Versions with neither players nor rooms are left out, although their scopes remain on
        // this server.
        if (scope->online.empty() && scope->rooms.empty()) {
            continue;
        }
        HostVersion& v = host->versions[version];
        for (const auto& [name, room] : scope->rooms) {
            v.rooms.emplace(name, ListedRoom{InfoOf(*room), room->options.isVisible});
            v.playersInRooms += static_cast<std::int32_t>(room->players.size());
        }
        v.playersOnline = static_cast<std::int32_t>(scope->online.size());
        v.playersInLobby = static_cast<std::int32_t>(scope->lobby.size());
    }
    m_cluster->registry->Publish(std::move(host));
}

// Lists this server's rooms from live state and the other hosts' from the snapshot. Its own entry
// in the snapshot may be a step behind, so it is skipped.
std::vector<RoomInfo> RoomServer::ListedRooms(const std::string& version) const {
    std::vector<RoomInfo> rooms;
    if (const auto it = m_scopes.find(version); it != m_scopes.end()) {
        for (const auto& [name, room] : it->second->rooms) {
            if (room->options.isVisible) {
                rooms.push_back(InfoOf(*room));
            }
        }
    }
    if (!m_cluster || !m_snapshot) {
        return rooms;
    }
    for (const auto& host : *m_snapshot) {
        if (host->id == m_cluster->hostId) {
            continue;  // listed live above
        }
        const auto v = host->versions.find(version);
        if (v == host->versions.end()) {
            continue;
        }
        for (const auto& [name, listed] : v->second.rooms) {
            if (listed.isVisible) {
                rooms.push_back(listed.info);
            }
        }
    }
    return rooms;
}

void RoomServer::FlushClusterLobbies() {
    // A change inside the 50 ms is not lost: m_listedGeneration stays behind, so a later step
    // passes this test. What this server published in the current step shows up after the next
    // RefreshSnapshot.
    if (m_snapshotGeneration == m_listedGeneration || Now() - m_lastLobbyPush < kClusterLobbyIntervalMs) {
        return;
    }
    m_lastLobbyPush = Now();
    m_listedGeneration = m_snapshotGeneration;
    for (auto& [version, scope] : m_scopes) {
        if (scope->lobby.empty()) {
            // Nobody to tell: the next one to join the lobby gets the whole list.
            m_listed.erase(version);
            m_listedStats.erase(version);
            continue;
        }
        std::map<std::string, RoomInfo> now;
        for (auto& info : ListedRooms(version)) {
            const std::string name = info.name;
            // If two hosts list the same name, the first one stays, and this server's rooms come
            // first in the list.
            now.emplace(name, std::move(info));
        }
        // The lobby gets the difference from what it was last told. With {A, B} before and {B, C}
        // now, and B unchanged, it is sent C as new and A as removed.
        auto& before = m_listed[version];
        std::vector<RoomInfo> changes;
        for (const auto& [name, info] : now) {
            const auto it = before.find(name);
            if (it == before.end() || !(it->second == info)) {
                changes.push_back(info);
            }
        }
        for (const auto& [name, info] : before) {
            if (now.count(name) == 0) {
                RoomInfo gone;
                gone.name = name;
                gone.removed = true;
                changes.push_back(std::move(gone));
            }
        }
        before = std::move(now);
        const Stats stats = StatsFor(version);
        Stats& sent = m_listedStats[version];
        if (changes.empty() && stats == sent) {
            continue;
        }
        sent = stats;
        if (!changes.empty()) {
            for (const Bytes& page : RoomListPages(std::move(changes), false)) {
                m_fanout.assign(scope->lobby.begin(), scope->lobby.end());
                SendFanout(page, Delivery::Reliable);
            }
        }
        m_fanout.assign(scope->lobby.begin(), scope->lobby.end());
        SendFanout(Encode(stats), Delivery::Reliable);
    }
}

// Picks the worker of this process that a room name belongs to. With three workers and a hash of
// 10, it is 10 % 3 = 1, the second. Workers agree as long as their snapshots list the same
// workers, which come sorted by id.
const HostRooms* RoomServer::PlacementOf(const std::string& version, const std::string& name) const {
    if (!m_snapshot) {
        return nullptr;
    }
    std::vector<const HostRooms*> workers;
    for (const auto& host : *m_snapshot) {
        if (host->local) {
            workers.push_back(host.get());
        }
    }
    if (workers.empty()) {
        return nullptr;
    }
    return workers[PlacementHash(version, name) % workers.size()];
}

// The load is players plus rooms: two rooms with 3 and 5 players make 10, so empty rooms weigh
// something too. This server is counted live, the others from what they last published. On a tie
// the first in the list stays.
const HostRooms* RoomServer::QuietestWorker(const std::string& version) const {
    if (!m_snapshot) {
        return nullptr;
    }
    const HostRooms* quietest = nullptr;
    std::int64_t least = std::numeric_limits<std::int64_t>::max();
    for (const auto& host : *m_snapshot) {
        if (!host->local) {
            continue;
        }
        std::int64_t load = 0;
        if (host->id == m_cluster->hostId) {
            if (const auto it = m_scopes.find(version); it != m_scopes.end()) {
                for (const auto& [name, room] : it->second->rooms) {
                    load += static_cast<std::int64_t>(room->players.size()) + 1;
                }
            }
        } else if (const auto v = host->versions.find(version); v != host->versions.end()) {
            load = v->second.playersInRooms + static_cast<std::int64_t>(v->second.rooms.size());
        }
        if (load < least) {
            least = load;
            quietest = host.get();
        }
    }
    return quietest;
}

// Finds the other server that has the room; callers check their own rooms first. The pointer
// belongs to m_snapshot and is good until the next RefreshSnapshot.
const HostRooms* RoomServer::HostOf(const std::string& version, const std::string& name) const {
    if (!m_snapshot) {
        return nullptr;
    }
    for (const auto& host : *m_snapshot) {
        if (host->id == m_cluster->hostId) {
            continue;
        }
        const auto v = host->versions.find(version);
        if (v != host->versions.end() && v->second.rooms.count(name) != 0) {
            return host.get();
        }
    }
    return nullptr;
}

std::pair<const HostRooms*, std::string> RoomServer::RandomCandidate(const std::string& version,
                                                                     const JoinRandom& m) const {
    if (!m_snapshot) {
        return {nullptr, {}};
    }
    // The registry holds only what rooms publish to the lobby: a room that publishes every expected
    // key with the expected value is a sure match, one that publishes none of them a likely one (its
    // server checks every property before the join).
    for (const bool strict : {true, false}) {
        for (const auto& host : *m_snapshot) {
            if (host->id == m_cluster->hostId) {
                continue;
            }
            const auto v = host->versions.find(version);
            if (v == host->versions.end()) {
                continue;
            }
            for (const auto& [name, listed] : v->second.rooms) {
                const RoomInfo& info = listed.info;
                if (!info.isOpen || !listed.isVisible || info.isPrivate ||
                    info.playerCount >= info.maxPlayers ||
                    (m.maxPlayers != 0 && info.maxPlayers != m.maxPlayers)) {
                    continue;
                }
                bool fits = true;
                for (const auto& [key, value] : m.expectedProperties) {
                    const Value* have = info.properties.Find(key);
                    // A published key with another value rules the room out in both rounds; an
                    // unpublished key does so only in the strict one. For {mode: 1, map: 2}, a
                    // room that publishes just mode 1 fails the first round and can be chosen in
                    // the second.
                    if (have ? !(*have == value) : strict) {
                        fits = false;
                        break;
                    }
                }
                if (fits) {
                    return {host.get(), name};
                }
            }
        }
    }
    return {nullptr, {}};
}

// Sends the client to another server with a signed ticket. The ticket names the operation, room,
// target and client, and OnRedeem and TakeTicket on the target compare each of these, so it serves
// for this one request.
void RoomServer::SendRedirect(Client& c, MessageType op, const HostRooms& host, const std::string& room) {
    TicketClaims t;
    t.operation = op;
    t.gameVersion = c.version;
    t.room = room;
    t.userId = c.userId;
    t.staffRole = c.staffRole;
    t.clientKey = c.publicKey;
    t.target = host.id;
    // Wall time, because the target may be another process whose steady clock has nothing to do
    // with this one. The clocks of the servers must therefore agree to well within the ticket's
    // lifetime.
    t.expiresAtMs = m_wallClock() + static_cast<std::int64_t>(m_cluster->ticketLifetimeMs);
    randombytes_buf(t.nonce.data(), t.nonce.size());
    Send(c.peer, Redirect{op, host.address, host.port, m_cluster->key.Sign(t)});
}

void RoomServer::OnRedeem(Client& c, const Redeem& m) {
    // Until a good ticket says otherwise, the room request that follows is refused: a client that
    // was sent here never ends up redirected again, nor handled as if it came with no ticket.
    c.ticketState = Client::TicketState::Refused;
    if (!m_cluster) {
        Warn(c, "refused a ticket from {}: this server takes none", Who(c));
        return;
    }
    const std::int64_t now = m_wallClock();
    // Nonces are kept until their ticket expires. After that the expiry test below refuses the
    // ticket anyway, so forgetting them opens nothing and the map stays small.
    std::erase_if(m_usedTickets, [now](const auto& used) { return used.second < now; });
    const auto claims = m_cluster->key.Open(m.ticket);
    const char* why = nullptr;
    // The first failed test gives the reason for the log. The test for a missing result has to
    // come first, as the others read the claims.
    if (!claims) {
        why = "not signed with this fleet's key";
    } else if (claims->target != m_cluster->hostId) {
        why = "made out to another server";
    } else if (claims->expiresAtMs < now) {
        why = "expired";
    } else if (claims->userId != c.userId || claims->clientKey != c.publicKey ||
               claims->gameVersion != c.version) {
        why = "made out to another client";
    } else if (!IsRoomRequest(claims->operation)) {
        why = "not for a room request";
    } else if (m_usedTickets.count(claims->nonce) != 0) {
        why = "already used";
    }
    if (why != nullptr) {
        Warn(c, "refused a ticket from {}: {}", Who(c), why);
        return;
    }
    // Noted as soon as the ticket is accepted, even if the room request that follows should fail:
    // a second Redeem with it is refused.
    m_usedTickets.emplace(claims->nonce, claims->expiresAtMs);
    if (!claims->staffRole.empty() && c.staffRole.empty()) {
        // Checked by the lobby that signed the ticket: the role goes with the client into its room.
        c.staffRole = claims->staffRole;
    }
    c.ticketState = Client::TicketState::Held;
    c.ticket = *claims;
}

bool RoomServer::TakeTicket(Client& c, MessageType op, std::string& room, bool& ticketed) {
    ticketed = false;
    const Client::TicketState state = c.ticketState;
    // A ticket, good or refused, counts for one room request. It is cleared before the checks, so
    // the next request starts without one.
    c.ticketState = Client::TicketState::None;
    if (state == Client::TicketState::None) {
        return true;
    }
    if (state == Client::TicketState::Refused) {
        Fail(c, op, ErrorCode::NotAllowed, "The server refused the redirect's ticket");
        return false;
    }
    // A create or a random join may leave the room open, as the redirecting server chose it. A
    // JoinRoom must name it: a ticket for "a" does not fit a join of "b" or of an empty name.
    const bool sameRoom = c.ticket.room == room || (op != MessageType::JoinRoom && room.empty());
    if (c.ticket.operation != op || !sameRoom) {
        Warn(c, "refused {} from {}: its ticket is for another request", MessageTypeName(op), Who(c));
        Fail(c, op, ErrorCode::NotAllowed, "The redirect's ticket is for another request");
        return false;
    }
    // Hands the chosen name back, so a create without a name uses the one the redirecting server
    // placed here, and a random join tries that room first.
    room = c.ticket.room;
    ticketed = true;
    return true;
}

// --- chat ------------------------------------------------------------------------------------------

void RoomServer::OnChatJoin(Client& c, const ChatJoin& m) {
    if (m.channel.empty() || m.channel.size() > m_config.maxNameLength ||
        c.channels.size() >= m_config.maxChatChannels) {
        Fail(c, MessageType::ChatJoin, ErrorCode::InvalidRequest, "Bad chat channel");
        return;
    }
    // Membership is kept twice, on the client and in the scope: the client's set serves the limit
    // and the cleanup on disconnect, the scope's set the delivery. Both must change together.
    c.channels.insert(m.channel);
    ScopeOf(c.version).chat[m.channel].insert(c.peer);
}

void RoomServer::OnChatLeave(Client& c, const ChatLeave& m) {
    if (c.channels.erase(m.channel) == 0) {
        return;
    }
    Scope& scope = ScopeOf(c.version);
    auto& members = scope.chat[m.channel];
    members.erase(c.peer);
    // Empty channels are removed, as OnDisconnect does too, so made-up channel names do not pile
    // up.
    if (members.empty()) {
        scope.chat.erase(m.channel);
    }
}

void RoomServer::OnChatSend(Client& c, const ChatSend& m) {
    if (c.channels.count(m.channel) == 0) {
        Fail(c, MessageType::ChatSend, ErrorCode::InvalidRequest, "Not in that chat channel");
        return;
    }
    if (m.text.size() > m_config.maxChatLength) {
        Fail(c, MessageType::ChatSend, ErrorCode::InvalidRequest, "Chat line too long");
        return;
    }
    // The line carries the user id the server holds for the sender, not one from the message. The
    // sender is a member of the channel and gets its own line back.
    const Bytes bytes = Encode(ChatLine{m.channel, c.userId, m.text});
    for (const PeerId peer : ScopeOf(c.version).chat[m.channel]) {
        SendBytes(peer, bytes, Delivery::Reliable);
    }
}

// --- plumbing --------------------------------------------------------------------------------------

void RoomServer::Send(PeerId peer, const Message& message, Delivery delivery) {
    SendBytes(peer, Encode(message), delivery);
}

void RoomServer::SendBytes(PeerId peer, const Bytes& bytes, Delivery delivery) {
    if (Admit(peer, bytes.size(), delivery) && m_transport->Send(peer, kRoomChannel, bytes, delivery)) {
        ++m_messagesOut;
    }
}

void RoomServer::SendShared(PeerId peer, const std::shared_ptr<const Bytes>& bytes, Delivery delivery) {
    if (Admit(peer, bytes->size(), delivery) &&
        m_transport->SendShared(peer, kRoomChannel, bytes, delivery)) {
        ++m_messagesOut;
    }
}

// Sends one message to the peers in m_fanout, which the caller has filled, and empties the list
// for the next one. Peers that Admit turns down are taken out first.
void RoomServer::SendFanout(const Bytes& bytes, Delivery delivery, std::uint8_t channel) {
    std::erase_if(m_fanout, [&](PeerId peer) { return !Admit(peer, bytes.size(), delivery); });
    m_messagesOut += m_transport->SendToMany(m_fanout, channel, bytes, delivery);
    m_fanout.clear();
}

// Decides whether a message may still be queued for a peer. It can mark the peer as leaving but
// does not free it, so callers may go on looping over members.
bool RoomServer::Admit(PeerId peer, std::size_t size, Delivery delivery) {
    Client* c = FindClient(peer);
    if (c == nullptr) {
        return true;  // refused before it was ever a client
    }
    if (c->leaving) {
        return false;
    }
    // ENet's bookkeeping of one packet, about: counted so that many small messages weigh what they hold.
    constexpr std::size_t kPacketOverhead = 128;
    c->queued += size + kPacketOverhead;
    if (c->queued <= m_config.maxQueuedBytesPerPeer) {
        return true;
    }
    // The running count does not go down as the transport delivers, so passing the bound may be a
    // false alarm. With a bound of 1,000,000 and 200,000 bytes really queued, the count restarts
    // from 200,000 plus this message, and it is let through.
    c->queued = m_transport->QueuedBytes(peer) + size + kPacketOverhead;
    if (c->queued <= m_config.maxQueuedBytesPerPeer) {
        return true;
    }
    // The message is not going out, so its share is taken off the count again.
    c->queued -= size + kPacketOverhead;
    if (delivery != Delivery::Reliable) {
        return false;  // lost on the way, as it might have been anyway
    }
    // A reliable message cannot be skipped: a peer that does not take what it is sent must go.
    SendAway(*c, "Too far behind: the server's messages are not being received");
    return false;
}

void RoomServer::SendAway(Client& c, const std::string& text) {
    if (c.leaving) {
        return;
    }
    // Marked now, removed in SendAwayLeavers. Callers are often looping over a room or a lobby,
    // and removing the client here would change the sets under them. The mark also stops its input
    // and output, and a second call is ignored.
    c.leaving = true;
    Log(LogLevel::Warning, fmt::format("sending {} away: {}", Who(c), text));
    m_leavers.emplace_back(c.peer, text);
}

void RoomServer::SendAwayLeavers() {
    // Refusing runs the leave of the peer's room, which may send more and overflow another peer.
    while (!m_leavers.empty()) {
        // Works on a batch it has moved out, because the leaves below can add to m_leavers; the
        // outer loop then takes another round.
        auto leavers = std::move(m_leavers);
        m_leavers.clear();
        for (const auto& [peer, text] : leavers) {
            if (FindClient(peer) == nullptr) {
                continue;
            }
            // At once, its queue dropped: a flood stops costing anything now, not once its output is
            // through. The cause travels in the disconnect's code.
            m_transport->DisconnectNow(peer, static_cast<std::uint32_t>(RefusalCause::TooMuchTraffic));
            m_farewells.insert(peer);
            OnDisconnect(peer);
        }
    }
}

// Logs at most warningsPerCause lines per client and cause in 10 s. The text comes as a function,
// so a suppressed warning costs no formatting.
void RoomServer::LogLimited(Client& c, std::string_view cause, const std::function<std::string()>& text) {
    const std::int64_t now = Now();
    auto it = c.warnings.find(cause);
    if (it == c.warnings.end()) {
        it = c.warnings.emplace(std::string(cause), WarningWindow{now, 0, 0}).first;
    }
    WarningWindow& w = it->second;
    if (now - w.start >= 10000) {
        // The count is reported when the same cause comes up again after the window. With a limit
        // of 5 and 12 warnings, 5 are logged, and the next one after the 10 s is preceded by "7
        // more like the next".
        if (w.suppressed > 0) {
            Log(LogLevel::Warning,
                fmt::format("{} more like the next from {} were not logged", w.suppressed, Who(c)));
        }
        w = WarningWindow{now, 0, 0};
    }
    if (w.logged >= m_config.warningsPerCause) {
        ++w.suppressed;
        return;
    }
    ++w.logged;
    Log(LogLevel::Warning, text());
}

// Each refused request takes one from the refusals bucket, which refills slowly. A client that now
// and then asks for something it may not have stays; one that keeps doing so is sent away.
void RoomServer::Strike(Client& c) {
    if (!c.refusals.Take(Now())) {
        SendAway(c, "Too many refused requests");
    }
}

void RoomServer::Fail(Client& c, MessageType op, ErrorCode code, const std::string& text) {
    Send(c.peer, OperationFailed{op, code, text});
}

// Says why, disconnects and removes the client at once. The Client is freed here, so the caller
// must not use its reference any more. Peers without a Client can be refused too.
void RoomServer::Refuse(PeerId peer, RefusalCause cause, const std::string& text) {
    // Past the output bound: the farewell is the one message that still goes.
    if (m_transport->Send(peer, kRoomChannel, Encode(Refused{cause, text}), Delivery::Reliable)) {
        ++m_messagesOut;
    }
    m_transport->Disconnect(peer, static_cast<std::uint32_t>(cause));
    m_farewells.insert(peer);
    // The client leaves its room and scope now; the transport's own disconnect event finds nothing.
    OnDisconnect(peer);
}

void RoomServer::Log(LogLevel level, const std::string& text) {
    // Warnings have a server-wide budget too: many peers, each within its own, cannot flood the log.
    if (level == LogLevel::Warning) {
        // Messages and errors are not limited, just warnings. When the budget allows one again,
        // the number skipped is written first, straight to the outputs, so that the note does not
        // use up budget itself.
        if (!m_warningBudget.Take(Now())) {
            ++m_warningsUnlogged;
            return;
        }
        if (m_warningsUnlogged > 0) {
            const std::string skipped =
                fmt::format("{} warnings were not logged (too many)", m_warningsUnlogged);
            m_warningsUnlogged = 0;
            m_log.Write(level, skipped);
            if (m_sink) {
                m_sink(level, skipped);
            }
        }
    }
    m_log.Write(level, text);
    if (m_sink) {
        m_sink(level, text);
    }
}

std::string RoomServer::Who(const Client& c) const {
    // Before the Hello there is no name or user id yet, so the address stands for the client.
    if (!c.welcomed) {
        return c.address;
    }
    return fmt::format("\"{}\" ({}, {})", Printable(c.nickname, 32), Printable(c.userId, 32), c.address);
}

// Creates the scope on first use. It is held by pointer, so the reference stays good when other
// versions are added.
RoomServer::Scope& RoomServer::ScopeOf(const std::string& version) {
    auto& scope = m_scopes[version];
    if (!scope) {
        scope = std::make_unique<Scope>();
    }
    return *scope;
}

RoomServer::Client* RoomServer::FindClient(PeerId peer) {
    const auto it = m_clients.find(peer);
    return it == m_clients.end() ? nullptr : it->second.get();
}

// Looks the room up by name each time, so a room that has ended gives null and no pointer to it is
// kept in the client.
RoomServer::Room* RoomServer::RoomOf(Client& c) {
    if (c.room.empty()) {
        return nullptr;
    }
    auto& rooms = ScopeOf(c.version).rooms;
    const auto it = rooms.find(c.room);
    return it == rooms.end() ? nullptr : it->second.get();
}

// Returns a copy of the room's state, so the caller holds nothing that a later step could change
// or destroy. Of the password it tells just whether there is one.
std::optional<RoomState> RoomServer::FindRoom(const std::string& version, const std::string& name) const {
    const auto scope = m_scopes.find(version);
    if (scope == m_scopes.end()) {
        return std::nullopt;
    }
    const auto it = scope->second->rooms.find(name);
    if (it == scope->second->rooms.end()) {
        return std::nullopt;
    }
    const Room& room = *it->second;
    RoomState s;
    s.name = room.name;
    s.master = room.master;
    for (const auto& [actor, peer] : room.players) {
        s.actors.push_back(actor);
    }
    s.properties = room.properties;
    s.isOpen = room.options.isOpen;
    s.isVisible = room.options.isVisible;
    s.isPrivate = !room.options.password.empty();
    s.cacheSize = room.cache.size();
    s.objectCount = room.objects.size();
    return s;
}

}  // namespace sky::server
