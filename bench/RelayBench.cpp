// Room relay over real UDP on loopback: R rooms of 30 clients, each client streaming one view at 10 Hz
// and making a remote call every second, through the room server; beside it, in the same run, a bare
// ENet relay that forwards the same bytes to the same recipients without decoding anything (the
// floor). Reported: deliveries per second, p50/p99 latency from send to delivery, server CPU per
// client, the load generator's own CPU, and our throughput as a ratio of the floor's.

#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <fmt/core.h>

#include "platform/server/RoomServer.h"
#include "platform/wire/EnetTransport.h"
#include "platform/wire/Messages.h"
#include "platform/wire/SessionCrypto.h"

namespace {

using namespace sky::wire;
using Clock = std::chrono::steady_clock;

// BareRelay groups connections by this number and Load picks room hosts and names with it, so both
// relays fan a message out to 29 others in a full room.
constexpr int kClientsPerRoom = 30;
constexpr double kRunSeconds = 3.0;
constexpr const char* kApp = "bench";

// The clock covers the calling thread only. A relay's CPU time therefore has to be read on the
// relay's own thread, which is why both server classes publish it through an atomic.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Send and receive times both come from this steady clock in one process, so they can be
// subtracted directly and do not jump when the system time is set.
std::int64_t NowUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now().time_since_epoch()).count();
}

// One run's figures, for either relay: serverCpuSeconds belongs to whichever relay was being
// driven. CPU seconds divided by wallSeconds give the cores in use.
struct Result {
    double deliveredPerSecond = 0;
    double p50Us = 0;
    double p99Us = 0;
    double serverCpuSeconds = 0;
    double loadCpuSeconds = 0;
    double wallSeconds = 0;
    std::size_t connected = 0;
};

// --- the floor: a bare ENet relay ------------------------------------------------------------------

class BareRelay {
public:
    BareRelay() {
        ENetAddress address{};
        enet_address_set_host_ip(&address, "127.0.0.1");
        // Port 0 lets the system choose a free port, which is read back from the socket below.
        // That happens before the thread starts, so port() needs no locking.
        address.port = 0;
        m_host = enet_host_create(&address, 4095, kChannelCount, 0, 0);
        ENetAddress bound{};
        enet_socket_get_address(m_host->socket, &bound);
        m_port = bound.port;
        m_thread = std::thread([this] { Run(); });
    }
    ~BareRelay() {
        // The loop waits at most 1 ms in a service call before it looks at the flag again. The
        // host may be destroyed only after the join, as the thread uses it until then.
        m_stop = true;
        m_thread.join();
        enet_host_destroy(m_host);
    }
    std::uint16_t port() const { return m_port; }
    // The relay thread's CPU time so far.
    double cpuSeconds() const { return m_cpu; }

private:
    void Run() {
        std::map<ENetPeer*, std::size_t> slot;  // connect order -> room by slot / 30
        std::vector<ENetPeer*> bySlot;
        ENetEvent ev;
        while (!m_stop) {
            m_cpu = ThreadCpuSeconds();
            if (enet_host_service(m_host, &ev, 1) <= 0) {
                continue;
            }
            // The first event came from the waiting call; the loop then drains what is already
            // queued without touching the socket, so one flush covers the whole batch.
            do {
                if (ev.type == ENET_EVENT_TYPE_CONNECT) {
                    slot[ev.peer] = bySlot.size();
                    bySlot.push_back(ev.peer);
                } else if (ev.type == ENET_EVENT_TYPE_RECEIVE) {
                    // Slot 65 gives room 2, which spans slots 60 up to 90, cut at the number of
                    // peers seen so far. Rooms follow the order in which connects arrive here,
                    // which need not be the load generator's order.
                    const std::size_t room = slot[ev.peer] / kClientsPerRoom;
                    const std::size_t first = room * kClientsPerRoom;
                    const std::size_t last = std::min(bySlot.size(), first + kClientsPerRoom);
                    for (std::size_t i = first; i < last; ++i) {
                        if (bySlot[i] != ev.peer) {
                            // Every recipient gets its own packet, because a successful
                            // enet_peer_send hands ownership to ENet. On failure the packet still
                            // belongs to the caller and must be destroyed.
                            ENetPacket* copy =
                                enet_packet_create(ev.packet->data, ev.packet->dataLength,
                                                   ev.packet->flags & ENET_PACKET_FLAG_RELIABLE);
                            if (enet_peer_send(bySlot[i], ev.channelID, copy) != 0) {
                                enet_packet_destroy(copy);
                            }
                        }
                    }
                    enet_packet_destroy(ev.packet);
                }
            } while (enet_host_check_events(m_host, &ev) > 0);
            enet_host_flush(m_host);
        }
    }

