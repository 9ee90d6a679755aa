/*
 * Plays one byte script against a real room server on an in-process network and reports, as text,
 * whatever it did to clients that should not have been affected. SetUp, Run and Check must be
 * called in that order: SetUp builds the bystanders' rooms and saves their state in m_before, Run
 * turns input bytes into actions of the fuzzing peers, and Check compares the rooms with the saved
 * state. Pump is the one place where the server steps and arriving messages are drained. All
 * stages write to m_violations, and an empty string means nothing was found.
 */
#include "RoomScriptHarness.h"

#include <array>
#include <memory>
#include <optional>
#include <set>

#include <fmt/format.h>

#include "platform/server/RoomServer.h"
#include "platform/wire/LoopbackTransport.h"
#include "platform/wire/SessionCrypto.h"

namespace sky::fuzz {

using namespace sky::wire;
using server::RoomServer;
using server::RoomState;

namespace {

// Bounds the work one input can cause. A Step record runs at most 8 server steps, so the records
// of a script add up to no more than 512 * 8 = 4096.
constexpr std::size_t kMaxRecords = 512;
constexpr const char* kPrivateRoom = "calm-private";
constexpr const char* kClosedRoom = "calm-closed";
// Long enough that no mutation finds it by chance; the seed corpus never holds it.
constexpr const char* kPrivatePassword = "kW3v-9qLx-Tb7e-Zr2m-Hy6d";

// One side of a connection to the server: a loopback host, its peer and its session keys.
struct Peer {
    std::unique_ptr<LoopbackTransport> transport;
    PeerId server = kNoPeer;
    std::unique_ptr<SessionCrypto> crypto;
    // Set by Drain when the transport reports the connection, not by Connect. Until then the send
    // helpers drop messages silently.
    bool connected = false;
    bool disconnected = false;
    std::vector<Message> received;  // bystanders only: what arrived since the last look
};

class Harness {
public:
    Harness() : m_net(LoopbackOptions{}) {
        server::ServerConfig config;
        config.appId = kFuzzAppId;
        config.gameVersions = {kFuzzGameVersion, "2.0"};
        config.maxRooms = 64;
        config.maxCachePerRoom = 64;
        m_server = std::make_unique<RoomServer>(std::move(config), m_net.Listen(0));
        // The server reads the loopback network's clock, so timeouts follow the script's Advance
        // records instead of real time and an input replays the same way.
        m_server->SetClock([this] { return static_cast<std::int64_t>(m_net.nowMs()); });
        for (auto& peer : m_bystanders) {
            Connect(peer);
        }
        for (auto& peer : m_fuzzers) {
            Connect(peer);
        }
    }

