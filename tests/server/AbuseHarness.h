#pragma once

// Hostile peers against a real skydrop-server process, and a pair of bystanders in a room of their own
// that measure what the attack costs everyone else. The server tests run each attack briefly; the abuse
// soak runs them all together for minutes.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include <enet/enet.h>

#include "platform/wire/EnetTransport.h"
#include "platform/wire/Messages.h"
#include "platform/wire/PacketBatcher.h"
#include "platform/wire/SessionCrypto.h"
#include "server/RawPeer.h"
#include "server/ServerProcess.h"

namespace sky::server::test::abuse {

using sky::server::test::ServerProcess;

inline constexpr const char* kAbuseApp = "skydrop-abuse";
inline constexpr const char* kStaffUser = "mod";

using SteadyClock = std::chrono::steady_clock;

inline double MsSince(SteadyClock::time_point from) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - from).count();
}

// Resident and peak resident memory of a process, in KiB (0 when it cannot be read).
struct ProcessMemory {
    std::size_t residentKiB = 0;
    std::size_t peakKiB = 0;

    static ProcessMemory Of(int pid) {
        ProcessMemory m;
        std::ifstream status(fmt::format("/proc/{}/status", pid));
        std::string key;
        while (status >> key) {
            std::size_t value = 0;
            if (key == "VmRSS:" && status >> value) {
                m.residentKiB = value;
            } else if (key == "VmHWM:" && status >> value) {
                m.peakKiB = value;
            }
        }
        return m;
    }
};

// Services peers until `done` holds or the deadline passes; the answer is `done`.
inline bool PumpUntil(const std::vector<RawPeer*>& peers, const std::function<bool()>& done,
                      std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    const auto end = SteadyClock::now() + deadline;
    while (!done()) {
        if (SteadyClock::now() > end) {
            return false;
        }
        for (RawPeer* p : peers) {
            p->Pump(1);
        }
    }
    return true;
}

// A raw peer past the handshake (or refused: look at disconnected).
inline std::unique_ptr<RawPeer> Dial(std::uint16_t port, const std::string& nickname,
                                     std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
    auto p = std::make_unique<RawPeer>(wire::EnetTransport::Client(1, 5000), "127.0.0.1", port);
    p->keepBytes = false;
    PumpUntil(
        {p.get()}, [&] { return p->connected || p->disconnected; }, deadline);
    if (!p->connected) {
        return p;
    }
    p->Send(p->MakeHello(kAbuseApp, "1.0", nickname));
    PumpUntil(
        {p.get()}, [&] { return !p->userId.empty() || p->disconnected; }, deadline);
    return p;
}

// Sends without flushing each message: floods go out in batches.
inline void Queue(RawPeer& p, const wire::Message& m, wire::Delivery d = wire::Delivery::Reliable) {
    p.transport().Send(p.peer(), wire::kRoomChannel, wire::Encode(m), d);
}

// Two players in a room of their own: one raises an event to the other 20 times a second, the other
// answers each at once, and the round trips are recorded. They run on a thread of their own.
class Bystanders {
public:
    struct Sample {
        double atMs = 0;    // when the event was raised, since the start
        double tripMs = 0;  // its round trip; for one never answered, how long it had waited at the end
    };

    explicit Bystanders(std::uint16_t port, const std::string& room = "calm") {
        m_a = Dial(port, "calm-a");
        m_b = Dial(port, "calm-b");
        m_a->Send(wire::CreateRoom{room, {}, {}});
        PumpUntil({m_a.get()}, [&] { return m_a->Count<wire::RoomJoined>() > 0; });
        m_b->Send(wire::JoinRoom{room, "", {}});
        PumpUntil({m_a.get(), m_b.get()}, [&] { return m_b->Count<wire::RoomJoined>() > 0; });
        m_ready = m_a->Count<wire::RoomJoined>() > 0 && m_b->Count<wire::RoomJoined>() > 0;
        m_a->inbox.clear();
        m_b->inbox.clear();
        m_start = SteadyClock::now();
        m_thread = std::thread([this] { Run(); });
    }
    ~Bystanders() { Stop(); }
    Bystanders(const Bystanders&) = delete;
    Bystanders& operator=(const Bystanders&) = delete;