    ENetHost* m_host = nullptr;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_cpu{0};
    std::thread m_thread;
};

// --- our server on its thread ----------------------------------------------------------------------

class ServerThread {
public:
    explicit ServerThread(std::size_t clients) {
        sky::server::ServerConfig config;
        config.appId = kApp;
        config.port = 0;
        // The 16 spare places, here and in the transport's peer limit, keep the load generator
        // from running exactly at the server's capacity.
        config.maxClients = clients + 16;
        config.helloTimeoutMs = 60000;  // thousands of handshakes arrive in one burst
        EnetOptions options;
        options.port = 0;
        options.maxPeers = clients + 16;
        m_server = std::make_unique<sky::server::RoomServer>(config, EnetTransport::Listen(options));
        // The thread starts last, once m_server exists, and from then on it is the one that calls
        // Service().
        m_thread = std::thread([this] {
            while (!m_stop) {
                m_cpu = ThreadCpuSeconds();
                m_server->Service(1);
            }
        });
    }
    ~ServerThread() { Stop(); }
    void Stop() {
        m_stop = true;
        // Stop() can run twice, from PrintWarnings() and again from the destructor; the joinable
        // check makes the second call harmless.
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    std::uint16_t port() const { return m_server->port(); }
    double cpuSeconds() const { return m_cpu; }
    // After a failed set-up: what the server warned about (read once the thread has stopped).
    void PrintWarnings() {
        Stop();
        int shown = 0;
        for (const auto& line : m_server->log().Lines()) {
            // The counter moves only for lines above plain messages, since && skips it otherwise,
            // so up to ten such lines are printed however many ordinary ones lie between them.
            if (line.level != sky::LogLevel::Message && shown++ < 10) {
                fmt::print(stderr, "server: {}\n", line.text);
            }
        }
        fmt::print(stderr, "server: {} clients\n", m_server->clientCount());
    }

private:
    std::unique_ptr<sky::server::RoomServer> m_server;
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_cpu{0};
    std::thread m_thread;
};

// --- the load generator: every client on one ENet client host ---------------------------------------

class Load {
public:
    Load(std::size_t clients, std::uint16_t port, bool protocol)
        : m_transport(EnetTransport::Client(clients, 20000)), m_protocol(protocol), m_clients(clients) {
        // m_peers leads from a client's index to its peer and m_index leads back, so an incoming
        // event can be matched to its client. Connect() only begins the connection; Prepare()
        // waits for the outcome.
        for (std::size_t i = 0; i < clients; ++i) {
            const PeerId p = m_transport->Connect("127.0.0.1", port);
            m_peers.push_back(p);
            m_index[p] = i;
        }
        m_actor.assign(clients, 0);
    }