    // Builds the bystanders' two rooms; false (with a violation) when the server does not let them.
    bool SetUp() {
        // The connections must be reported before the greetings, because SendHello does nothing
        // for a peer that is not connected yet.
        Pump(2);
        for (std::size_t i = 0; i < m_bystanders.size(); ++i) {
            SendHello(m_bystanders[i], kFuzzGameVersion, kFuzzAppId, fmt::format("calm-{}", i),
                      fmt::format("c-{}", i));
        }
        // This step brings back the Welcome with the server's public key; the sealed messages
        // below cannot be made without it.
        Pump(1);
        Peer& a = m_bystanders[0];
        Peer& b = m_bystanders[1];
        Peer& c = m_bystanders[2];

        RoomOptions hidden;
        hidden.maxPlayers = 8;
        hidden.properties = Table{{"map", Value(3)}, {"mode", Value("duel")}};
        hidden.lobbyProperties = {"map"};
        hidden.password = kPrivatePassword;
        SendSealed(a, CreateRoom{kPrivateRoom, hidden, Table{{"team", Value(1)}}});
        Pump(1);
        SendSealed(b, JoinRoom{kPrivateRoom, kPrivatePassword, Table{{"team", Value(2)}}});
        Pump(1);
        SendPlain(a, Instantiate{"Player",
                                 Vector3(1.0f, 0.0f, 2.0f),
                                 Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                 0,
                                 {},
                                 {1001, 1002},
                                 false,
                                 true});
        SendPlain(a, SendRpc{1001, "SetColor", RpcTarget::AllBuffered, 0, {Value(3)}});
        SendPlain(
            a, RaiseEvent{7, Value("hello"), ReceiverGroup::Others, {}, true, EventCaching::AddToRoomCache});
        SendPlain(b, SetPlayerProperties{2, Table{{"kills", Value(0)}}});
        SendPlain(
            b, Instantiate{
                   "Player", Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0, {}, {2001}, false, true});

        // The room is created open with three seats to spare, then closed by the false in
        // SetRoomProperties below. Only that flag, not a lack of seats, keeps others out.
        RoomOptions closed;
        closed.maxPlayers = 4;
        closed.properties = Table{{"map", Value(1)}};
        closed.lobbyProperties = {"map"};
        SendPlain(c, CreateRoom{kClosedRoom, closed, Table{}});
        Pump(1);
        SendPlain(c, Instantiate{"Crate",
                                 Vector3(5.0f),
                                 Quaternion(1.0f, 0.0f, 0.0f, 0.0f),
                                 1,
                                 {Value(9)},
                                 {1001},
                                 false,
                                 true});
        SendPlain(c, SetRoomProperties{Table{{"round", Value(1)}}, false, std::nullopt});
        Pump(2);

        const auto privateRoom = m_server->FindRoom(kFuzzGameVersion, kPrivateRoom);
        const auto closedRoom = m_server->FindRoom(kFuzzGameVersion, kClosedRoom);
        // The four cache entries are the two Instantiates, the AllBuffered call and the event
        // added to the room cache; player properties add none. Anyone changing the traffic above
        // must change these counts too.
        if (!privateRoom || privateRoom->actors != std::vector<std::int32_t>{1, 2} ||
            privateRoom->cacheSize != 4 || !closedRoom || closedRoom->isOpen ||
            closedRoom->objectCount != 1) {
            Violation("the bystanders' rooms were not built as planned");
            return false;
        }
        m_before = {*privateRoom, *closedRoom};
        // Replies to the setup would count as stray traffic once watching starts, so they are
        // dropped before m_watching is set.
        for (auto& peer : m_bystanders) {
            peer.received.clear();
        }
        m_watching = true;
        return true;
    }

    void Run(std::span<const std::uint8_t> input) {
        std::size_t at = 0;
        // Past the end this yields 0, and chunk returns only what is left, so a record cut short
        // still runs: a length of 300 with 10 bytes remaining gives 10.
        auto byte = [&]() -> std::uint8_t { return at < input.size() ? input[at++] : 0; };
        auto chunk = [&](std::size_t n) {
            n = std::min(n, input.size() - at);
            const auto out = input.subspan(at, n);
            at += n;
            return out;
        };
        for (std::size_t records = 0; at < input.size() && records < kMaxRecords && m_violations.empty();
             ++records) {
            // A head of 0x0A has low bits 2, Sealed, and 0x0A >> 3 = 1, so peer 1 acts. All eight
            // values of the low bits name an action and the modulo keeps the peer in range, so no
            // head byte is invalid.
            const std::uint8_t head = byte();
            const auto op = static_cast<FuzzOp>(head & 0x07);
            Peer& peer = m_fuzzers[(head >> 3) % kFuzzPeers];
            switch (op) {
                case FuzzOp::Reliable:
                case FuzzOp::Unreliable: {
                    const std::size_t n = byte() | (static_cast<std::size_t>(byte()) << 8);
                    const auto bytes = chunk(n);
                    // The payload has been consumed already, so the next record starts at the same
                    // place whether or not this peer is connected.
                    if (peer.connected) {
                        peer.transport->Send(
                            peer.server, kRoomChannel, bytes,
                            op == FuzzOp::Reliable ? Delivery::Reliable : Delivery::UnreliableFragment);
                    }
                    break;
                }
                case FuzzOp::Sealed: {
                    const std::size_t n = byte() | (static_cast<std::size_t>(byte()) << 8);
                    const auto bytes = chunk(n);
                    // Without keys the bytes go as the box itself: a box that can never open.
                    const Sealed sealed = peer.crypto->ready()
                                              ? Sealed{peer.crypto->Seal(bytes)}
                                              : Sealed{wire::Bytes(bytes.begin(), bytes.end())};
                    SendPlain(peer, sealed);
                    break;
                }
                case FuzzOp::Hello: {
                    const std::uint8_t flags = byte();
                    const auto nick = chunk(byte());
                    // The user id comes from the peer's index, f-0 to f-2, which keeps it apart
                    // from the bystanders' c-0 to c-2.
                    SendHello(peer, (flags & 1) ? "2.0" : kFuzzGameVersion,
                              (flags & 2) ? "another-app" : kFuzzAppId, std::string(nick.begin(), nick.end()),
                              (flags & 4) ? std::string() : fmt::format("f-{}", &peer - m_fuzzers.data()));
                    break;
                }
                case FuzzOp::Step:
                    Pump(1 + byte() % 8);
                    break;
                case FuzzOp::Advance:
                    m_net.Advance(25u * byte());
                    Pump(1);
                    break;
                case FuzzOp::Reconnect:
                    // Both branches read the code byte, again so that parsing does not depend on
                    // the connection state.
                    if (peer.connected) {
                        peer.transport->Disconnect(peer.server, byte());
                    } else {
                        byte();
                    }
                    // Connect replaces the old transport, so the server gets a step to take in the
                    // disconnect first.
                    Pump(1);
                    Connect(peer);
                    break;
                case FuzzOp::Sever:
                    if (peer.connected) {
                        peer.transport->Sever(peer.server);
                    }
                    // No step runs here, so the server is not told of the cut. The new connection
                    // completes in a later Pump, and records sent for this peer before that are
                    // dropped.
                    Connect(peer);
                    break;
            }
        }
        // Lets the last records take effect, and their replies arrive, before Check looks at the
        // rooms.
        Pump(3);
    }