    bool ready() const { return m_ready; }
    double NowMs() const { return MsSince(m_start); }

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }

    bool disconnected() const { return m_disconnected; }

    // Round trips of the events raised in [fromMs, toMs); the ones still unanswered count as waited.
    std::vector<double> Trips(double fromMs, double toMs) const {
        std::lock_guard lock(m_mutex);
        std::vector<double> out;
        const double now = NowMs();
        for (const auto& [at, sent] : m_sent) {
            if (at < fromMs || at >= toMs) {
                continue;
            }
            const auto answered = m_trips.find(sent);
            out.push_back(answered != m_trips.end() ? answered->second : now - at);
        }
        return out;
    }

    static double Percentile(std::vector<double> v, double p) {
        if (v.empty()) {
            return 0;
        }
        std::sort(v.begin(), v.end());
        const auto at = static_cast<std::size_t>(p / 100.0 * static_cast<double>(v.size() - 1) + 0.5);
        return v[std::min(at, v.size() - 1)];
    }

private:
    void Run() {
        double next = 0;
        std::int32_t sequence = 0;
        while (!m_stop) {
            const double now = NowMs();
            if (now >= next && !m_disconnected) {
                next = now + 50;
                ++sequence;
                {
                    std::lock_guard lock(m_mutex);
                    m_sent.emplace_back(now, sequence);
                }
                m_a->Send(wire::RaiseEvent{1,
                                           wire::Value(sequence),
                                           wire::ReceiverGroup::Others,
                                           {},
                                           true,
                                           wire::EventCaching::DoNotCache});
            }
            m_a->Pump(0);
            m_b->Pump(1);
            for (auto& e : m_b->Take<wire::CustomEvent>()) {
                m_b->Send(wire::RaiseEvent{
                    2, e.content, wire::ReceiverGroup::Others, {}, true, wire::EventCaching::DoNotCache});
            }
            for (auto& e : m_a->Take<wire::CustomEvent>()) {
                const std::int32_t answered = e.content.AsInt();
                std::lock_guard lock(m_mutex);
                for (const auto& [at, sent] : m_sent) {
                    if (sent == answered) {
                        m_trips[sent] = NowMs() - at;
                        break;
                    }
                }
            }
            m_a->inbox.clear();
            m_b->inbox.clear();
            if (m_a->disconnected || m_b->disconnected) {
                m_disconnected = true;
            }
        }
    }

    std::unique_ptr<RawPeer> m_a;
    std::unique_ptr<RawPeer> m_b;
    bool m_ready = false;
    SteadyClock::time_point m_start;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_disconnected{false};
    mutable std::mutex m_mutex;
    std::vector<std::pair<double, std::int32_t>> m_sent;
    std::map<std::int32_t, double> m_trips;
    std::thread m_thread;
};

// Reads a server process's output on a thread of its own, so that the server never blocks on a full
// pipe however busy the test is. Every other use of the process goes through Locked().
class OutputReader {
public:
    explicit OutputReader(ServerProcess& process) : m_process(process) {
        m_thread = std::thread([this] {
            while (!m_stop) {
                std::lock_guard lock(m_mutex);
                m_process.Read(5);
            }
        });
    }
    ~OutputReader() { Stop(); }
    OutputReader(const OutputReader&) = delete;
    OutputReader& operator=(const OutputReader&) = delete;