    // Connects (and for the protocol, says Hello and fills the rooms); false past the deadline.
    bool Prepare() {
        std::size_t connected = 0;
        if (!PumpUntil([&](const TransportEvent& e) { connected += e.type == TransportEvent::Type::Connect; },
                       [&] { return connected == m_clients; })) {
            return false;
        }
        if (!m_protocol) {
            // The bare relay groups peers by connect order; give it a moment to see every connect.
            return PumpUntil(
                [](const TransportEvent&) {},
                [start = Clock::now()] { return Clock::now() - start > std::chrono::milliseconds(200); });
        }
        SessionCrypto key(SessionCrypto::Role::Client);
        std::size_t welcomed = 0;
        for (std::size_t i = 0; i < m_clients; ++i) {
            SendTo(i, Hello{kProtocolVersion, kApp, "1.0", fmt::format("c{}", i), "", key.publicKey()});
        }
        // Any received message counts as an answer to Hello and is not decoded. A client may
        // receive more than one, hence the >= in the test.
        if (!PumpUntil([&](const TransportEvent& e) { welcomed += e.type == TransportEvent::Type::Receive; },
                       [&] { return welcomed >= m_clients; })) {
            fmt::print(stderr, "relay: {} of {} clients welcomed\n", welcomed, m_clients);
            return false;
        }
        // Room hosts first, then the members.
        std::size_t joined = 0;
        // Hosts and members are both counted here, since creating and joining a room are each
        // answered by RoomJoined. The actor number it carries is kept for the view ids used in
        // Run().
        auto onJoin = [&](const TransportEvent& e) {
            if (e.type != TransportEvent::Type::Receive) {
                return;
            }
            const Message m = Decode(e.data);
            if (const auto* j = std::get_if<RoomJoined>(&m)) {
                m_actor[m_index[e.peer]] = j->actor;
                ++joined;
            }
        };
        // Rounds up, so 31 clients would need 2 rooms. The first client of each block of 30
        // creates the room, and the wait below makes sure that the rooms exist before anyone joins
        // them by name.
        const std::size_t rooms = (m_clients + kClientsPerRoom - 1) / kClientsPerRoom;
        for (std::size_t r = 0; r < rooms; ++r) {
            SendTo(r * kClientsPerRoom, CreateRoom{fmt::format("bench-{}", r), RoomOptions{}, {}});
        }
        if (!PumpUntil(onJoin, [&] { return joined == rooms; })) {
            fmt::print(stderr, "relay: {} of {} rooms created\n", joined, rooms);
            return false;
        }
        for (std::size_t i = 0; i < m_clients; ++i) {
            if (i % kClientsPerRoom != 0) {
                SendTo(i, JoinRoom{fmt::format("bench-{}", i / kClientsPerRoom), "", {}});
            }
            // In batches, so a burst of thousands of joins does not overflow the loopback socket.
            if ((i + 1) % 300 == 0) {
                // All hosts have joined already, so the target is the rooms plus the members sent
                // so far. With 30 rooms, after 300 clients that is 30 + 300 - 10 = 320. The batch
                // size must stay a multiple of 30 for the division to be exact. A timeout here is
                // left to the final wait to report.
                const std::size_t want = rooms + (i + 1) - (i + 1) / kClientsPerRoom;
                PumpUntil(onJoin, [&] { return joined >= want; });
            }
        }
        const bool all = PumpUntil(onJoin, [&] { return joined == m_clients; });
        if (!all) {
            fmt::print(stderr, "relay: {} of {} clients joined their rooms\n", joined, m_clients);
        }
        return all;
    }