    // Compares the bystanders' rooms with how they were before the script.
    void Check() {
        // The order must match that of m_before, which is read by the same index.
        const std::array<const char*, 2> names{kPrivateRoom, kClosedRoom};
        for (std::size_t i = 0; i < names.size(); ++i) {
            const auto now = m_server->FindRoom(kFuzzGameVersion, names[i]);
            if (!now) {
                Violation(fmt::format("room \"{}\" vanished", names[i]));
                continue;
            }
            const RoomState& was = m_before[i];
            if (now->actors != was.actors || now->master != was.master) {
                Violation(fmt::format("room \"{}\" changed its members or master", names[i]));
            }
            if (!(now->properties == was.properties) || now->isOpen != was.isOpen ||
                now->isVisible != was.isVisible || now->isPrivate != was.isPrivate) {
                Violation(fmt::format("room \"{}\" changed its properties or flags", names[i]));
            }
            if (now->cacheSize != was.cacheSize || now->objectCount != was.objectCount) {
                Violation(fmt::format("room \"{}\" changed its cache ({} -> {} entries, {} -> {} objects)",
                                      names[i], was.cacheSize, now->cacheSize, was.objectCount,
                                      now->objectCount));
            }
        }
        for (std::size_t i = 0; i < m_bystanders.size(); ++i) {
            if (m_bystanders[i].disconnected || !m_bystanders[i].connected) {
                Violation(fmt::format("bystander {} lost its connection", i));
            }
        }
    }

    std::string violations() const { return m_violations; }

private:
    // Starts over with a fresh host and fresh keys, so nothing sealed for an earlier connection
    // carries over. It relies on the server already listening, since it asks for the port.
    void Connect(Peer& peer) {
        peer.transport = m_net.Client();
        peer.server = peer.transport->Connect("127.0.0.1", m_server->port());
        peer.crypto = std::make_unique<SessionCrypto>(SessionCrypto::Role::Client);
        peer.connected = false;
        peer.disconnected = false;
    }

    void SendPlain(Peer& peer, const Message& message) {
        if (peer.connected) {
            const wire::Bytes bytes = Encode(message);
            peer.transport->Send(peer.server, kRoomChannel, bytes, Delivery::Reliable);
        }
    }

    // Used only by SetUp, after the keys are derived. Run seals raw bytes instead, so that
    // plaintext which is no valid message can also reach the server inside a good box.
    void SendSealed(Peer& peer, const Message& message) {
        SendPlain(peer, peer.crypto->SealMessage(message));
    }

    void SendHello(Peer& peer, const std::string& version, const std::string& appId,
                   const std::string& nickname, const std::string& userId) {
        SendPlain(peer,
                  wire::Hello{kProtocolVersion, appId, version, nickname, userId, peer.crypto->publicKey()});
    }