    void Stop() {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    template <class F>
    auto Locked(F&& use) {
        std::lock_guard lock(m_mutex);
        return use(m_process);
    }

private:
    ServerProcess& m_process;
    std::mutex m_mutex;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// What an attack may ask of its surroundings.
struct AttackEnv {
    std::uint16_t port = 0;
    std::function<bool()> stop;  // true: end the attack now
    std::shared_ptr<std::atomic<int>> sentAway = std::make_shared<std::atomic<int>>(0);

    // Whether `p` is gone, counting it the first time: the attack then reconnects.
    bool Gone(const std::unique_ptr<RawPeer>& p) const {
        if (!p) {
            return true;
        }
        if (p->disconnected && !p->connected) {
            return true;  // never connected, or counted already
        }
        if (p->disconnected) {
            ++*sentAway;
            p->connected = false;
            return true;
        }
        return false;
    }
};

// One RaiseEvent of 15 tables of 1,024 keys each, the keys in descending order (about 61 KB).
inline wire::Bytes CostlyEvent() {
    wire::Bytes bytes = wire::Encode(wire::RaiseEvent{
        1, wire::Value(0), wire::ReceiverGroup::Others, {}, true, wire::EventCaching::DoNotCache});
    // [60, code, content, ...]: the placeholder content is the single byte 0x00 after the code (index 3).
    wire::Bytes content{0x9f};
    for (int t = 0; t < 15; ++t) {
        content.insert(content.end(), {0xde, 0x04, 0x00});
        for (int k = 1023; k >= 0; --k) {
            content.push_back(0xa2);
            content.push_back(static_cast<std::uint8_t>('A' + k / 32));
            content.push_back(static_cast<std::uint8_t>('A' + k % 32));
            content.push_back(0x01);
        }
    }
    bytes.erase(bytes.begin() + 3);
    bytes.insert(bytes.begin() + 3, content.begin(), content.end());
    return bytes;
}

// The attacks, each running until env.stop(): every one reconnects when the server sends it away.
namespace attacks {

// Staff logins for a staff name that exists, 20 a second over fresh connections.
inline void StaffLogins(const AttackEnv& env) {
    std::vector<std::unique_ptr<RawPeer>> peers;
    auto last = SteadyClock::now() - std::chrono::seconds(1);
    int used = 0;
    while (!env.stop()) {
        if (peers.empty() || env.Gone(peers.back()) || used >= 4) {
            peers.push_back(Dial(env.port, "guesser"));
            used = 0;
            if (peers.size() > 8) {
                peers.erase(peers.begin());
            }
        }
        if (MsSince(last) >= 50) {
            last = SteadyClock::now();
            peers.back()->SendSealed(wire::StaffLogin{kStaffUser, fmt::format("guess-{}", used)});
            ++used;
        }
        for (auto& p : peers) {
            p->Pump(0);
            p->inbox.clear();
        }
        std::this_thread::yield();
    }
}

// Fills a room's cache with events of 56 KB, while four joiners come and go.
inline void CacheBloat(const AttackEnv& env) {
    std::unique_ptr<RawPeer> host;
    std::vector<std::unique_ptr<RawPeer>> joiners;
    const wire::Value big(wire::ValueList(7, wire::Value(std::string(8000, 'x'))));
    while (!env.stop()) {
        if (env.Gone(host)) {
            host = Dial(env.port, "bloater");
            host->Send(wire::CreateRoom{"bloat", {}, {}});
            joiners.clear();
            for (int i = 0; i < 4; ++i) {
                joiners.push_back(Dial(env.port, fmt::format("joiner-{}", i)));
            }
        }
        for (int i = 0; i < 16; ++i) {
            Queue(*host,
                  wire::RaiseEvent{
                      3, big, wire::ReceiverGroup::Others, {}, true, wire::EventCaching::AddToRoomCache});
        }
        host->transport().Flush();
        host->Pump(1);
        host->inbox.clear();
        for (auto& j : joiners) {
            if (j->disconnected) {
                continue;
            }
            j->Pump(0);
            if (j->Count<wire::RoomJoined>() > 0) {
                j->inbox.clear();
                j->Send(wire::LeaveRoom{});
            } else if (j->Count<wire::RoomLeft>() > 0 || j->Count<wire::OperationFailed>() > 0 ||
                       j->inbox.empty()) {
                j->inbox.clear();
                j->Send(wire::JoinRoom{"bloat", "", {}});
            }
        }
    }
}

// Fills a room's properties with as many 8,000-byte values as it takes, under a name that sorts first.
// Afterwards a joiner must get a room it can decode.
inline void JoinTrap(const AttackEnv& env) {
    std::unique_ptr<RawPeer> host;
    while (!env.stop()) {
        if (env.Gone(host)) {
            host = Dial(env.port, "trapper");
            host->Send(wire::CreateRoom{"!trap", {}, {}});
            for (int batch = 0; batch < 4; ++batch) {
                wire::Table props;
                for (int i = 0; i < 6; ++i) {
                    props.Set(fmt::format("p{}", batch * 6 + i), wire::Value(std::string(8000, 't')));
                }
                host->Send(wire::SetRoomProperties{props, std::nullopt, std::nullopt});
            }
        }
        auto joiner = Dial(env.port, "victim");
        joiner->Send(wire::JoinRandom{{}, 0, {}});
        PumpUntil(
            {host.get(), joiner.get()},
            [&] {
                return joiner->Count<wire::RoomJoined>() > 0 || joiner->Count<wire::OperationFailed>() > 0 ||
                       joiner->undecodable > 0 || env.stop();
            },
            std::chrono::seconds(2));
        host->inbox.clear();
    }
}

// A room list past the codec's element bound: many peers each hosting a room, one peer listing.
inline void ManyRooms(const AttackEnv& env, std::size_t rooms = 1100,
                      std::atomic<std::size_t>* created = nullptr) {
    auto crowd = wire::EnetTransport::Client(rooms + 1, 10000);
    std::vector<wire::PeerId> peers;
    for (std::size_t i = 0; i < rooms; ++i) {
        peers.push_back(crowd->Connect("127.0.0.1", env.port));
    }
    wire::SessionCrypto crypto(wire::SessionCrypto::Role::Client);
    std::vector<wire::TransportEvent> events;
    std::size_t connected = 0;
    const auto end = SteadyClock::now() + std::chrono::seconds(20);
    while (connected < rooms && SteadyClock::now() < end && !env.stop()) {
        events.clear();
        crowd->Service(events, 5);
        for (const auto& e : events) {
            if (e.type != wire::TransportEvent::Type::Connect) {
                continue;
            }
            const std::size_t i = connected++;
            wire::RoomOptions options;
            options.properties = wire::Table{{"map", wire::Value(static_cast<std::int32_t>(i % 7))}};
            options.lobbyProperties = {"map"};
            crowd->Send(e.peer, wire::kRoomChannel,
                        wire::Encode(wire::Hello{wire::kProtocolVersion, kAbuseApp, "1.0", "crowd", "",
                                                 crypto.publicKey()}),
                        wire::Delivery::Reliable);
            crowd->Send(e.peer, wire::kRoomChannel,
                        wire::Encode(wire::CreateRoom{fmt::format("room-{:05}", i), options, {}}),
                        wire::Delivery::Reliable);
        }
        crowd->Flush();
        if (created != nullptr) {
            *created = connected;
        }
    }
    while (!env.stop()) {
        events.clear();
        crowd->Service(events, 5);
        crowd->Flush();
    }
}

// Messages that cost the most to decode, 30 a second: in a room, and before any handshake.
inline void CostlyMessages(const AttackEnv& env) {
    const wire::Bytes costly = CostlyEvent();
    std::unique_ptr<RawPeer> member;
    std::unique_ptr<RawPeer> stranger;
    auto last = SteadyClock::now() - std::chrono::seconds(1);
    while (!env.stop()) {
        if (env.Gone(member)) {
            member = Dial(env.port, "decoder");
            member->Send(wire::CreateRoom{"costly", {}, {}});
        }
        if (!stranger || stranger->disconnected) {
            stranger = std::make_unique<RawPeer>(wire::EnetTransport::Client(1, 5000), "127.0.0.1", env.port);
            stranger->keepBytes = false;
            PumpUntil({stranger.get()}, [&] { return stranger->connected || stranger->disconnected; });
        }
        if (MsSince(last) >= 33) {
            last = SteadyClock::now();
            member->SendRaw(costly);
            if (stranger->connected) {
                stranger->SendRaw(costly);
            }
        }
        member->Pump(1);
        stranger->Pump(0);
        member->inbox.clear();
        stranger->inbox.clear();
    }
}

// As many reply-producing messages as one peer can send.
inline void Flood(const AttackEnv& env) {
    std::unique_ptr<RawPeer> p;
    while (!env.stop()) {
        if (env.Gone(p)) {
            p = Dial(env.port, "flooder");
        }
        for (int i = 0; i < 2000; ++i) {
            Queue(*p, wire::GetStats{});
            Queue(*p, wire::Ping{i}, wire::Delivery::UnreliableSequenced);
        }
        p->transport().Flush();
        p->Pump(0);
        p->inbox.clear();
    }
}

// Calls on view 0, each of which the server refuses with a warning.
inline void Garbage(const AttackEnv& env) {
    std::unique_ptr<RawPeer> p;
    while (!env.stop()) {
        if (env.Gone(p)) {
            p = Dial(env.port, "garbler");
            p->Send(wire::CreateRoom{"garbage", {}, {}});
        }
        for (int i = 0; i < 1000; ++i) {
            Queue(*p, wire::SendRpc{0, "X", wire::RpcTarget::Others, 0, {}, 0});
        }
        p->transport().Flush();
        p->Pump(1);
        p->inbox.clear();
    }
}

// A bare ENet peer with ENet's own packet bound (32 MB), which the project's transport never lowers
// for anyone but itself: it can send what a hostile peer would.
class BareEnetPeer {
public:
    explicit BareEnetPeer(std::uint16_t port) {
        static const int initialized = enet_initialize();
        (void)initialized;
        m_host = enet_host_create(nullptr, 1, wire::kChannelCount, 0, 0);
        ENetAddress address{};
        enet_address_set_host(&address, "127.0.0.1");
        address.port = port;
        m_peer = enet_host_connect(m_host, &address, wire::kChannelCount, 0);
    }
    ~BareEnetPeer() { enet_host_destroy(m_host); }
    BareEnetPeer(const BareEnetPeer&) = delete;
    BareEnetPeer& operator=(const BareEnetPeer&) = delete;

    void Send(const wire::Bytes& bytes) {
        enet_peer_send(m_peer, wire::kRoomChannel,
                       enet_packet_create(bytes.data(), bytes.size(), ENET_PACKET_FLAG_RELIABLE));
        enet_host_flush(m_host);
    }
    void Pump(std::uint32_t waitMs) {
        ENetEvent ev;
        if (enet_host_service(m_host, &ev, waitMs) <= 0) {
            return;
        }
        do {
            if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                connected = true;
            } else if (ev.type == ENET_EVENT_TYPE_DISCONNECT) {
                disconnected = true;
            } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                // A packet may hold several messages (see PacketBatcher).
                std::vector<std::vector<std::uint8_t>> messages;
                wire::PacketBatcher::Unpack(
                    std::span<const std::uint8_t>(ev.packet->data, ev.packet->dataLength), messages);
                for (const auto& bytes : messages) {
                    try {
                        inbox.push_back(wire::Decode(bytes));
                    } catch (const wire::DecodeError&) {
                    }
                }
                enet_packet_destroy(ev.packet);
            }
        } while (enet_host_service(m_host, &ev, 0) > 0);
    }

    bool connected = false;
    bool disconnected = false;
    std::vector<wire::Message> inbox;

private:
    ENetHost* m_host = nullptr;
    ENetPeer* m_peer = nullptr;
};

// After its Hello, a reliable packet of 300 KB: past what any message may be.
inline std::unique_ptr<BareEnetPeer> Giant(std::uint16_t port) {
    auto giant = std::make_unique<BareEnetPeer>(port);
    const auto end = SteadyClock::now() + std::chrono::seconds(5);
    while (!giant->connected && !giant->disconnected && SteadyClock::now() < end) {
        giant->Pump(1);
    }
    wire::SessionCrypto crypto(wire::SessionCrypto::Role::Client);
    giant->Send(
        wire::Encode(wire::Hello{wire::kProtocolVersion, kAbuseApp, "1.0", "giant", "", crypto.publicKey()}));
    giant->Send(wire::Bytes(300 * 1024, 0x90));
    return giant;
}

// Giants, one after the other, each waited for until the server sends it away.
inline void HugePacket(const AttackEnv& env) {
    while (!env.stop()) {
        auto giant = Giant(env.port);
        const auto end = SteadyClock::now() + std::chrono::seconds(2);
        while (!giant->disconnected && !env.stop() && SteadyClock::now() < end) {
            giant->Pump(1);
        }
        if (giant->disconnected) {
            ++*env.sentAway;
        }
    }
}

struct Named {
    const char* name;
    std::function<void(const AttackEnv&)> run;
};

inline std::vector<Named> All() {
    return {{"staff-login", StaffLogins},
            {"cache-bloat", CacheBloat},
            {"join-trap", JoinTrap},
            {"many-rooms", [](const AttackEnv& env) { ManyRooms(env); }},
            {"costly-decode", CostlyMessages},
            {"flood", Flood},
            {"garbage", Garbage},
            {"huge-packet", HugePacket}};
}

}  // namespace attacks

// A server configuration with one staff account, written to a file the process reads.
inline std::string WriteAbuseConfig(const std::string& path, const std::string& staffHash) {
    std::ofstream out(path);
    out << fmt::format(R"({{"appId": "{}", "staff": [{{"user": "{}", "hash": "{}", "role": "moderator"}}]}})",
                       kAbuseApp, kStaffUser, staffHash);
    return path;
}

}  // namespace sky::server::test::abuse