    // `relayCpu` reads the relay thread's CPU time, sampled at the start and the end of the run.
    template <class RelayCpu>
    Result Run(RelayCpu relayCpu) {
        const double relayStart = relayCpu();
        std::vector<std::int64_t> latencies;
        // Room for 11 messages a second from each client to 30 recipients: one room over 3 s
        // reserves 30 * 30 * 11 * 3 = 29700 entries, so the vector need not grow while latencies
        // are being measured.
        latencies.reserve(
            static_cast<std::size_t>(static_cast<double>(m_clients * kClientsPerRoom * 11) * kRunSeconds));
        std::uint64_t delivered = 0;
        const double cpuStart = ThreadCpuSeconds();
        const auto start = Clock::now();
        const auto end = start + std::chrono::duration<double>(kRunSeconds);
        // Each client streams every 100 ms, staggered, and calls once a second, 50 ms after an update
        // (a call right behind an update would make the server drop that update, by design).
        std::vector<Clock::time_point> next(m_clients);
        std::vector<Clock::time_point> nextCall(m_clients);
        for (std::size_t i = 0; i < m_clients; ++i) {
            // Starts are spread over one 100 ms period. With 30 clients, client 15 first sends at
            // 50 ms and makes its first call at 100 ms.
            next[i] = start + std::chrono::microseconds(static_cast<std::int64_t>(
                                  100000.0 * static_cast<double>(i) / static_cast<double>(m_clients)));
            nextCall[i] = next[i] + std::chrono::milliseconds(50);
        }
        std::vector<TransportEvent> events;
        while (Clock::now() < end) {
            const auto now = Clock::now();
            for (std::size_t i = 0; i < m_clients; ++i) {
                // In the bare run no one is given an actor number, so m_actor stays 0 and is
                // raised to 1 here. The floor does not look at view ids, so sharing one does no
                // harm there.
                const std::int32_t view = std::max(1, m_actor[i]) * kViewIdsPerActor + 1;
                if (now >= next[i]) {
                    // Stepping from the planned time, not from now, keeps the average rate when a
                    // pass runs late: the client sends once per pass until it has caught up.
                    next[i] += std::chrono::milliseconds(100);
                    SendTo(i,
                           SendStream{view, ValueList{Value(Stamp()), Value(sky::Vector3(1.0f, 2.0f, 3.0f)),
                                                      Value(sky::Quaternion(1.0f, 0.0f, 0.0f, 0.0f))}},
                           Delivery::UnreliableFragment);
                }
                if (now >= nextCall[i]) {
                    nextCall[i] += std::chrono::seconds(1);
                    SendTo(i, SendRpc{view, "FireSync", RpcTarget::Others, 0, ValueList{Value(Stamp())}});
                }
            }
            m_transport->Flush();
            events.clear();
            m_transport->Service(events, 0);
            for (const auto& e : events) {
                if (e.type != TransportEvent::Type::Receive) {
                    continue;
                }
                // The arrival time is read before decoding, so the generator's own decoding of
                // this message does not count towards its latency.
                const std::int64_t at = NowUs();
                Message m;
                try {
                    m = Decode(e.data);
                } catch (const DecodeError&) {
                    continue;
                }
                const IntArray* stamp = nullptr;
                // The room server delivers Stream and Rpc, whereas the floor passes on the
                // SendStream and SendRpc bytes as they were sent. In all four the stamp is the
                // first value.
                if (const auto* s = std::get_if<Stream>(&m)) {
                    stamp = s->values.empty() ? nullptr : s->values[0].Get<IntArray>();
                } else if (const auto* sent = std::get_if<SendStream>(&m)) {
                    stamp = sent->values.empty() ? nullptr : sent->values[0].Get<IntArray>();
                } else if (const auto* r = std::get_if<Rpc>(&m)) {
                    stamp = r->args.empty() ? nullptr : r->args[0].Get<IntArray>();
                } else if (const auto* call = std::get_if<SendRpc>(&m)) {
                    stamp = call->args.empty() ? nullptr : call->args[0].Get<IntArray>();
                }
                if (stamp && stamp->size() == 2) {
                    // The low half must go through uint32_t: a stored -1 stands for 0xffffffff,
                    // and widening it with its sign would set every bit of the upper half as well.
                    const std::int64_t sent = (static_cast<std::int64_t>((*stamp)[0]) << 32) |
                                              static_cast<std::uint32_t>((*stamp)[1]);
                    latencies.push_back(at - sent);
                    ++delivered;
                }
            }
        }
        Result r;
        // The real elapsed time is used because the last pass can end after the planned 3 seconds.
        // Messages still under way at that point are not counted.
        r.wallSeconds = std::chrono::duration<double>(Clock::now() - start).count();
        r.loadCpuSeconds = ThreadCpuSeconds() - cpuStart;
        r.serverCpuSeconds = relayCpu() - relayStart;
        r.deliveredPerSecond = static_cast<double>(delivered) / r.wallSeconds;
        if (!latencies.empty()) {
            std::sort(latencies.begin(), latencies.end());
            // For 200 samples the indexes are 100 and 198. Both stay below the size for any
            // non-empty vector; with no samples the percentiles remain 0.
            r.p50Us = static_cast<double>(latencies[latencies.size() / 2]);
            r.p99Us = static_cast<double>(latencies[latencies.size() * 99 / 100]);
        }
        r.connected = m_clients;
        return r;
    }

private:
    // Splits the microsecond time into two 32-bit halves, upper first, as an IntArray holds 32-bit
    // values. A time of 2^32 + 5 becomes 1 and 5, and Run() joins them again.
    static IntArray Stamp() {
        const std::int64_t t = NowUs();
        return IntArray{static_cast<std::int32_t>(t >> 32), static_cast<std::int32_t>(t & 0xffffffff)};
    }

    void SendTo(std::size_t i, const Message& m, Delivery d = Delivery::Reliable) {
        const Bytes bytes = Encode(m);
        m_transport->Send(m_peers[i], kRoomChannel, bytes, d);
    }