    // Steps the server `steps` times; after each step the bystanders stream their views and every peer
    // takes what arrived.
    void Pump(std::size_t steps) {
        for (std::size_t i = 0; i < steps; ++i) {
            if (m_watching) {
                SendStreamOf(m_bystanders[0], 1001, 1.0f);
                SendStreamOf(m_bystanders[1], 2001, 2.0f);
            }
            m_server->Step();
            for (std::size_t b = 0; b < m_bystanders.size(); ++b) {
                Drain(m_bystanders[b], true);
            }
            for (auto& peer : m_fuzzers) {
                Drain(peer, false);
            }
            if (m_watching) {
                // Checking after each step also empties the received lists, so they do not grow
                // over a long script.
                CheckBystanderTraffic();
            }
        }
    }

    void SendStreamOf(Peer& peer, std::int32_t viewId, float x) {
        if (peer.connected) {
            const wire::Bytes bytes =
                Encode(SendStream{viewId, {Value(Vector3(x, 0.0f, 0.0f)), Value(x > 1.5f)}});
            peer.transport->Send(peer.server, kRoomChannel, bytes, Delivery::UnreliableFragment);
        }
    }

    void Drain(Peer& peer, bool bystander) {
        // The vector is shared by all peers; what is left from the previous one must not be
        // handled as this one's.
        m_events.clear();
        peer.transport->Service(m_events);
        for (auto& ev : m_events) {
            switch (ev.type) {
                case TransportEvent::Type::Connect:
                    peer.connected = true;
                    break;
                case TransportEvent::Type::Disconnect:
                    peer.connected = false;
                    peer.disconnected = true;
                    break;
                case TransportEvent::Type::Receive: {
                    std::optional<Message> message;
                    try {
                        message = Decode(ev.data);
                    } catch (const DecodeError& e) {
                        Violation(fmt::format("the server sent bytes that do not decode: {}", e.what()));
                        // Leaves the switch with message still empty, which must not be
                        // dereferenced below. The remaining events are still handled.
                        break;
                    }
                    // Keys are derived from the first Welcome of a connection; later ones leave
                    // them alone. This has to come before the message is moved into received.
                    if (const auto* welcome = std::get_if<Welcome>(&*message);
                        welcome && !peer.crypto->ready()) {
                        peer.crypto->Derive(welcome->publicKey);
                    }
                    if (bystander) {
                        peer.received.push_back(std::move(*message));
                    }
                    break;
                }
            }
        }
    }

    // Once the rooms are built, a bystander hears only the other bystander's stream of its own room.
    void CheckBystanderTraffic() {
        // Indexed by bystander, with the views of the other one in its room: bystander 0 streams
        // 1001 and hears 2001, bystander 1 the reverse. Bystander 2 is alone, so even 1001, which
        // is also the view id of its own crate, would be a stray.
        static const std::array<std::set<std::int32_t>, 3> kExpectedViews{
            std::set<std::int32_t>{2001}, std::set<std::int32_t>{1001}, std::set<std::int32_t>{}};
        for (std::size_t b = 0; b < m_bystanders.size(); ++b) {
            for (const Message& message : m_bystanders[b].received) {
                const auto* stream = std::get_if<Stream>(&message);
                if (!stream || kExpectedViews[b].count(stream->viewId) == 0) {
                    Violation(fmt::format("bystander {} received {}", b, MessageTypeName(TypeOf(message))));
                }
            }
            m_bystanders[b].received.clear();
        }
    }

    void Violation(const std::string& what) {
        // The size is tested before appending, so the last line may run past 4096 but nothing
        // follows it.
        if (m_violations.size() < 4096) {
            m_violations += what + "\n";
        }
    }

    // Declared first and so destroyed last, after the server and the peers whose transports it
    // handed out.
    LoopbackNetwork m_net;
    std::unique_ptr<RoomServer> m_server;
    std::array<Peer, 3> m_bystanders;
    std::array<Peer, kFuzzPeers> m_fuzzers;
    std::array<RoomState, 2> m_before;
    std::vector<TransportEvent> m_events;
    bool m_watching = false;
    std::string m_violations;
};

}  // namespace

std::string RunRoomFuzz(std::span<const std::uint8_t> input) {
    Harness harness;
    // Without a finished SetUp there is no saved state to compare with, so the script is not run.
    if (!harness.SetUp()) {
        return harness.violations();
    }
    harness.Run(input);
    harness.Check();
    return harness.violations();
}

}  // namespace sky::fuzz