    // Drives the transport until done() holds, and gives up after 40 s. The limit applies to each
    // call, not to the whole of Prepare(). The condition is tested only between batches, so a
    // counter can pass its target within one batch, and a condition that already holds returns
    // true without any servicing.
    template <class OnEvent, class Done>
    bool PumpUntil(OnEvent onEvent, Done done) {
        const auto deadline = Clock::now() + std::chrono::seconds(40);
        std::vector<TransportEvent> events;
        while (!done()) {
            if (Clock::now() > deadline) {
                return false;
            }
            m_transport->Flush();
            events.clear();
            m_transport->Service(events, 1);
            for (const auto& e : events) {
                onEvent(e);
            }
        }
        return true;
    }

    std::unique_ptr<EnetTransport> m_transport;
    bool m_protocol;
    std::size_t m_clients;
    std::vector<PeerId> m_peers;
    std::map<PeerId, std::size_t> m_index;
    std::vector<std::int32_t> m_actor;
};

void BM_RoomRelayAgainstBareEnet(benchmark::State& state) {
    const auto rooms = static_cast<std::size_t>(state.range(0));
    const std::size_t clients = rooms * kClientsPerRoom;
    Result ours;
    Result floor;
    for (auto _ : state) {
        {
            // The blocks keep the two runs apart: the floor's thread and sockets are gone before
            // the room server starts. Within a block the load is destroyed first, then the relay
            // it talks to.
            BareRelay relay;
            Load load(clients, relay.port(), false);
            if (!load.Prepare()) {
                state.SkipWithError("the bare relay's clients did not connect");
                return;
            }
            floor = load.Run([&] { return relay.cpuSeconds(); });
        }
        {
            ServerThread server(clients);
            Load load(clients, server.port(), true);
            if (!load.Prepare()) {
                server.PrintWarnings();
                state.SkipWithError("the clients did not all join their rooms");
                return;
            }
            ours = load.Run([&] { return server.cpuSeconds(); });
        }
    }
    // CPU time over wall time: 1.5 CPU seconds in a 3 s run are 0.5 cores, and 30 clients on that
    // would be reported as 60 clients per core.
    const double serverCores = ours.serverCpuSeconds / ours.wallSeconds;
    state.counters["clients"] = static_cast<double>(clients);
    state.counters["delivered/s"] = ours.deliveredPerSecond;
    state.counters["floor delivered/s"] = floor.deliveredPerSecond;
    state.counters["ratio"] =
        floor.deliveredPerSecond > 0 ? ours.deliveredPerSecond / floor.deliveredPerSecond : 0;
    state.counters["p50 us"] = ours.p50Us;
    state.counters["p99 us"] = ours.p99Us;
    state.counters["floor p99 us"] = floor.p99Us;
    state.counters["server cores"] = serverCores;
    state.counters["floor cores"] = floor.serverCpuSeconds / floor.wallSeconds;
    state.counters["clients/core"] = serverCores > 0 ? static_cast<double>(clients) / serverCores : 0;
    state.counters["loadgen cores"] = ours.loadCpuSeconds / ours.wallSeconds;
    fmt::print(
        stderr,
        "relay R={:>3} clients={:>4}: {:>9.0f} delivered/s (floor {:>9.0f}, ratio {:.2f}), p50 {:.0f} us, "
        "p99 {:.0f} us (floor p99 {:.0f} us), server {:.2f} cores = {:.0f} clients/core, loadgen {:.2f} "
        "cores\n",
        rooms, clients, ours.deliveredPerSecond, floor.deliveredPerSecond,
        floor.deliveredPerSecond > 0 ? ours.deliveredPerSecond / floor.deliveredPerSecond : 0, ours.p50Us,
        ours.p99Us, floor.p99Us, serverCores,
        serverCores > 0 ? static_cast<double>(clients) / serverCores : 0,
        ours.loadCpuSeconds / ours.wallSeconds);
}

}  // namespace

// The argument is the number of rooms, so the runs cover 30, 300, 900 and 3000 clients. One
// iteration is enough because it already holds two timed runs of 3 s plus their set-up, and real
// time is reported because the relays work on other threads.
BENCHMARK(BM_RoomRelayAgainstBareEnet)
    ->Arg(1)
    ->Arg(10)
    ->Arg(30)
    ->Arg(100)
    ->Iterations(1)
    ->Repetitions(1)
    ->UseRealTime()
    ->Unit(benchmark::kSecond);
