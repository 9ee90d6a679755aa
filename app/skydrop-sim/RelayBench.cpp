/*
 * Plays simulated clients in rooms through a relay over loopback and measures deliveries, latency,
 * traffic and CPU time within one shared window. RunRelayBench starts the relays (the room server
 * or a bare forwarder) and then the load threads, each of which connects its clients, brings them
 * into their rooms and reports ready. Streaming begins once the load threads are ready; the main
 * thread then sets the window's bounds, reads CPU clocks at both ends and raises the stop flag.
 * Send times travel inside the messages on one process-wide clock, so a latency is a plain
 * subtraction. Counters belong to the thread that fills them and are merged after that thread is
 * joined.
 */
#include "RelayBench.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <fmt/format.h>

#include "platform/server/RedisRegistry.h"
#include "platform/server/RoomRegistry.h"
#include "platform/server/RoomServer.h"
#include "platform/wire/EnetTransport.h"
#include "platform/wire/Messages.h"
#include "platform/wire/SessionCrypto.h"

namespace sky::sim {

using namespace sky::wire;

namespace {

// The relay's config and the clients' Hello both take these two values, so the two sides agree on
// them.
constexpr const char* kAppId = kBenchAppId;
constexpr const char* kGameVersion = kBenchGameVersion;

// Microseconds on the steady clock since the first call. The server's clock is set to this too, so its
// stamps and the clients' share one time line (the server's "ms" fields then hold microseconds; only
// this benchmark reads them).
std::int64_t MicrosNow() {
    // The static is set once, by the first caller, and C++ makes that safe between threads.
    // Starting near zero also keeps the values small enough for the 32-bit stamps that the
    // messages carry.
    static const auto epoch = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - epoch)
        .count();
}

// The server and its bare-ENet floor listen alike, so the floor measures the same transport.
EnetOptions ListenOptions(const std::size_t clients, const RelayBenchOptions& bench) {
    EnetOptions options;
    options.address = "127.0.0.1";
    // Port 0 lets the system pick a free port, which is read back through port(). Several relays
    // can therefore listen in one run without clashing.
    options.port = 0;
    options.maxPeers = clients + 16;
    options.timeoutMs = 30000;
    options.batchBytes = bench.batchBytes;
    return options;
}

// Reads another thread's CPU clock from the calling thread. The value is the total since that
// thread began, so a caller takes two readings and subtracts them. The thread must not have been
// joined yet. A failed look-up gives 0; a reading of 2 s and 500,000,000 ns gives 2.5.
double ThreadCpuSeconds(std::thread& thread) {
    clockid_t id{};
    if (pthread_getcpuclockid(thread.native_handle(), &id) != 0) {
        return 0.0;
    }
    timespec ts{};
    clock_gettime(id, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Latencies in 10 µs buckets up to one second (the last bucket holds everything slower).
class Histogram {
public:
    Histogram() : m_buckets(kBuckets, 0) {}
    // Division by the width picks the bucket and the clamp keeps it in range: 1,234 µs goes to
    // bucket 123, 2,000,000 µs to the last one (99,999), and a negative value to bucket 0.
    void Add(std::int64_t us) {
        const auto bucket =
            static_cast<std::size_t>(std::clamp<std::int64_t>(us / kWidthUs, 0, kBuckets - 1));
        ++m_buckets[bucket];
        ++m_count;
    }
    // Adds bucket by bucket, which works because the constructor gives each histogram the same
    // number of buckets.
    void Merge(const Histogram& other) {
        for (std::size_t i = 0; i < m_buckets.size(); ++i) {
            m_buckets[i] += other.m_buckets[i];
        }
        m_count += other.m_count;
    }
    // The upper edge of the bucket that holds the quantile.
    double QuantileUs(double q) const {
        // An empty histogram reports 0. Without this check m_count - 1 would wrap round to a huge
        // unsigned number.
        if (m_count == 0) {
            return 0.0;
        }
        // The rank counts from zero and is rounded down. With 200 samples and q = 0.99 it is 197
        // (0.99 × 199 = 197.01), so the loop stops at the bucket holding the 198th smallest
        // sample. If that is bucket 123, the answer is 1,240 µs.
        const auto rank = static_cast<std::uint64_t>(q * static_cast<double>(m_count - 1));
        std::uint64_t seen = 0;
        for (std::size_t i = 0; i < m_buckets.size(); ++i) {
            seen += m_buckets[i];
            if (seen > rank) {
                return static_cast<double>((i + 1) * kWidthUs);
            }
        }
        // For q up to 1 the loop has already returned, since the rank stays below the sum of the
        // buckets.
        return static_cast<double>(kBuckets * kWidthUs);
    }
    std::uint64_t count() const { return m_count; }

private:
    static constexpr std::int64_t kWidthUs = 10;
    static constexpr std::int64_t kBuckets = 100000;
    std::vector<std::uint32_t> m_buckets;
    std::uint64_t m_count = 0;
};

// The measured window, shared by the main thread and the load threads.
struct Window {
    // Until the main thread sets the bounds they lie at the far end of time, so Contains is false
    // and no traffic sample is taken during set-up and early streaming.
    std::atomic<std::int64_t> start{INT64_MAX};
    std::atomic<std::int64_t> end{INT64_MAX};
    std::atomic<bool> stop{false};
    // Counts the load threads that have finished set-up, and also those that failed, so that a
    // wait on it ends either way.
    std::atomic<std::size_t> ready{0};
    // Not atomic: it is written before the first load thread starts and only read after that.
    std::size_t threads = 1;
    std::atomic<bool> failed{false};
    // The window is half open: a message at exactly start counts, one at exactly end does not.
    // Relaxed loads are enough because the bounds guard no other data.
    bool Contains(std::int64_t t) const {
        return t >= start.load(std::memory_order_relaxed) && t < end.load(std::memory_order_relaxed);
    }
};

// A transport's traffic at the start and the end of the window, sampled by the thread that owns it.
class TrafficSampler {
public:
    // Reads the counters at the first call at or after start and again at the first call at or
    // after end; other calls cost two comparisons at most. The owning thread has to keep calling
    // past the end, or the second sample is never taken.
    template <class Read>
    void Sample(const Window& window, std::int64_t now, Read&& read) {
        if (!m_started && now >= window.start.load(std::memory_order_relaxed)) {
            m_first = read();
            m_started = true;
        }
        if (m_started && !m_ended && now >= window.end.load(std::memory_order_relaxed)) {
            m_last = read();
            m_ended = true;
        }
    }
    // Gives zeros when the end was never sampled, as after a failed set-up, rather than a
    // difference against an empty second sample.
    TransportTraffic delta() const {
        if (!m_ended) {
            return {};
        }
        return {m_last.datagramsSent - m_first.datagramsSent, m_last.bytesSent - m_first.bytesSent,
                m_last.datagramsReceived - m_first.datagramsReceived,
                m_last.bytesReceived - m_first.bytesReceived};
    }

private:
    TransportTraffic m_first;
    TransportTraffic m_last;
    bool m_started = false;
    bool m_ended = false;
};

// --- the relays ------------------------------------------------------------------------------------

// A relay on a thread of its own, serving until told to stop.
class Relay {
public:
    virtual ~Relay() = default;
    virtual std::uint16_t port() const = 0;
    virtual void Start() = 0;
    virtual void Stop() = 0;
    // Has to be read between Start and Stop: once the thread is joined its clock is gone and the
    // result is 0.
    virtual double CpuSeconds() = 0;
    // What the relay's host sent and received in the window (after Stop).
    TransportTraffic traffic() const { return m_traffic.delta(); }

protected:
    TrafficSampler m_traffic;
};

// Runs the real room server on one thread. The transport listens from construction, so port() is
// usable before Start, and JoinCluster has to come before Start because the server is then handed
// to its thread.
class ServerRelay final : public Relay {
public:
    ServerRelay(std::size_t clients, const RelayBenchOptions& bench, const Window& window)
        : m_window(window) {
        server::ServerConfig config;
        config.appId = kAppId;
        config.gameVersions = {kGameVersion};
        config.maxClients = clients + 16;
        // Each room has a creator among the clients, so a limit based on the client count is never
        // short of rooms.
        config.maxRooms = clients + 16;
        config.helloTimeoutMs = 0;  // the clock below runs in microseconds
        // The option is in milliseconds while the server's clock runs in microseconds, so an
        // interval of 50 has to become 50,000 to last as long.
        config.streamIntervalMs = bench.streamIntervalMs * 1000;
        m_server = std::make_unique<server::RoomServer>(std::move(config),
                                                        EnetTransport::Listen(ListenOptions(clients, bench)));
        m_server->SetClock(MicrosNow);
    }
    // The thread uses this object's members and a joinable std::thread may not be destroyed, so it
    // is joined before any member goes away.
    ~ServerRelay() override { Stop(); }
    // A worker of a sharded server (before Start).
    void JoinCluster(server::ClusterRole role) { m_server->JoinCluster(std::move(role)); }
    std::uint16_t port() const override { return m_server->port(); }
    void Start() override {
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "relay-server");
            while (!m_stop.load(std::memory_order_relaxed)) {
                m_server->Service(1);
                // Sampled on the serving thread itself, so the transport's counters are not read
                // while another thread changes them.
                m_traffic.Sample(m_window, MicrosNow(), [this] { return m_server->transport().traffic(); });
            }
        });
    }
    // May be called more than once: RunRelayBench stops the relay and the destructor does so
    // again, where the joinable test skips the second join.
    void Stop() override {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    double CpuSeconds() override { return m_thread.joinable() ? ThreadCpuSeconds(m_thread) : 0.0; }

private:
    const Window& m_window;
    std::unique_ptr<server::RoomServer> m_server;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// The floor: the server's transport (ENet, with as many hosts on one port as the clients need, and the
// same batching) without the room server. A client's first message names its room (4 bytes); every
// later message is forwarded as it came, on its channel (reliable on the room channel, unsequenced on
// the stream channel, as the clients send them), to the room's other members. Nothing is decoded.
class FloorRelay final : public Relay {
public:
    FloorRelay(std::size_t clients, const RelayBenchOptions& bench, const Window& window) : m_window(window) {
        m_transport = EnetTransport::Listen(ListenOptions(clients, bench));
    }
    ~FloorRelay() override { Stop(); }
    std::uint16_t port() const override { return m_transport->port(); }
    void Start() override {
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "relay-floor");
            Run();
        });
    }
    void Stop() override {
        m_stop = true;
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    // Measured just as for the server relay, so the two CPU figures can be compared.
    double CpuSeconds() override { return m_thread.joinable() ? ThreadCpuSeconds(m_thread) : 0.0; }

    std::size_t hostCount() const { return m_transport->hostCount(); }

private:
    void Run() {
        // As the server serves: wait up to 1 ms for traffic, handle it all, flush once.
        std::vector<TransportEvent> events;
        while (!m_stop.load(std::memory_order_relaxed)) {
            // Cleared but not freed, so the buffer's capacity serves the next pass too.
            events.clear();
            m_transport->Service(events, 1);
            for (const TransportEvent& ev : events) {
                if (ev.type == TransportEvent::Type::Receive) {
                    Forward(ev.peer, ev.channel, ev.data);
                } else if (ev.type == TransportEvent::Type::Disconnect) {
                    Leave(ev.peer);
                }
            }
            m_transport->Flush();
            m_traffic.Sample(m_window, MicrosNow(), [this] { return m_transport->traffic(); });
        }
    }

    // A sender missing from m_roomOf is still introducing itself, and its message is taken as a
    // room number; after that its bytes go out unread. With four members in the room, each message
    // is sent to three peers.
    void Forward(PeerId from, std::uint8_t channel, const std::vector<std::uint8_t>& bytes) {
        const auto room = m_roomOf.find(from);
        if (room == m_roomOf.end()) {
            // Before a peer has a room, a message of any other length is dropped and the peer
            // stays unregistered.
            if (bytes.size() != 4) {
                return;
            }
            std::uint32_t index = 0;
            // Copied in the machine's own byte order, which suits both ends because the client
            // writes it the same way in the same process. memcpy also spares the buffer any
            // alignment requirement.
            std::memcpy(&index, bytes.data(), 4);
            m_rooms[index].push_back(from);
            m_roomOf[from] = index;
            // Sent after the peer is in both maps, so a client that has seen the answer is already
            // in its room's fan-out. The client does not look at the byte's value; its arrival is
            // the signal.
            const Bytes ack{1};
            m_transport->Send(from, kRoomChannel, ack, Delivery::Reliable);
            return;
        }
        // A member rather than a local, so forwarding does not allocate a new list for each
        // message.
        m_fanout.clear();
        for (const PeerId peer : m_rooms[room->second]) {
            if (peer != from) {
                m_fanout.push_back(peer);
            }
        }
        m_transport->SendToMany(m_fanout, channel, bytes,
                                channel == kStreamChannel ? Delivery::Unsequenced : Delivery::Reliable);
    }

    // Takes the peer out of both maps, so the room stops sending to it and a later connection with
    // the same id would have to introduce itself again. A peer that never named a room is ignored.
    // The m_roomOf entry goes last because its value is needed to find the member list.
    void Leave(PeerId peer) {
        const auto room = m_roomOf.find(peer);
        if (room != m_roomOf.end()) {
            auto& members = m_rooms[room->second];
            members.erase(std::remove(members.begin(), members.end(), peer), members.end());
            m_roomOf.erase(room);
        }
    }

    const Window& m_window;
    std::unique_ptr<EnetTransport> m_transport;
    std::unordered_map<std::uint32_t, std::vector<PeerId>> m_rooms;
    std::unordered_map<PeerId, std::uint32_t> m_roomOf;
    std::vector<PeerId> m_fanout;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
};

// --- the load generator ----------------------------------------------------------------------------

struct SimClient {
    PeerId peer = kNoPeer;
    std::uint32_t room = 0;
    std::size_t seat = 0;  // 0 creates the room
    std::int32_t actor = 0;
    bool joined = false;
    // One key pair serves the client for its whole life: its public half goes out in each Hello
    // and the session key is derived when Welcome arrives.
    std::unique_ptr<SessionCrypto> crypto;
    std::string userId;
    bool redirected = false;  // on the room's worker, with the lobby's ticket
    Bytes ticket;
    std::int64_t retryAt = 0;  // a join to send again (the room not yet in this lobby's registry)
    // The times at which the next stream update and the next call fall due, on the MicrosNow
    // clock.
    std::int64_t nextStream = 0;
    std::int64_t nextRpc = 0;
};

// One thread's share of the clients: whole rooms, on one ENet client host.
class LoadThread {
public:
    // `ports`: the floor's threads (room r on r mod N), or the server's lobbies (room r's creator dials
    // r mod K, its other members r + 1 mod K).
    LoadThread(RelayKind kind, std::vector<std::uint16_t> ports, std::vector<std::uint32_t> rooms,
               const RelayBenchOptions& options, Window& window)
        : m_kind(kind), m_ports(std::move(ports)), m_options(options), m_window(window) {
        for (const std::uint32_t room : rooms) {
            for (std::size_t seat = 0; seat < options.clientsPerRoom; ++seat) {
                SimClient c;
                c.room = room;
                c.seat = seat;
                c.crypto = std::make_unique<SessionCrypto>(SessionCrypto::Role::Client);
                // The list is filled here and never grows afterwards, which keeps the SimClient
                // pointers in m_welcomed and the indexes in m_byPeer valid.
                m_clients.push_back(std::move(c));
            }
        }
    }

    void Start() {
        m_thread = std::thread([this] {
            pthread_setname_np(pthread_self(), "relay-load");
            Run();
        });
    }
    void Join() {
        if (m_thread.joinable()) {
            m_thread.join();
        }
    }
    double CpuSeconds() { return m_thread.joinable() ? ThreadCpuSeconds(m_thread) : 0.0; }

    // Written by the load thread without locks, so these and the histograms below may be read only
    // after Join.
    std::uint64_t sent = 0;
    std::uint64_t expected = 0;
    std::uint64_t delivered = 0;
    Histogram endToEnd;
    // Time from the server's own stamp to arrival. The floor's messages carry no such stamp, so it
    // stays empty there and its quantiles come out as 0.
    Histogram relay;
    TrafficSampler traffic;
    std::string error;

private:
    void Run() {
        try {
            SetUp();
            // Reported only once each client of this thread is in its room; the main thread and
            // the other load threads wait on this count.
            m_window.ready.fetch_add(1);
            AwaitOthers();
            Stream();
        } catch (const std::exception& e) {
            error = e.what();
            // Set before the count goes up, so the main thread, once released by the count, is
            // sure to see the failure. A thread that fails after set-up is counted twice, which is
            // harmless because the waits test for "fewer than" and the load threads also watch
            // this flag.
            m_window.failed = true;
            m_window.ready.fetch_add(1);
        }
        // Reached after success and failure alike. The goodbyes need the transport, so it is
        // released afterwards.
        Leave();
        m_transport.reset();
    }

    // Says goodbye, so the relay ends the rooms at once rather than after a time-out.
    void Leave() {
        if (!m_transport) {
            return;
        }
        for (const SimClient& c : m_clients) {
            if (c.peer != kNoPeer) {
                m_transport->Disconnect(c.peer);
            }
        }
        // Waits for the goodbyes to be confirmed, but no longer than about half a second, so a
        // relay that no longer answers cannot hold up the end of the run.
        const std::int64_t deadline = MicrosNow() + 500000;
        std::size_t gone = 0;
        while (gone < m_clients.size() && MicrosNow() < deadline) {
            m_events.clear();
            m_transport->Service(m_events, 5);
            for (const auto& ev : m_events) {
                gone += ev.type == TransportEvent::Type::Disconnect ? 1 : 0;
            }
        }
    }

    // Opens a link for each client and then lets the replies drive each one forward, all on this
    // thread. SetUpEvent returns 1 once per client, so the sum reaches the client count exactly
    // when the last one has joined.
    void SetUp() {
        // A server's client has its lobby's link and, once redirected, its worker's.
        m_transport = EnetTransport::Client(2 * m_clients.size() + 1, 30000, m_options.batchBytes);
        for (std::size_t i = 0; i < m_clients.size(); ++i) {
            const SimClient& c = m_clients[i];
            // With two lobbies, room 3's creator dials port 3 mod 2 = 1 and its other members 4
            // mod 2 = 0, so they must find a room that was made through a different lobby. With
            // one port both come to the same place.
            const std::size_t port = c.room + (m_kind == RelayKind::Server && c.seat > 0 ? 1 : 0);
            m_clients[i].peer = m_transport->Connect("127.0.0.1", m_ports[port % m_ports.size()]);
            if (m_clients[i].peer == kNoPeer) {
                throw std::runtime_error("no peer slot for a client");
            }
            m_byPeer[m_clients[i].peer] = i;
        }
        const std::int64_t deadline =
            MicrosNow() + static_cast<std::int64_t>(m_options.setupTimeoutSeconds * 1e6);
        std::size_t joined = 0;
        while (joined < m_clients.size()) {
            if (MicrosNow() > deadline) {
                throw std::runtime_error(fmt::format("set-up timed out with {} of {} clients in their rooms",
                                                     joined, m_clients.size()));
            }
            // Checked on each pass, so one thread's failure ends the others' set-up at once
            // instead of after their own time-outs.
            if (m_window.failed) {
                throw std::runtime_error("another load thread failed");
            }
            m_events.clear();
            m_transport->Service(m_events, 5);
            for (auto& ev : m_events) {
                if (!Retired(ev.peer)) {
                    joined += SetUpEvent(ev);
                }
            }
            RetryJoins();
            // Comes after the replies and the retries, so whatever this pass queued leaves in this
            // pass.
            m_transport->Flush();
        }
    }

    // A lobby link left behind after a redirect: its goodbye is no loss.
    bool Retired(PeerId peer) const { return m_retired.count(peer) != 0; }

    void RetryJoins() {
        const std::int64_t now = MicrosNow();
        for (SimClient& c : m_clients) {
            if (c.retryAt != 0 && c.retryAt <= now) {
                // Zero means that no retry is due. It is cleared before sending, and a further
                // "not found" answer sets it again.
                c.retryAt = 0;
                SendMessage(c, JoinRoom{RoomName(c.room), "", Table{}});
            }
        }
    }

    // Keeps the connections served, without sending, until every load thread has its clients in their
    // rooms: streaming early would load the server while other clients are still connecting.
    void AwaitOthers() {
        // Also ends on a failure or a stop, since the count might then never reach the number of
        // threads.
        while (m_window.ready.load() < m_window.threads && !m_window.failed && !m_window.stop) {
            m_events.clear();
            m_transport->Service(m_events, 5);
            for (const auto& ev : m_events) {
                if (ev.type == TransportEvent::Type::Disconnect && !Retired(ev.peer)) {
                    throw std::runtime_error(fmt::format("a client lost its connection while waiting ({})",
                                                         DisconnectCauseName(ev.cause)));
                }
            }
            m_transport->Flush();
        }
    }

    // Advances one client's set-up; 1 when it has just entered its room.
    std::size_t SetUpEvent(const TransportEvent& ev) {
        // An unknown peer makes at() throw, which ends this thread through the catch in Run.
        SimClient& c = m_clients.at(m_byPeer.at(ev.peer));
        if (ev.type == TransportEvent::Type::Disconnect) {
            throw std::runtime_error(fmt::format("a client lost its connection during set-up ({})",
                                                 DisconnectCauseName(ev.cause)));
        }
        if (ev.type == TransportEvent::Type::Connect) {
            if (m_kind == RelayKind::Floor) {
                // The floor's whole handshake: the room number as four raw bytes, answered by one
                // message.
                const std::uint32_t room = c.room;
                Bytes bytes(4);
                std::memcpy(bytes.data(), &room, 4);
                m_transport->Send(c.peer, kRoomChannel, bytes, Delivery::Reliable);
            } else {
                // On the room's worker: the same key and user id, which the ticket is made out to.
                SendMessage(
                    c, Hello{kProtocolVersion, kAppId, kGameVersion, fmt::format("sim-{}-{}", c.room, c.seat),
                             c.redirected ? c.userId : "", c.crypto->publicKey()});
            }
            return 0;
        }
        if (m_kind == RelayKind::Floor) {
            // The floor hands out no actor numbers, so one is made from the seat: seats 0, 1, 2
            // become actors 1, 2, 3. Nobody streams before the load threads are ready, so the
            // first message a floor client gets is its acknowledgement.
            c.actor = static_cast<std::int32_t>(c.seat) + 1;
            c.joined = true;
            return 1;
        }
        const Message message = Decode(ev.data);
        if (const auto* welcome = std::get_if<Welcome>(&message)) {
            // Comes first because sealing the ticket below needs the derived session.
            c.crypto->Derive(welcome->publicKey);
            if (c.redirected) {
                // The ticket goes ahead of the create or join. Both use the reliable room channel,
                // which keeps their order, so the worker sees the ticket first.
                Send(c.peer, c.crypto->SealMessage(Redeem{c.ticket}));
                c.ticket.clear();
                if (c.seat == 0) {
                    CreateOwnRoom(c);
                } else {
                    SendMessage(c, JoinRoom{RoomName(c.room), "", Table{}});
                }
                return 0;
            }
            // Kept because a redirected client has to give this same id in its Hello to the
            // worker.
            c.userId = welcome->userId;
            if (c.seat == 0) {
                CreateOwnRoom(c);
            } else {
                // A joiner queues here until the room's creator is in. If the room is already
                // open, JoinIfOpen sends its join straight away.
                m_welcomed[c.room].push_back(&c);
                JoinIfOpen(c.room);
            }
        } else if (const auto* redirect = std::get_if<Redirect>(&message)) {
            if (c.redirected) {
                throw std::runtime_error("a worker sent a client on again");
            }
            // To the room's worker; the lobby's link goes once the room is joined.
            c.redirected = true;
            c.ticket = redirect->ticket;
            // The client's own link is about to be replaced, so the old one is remembered; it
            // stays up until RoomJoined arrives on the new one.
            const PeerId lobby = c.peer;
            c.peer = m_transport->Connect("127.0.0.1", static_cast<std::uint16_t>(redirect->port));
            if (c.peer == kNoPeer) {
                throw std::runtime_error("no peer slot for a redirected client");
            }
            // Both links now lead to the same client. The new link's Connect event comes back
            // through this method and sends the second Hello.
            m_byPeer[c.peer] = m_byPeer.at(lobby);
            m_pendingLobby[c.peer] = lobby;
        } else if (const auto* joined = std::get_if<RoomJoined>(&message)) {
            if (const auto lobby = m_pendingLobby.find(c.peer); lobby != m_pendingLobby.end()) {
                // Marked as retired before the disconnect, so the event that follows is skipped
                // rather than taken for a lost client.
                m_retired.insert(lobby->second);
                m_transport->Disconnect(lobby->second);
                m_pendingLobby.erase(lobby);
            }
            c.actor = joined->actor;
            c.joined = true;
            if (c.seat == 0) {
                // The creator's arrival opens the room and releases the joiners queued so far;
                // later ones find it open.
                m_open[c.room] = true;
                JoinIfOpen(c.room);
            }
            return 1;
        } else if (const auto* failed = std::get_if<OperationFailed>(&message)) {
            // Only a lobby's "not found" is tried again, after 50 ms; the same answer to a
            // redirected client is an error. The retries are bounded by the set-up deadline.
            if (failed->code == ErrorCode::RoomNotFound && !c.redirected) {
                // Created in another server group a moment ago: its registry has not come round yet.
                c.retryAt = MicrosNow() + 50000;
                return 0;
            }
            throw std::runtime_error(
                fmt::format("the server refused {}: {}", MessageTypeName(failed->operation), failed->text));
        } else if (const auto* refused = std::get_if<Refused>(&message)) {
            throw std::runtime_error(fmt::format("the server refused a client: {}", refused->text));
        }
        // Other messages, such as news of players joining, do not move the set-up forward.
        return 0;
    }

    void JoinIfOpen(std::uint32_t room) {
        // The look-up inserts false for a room not seen before, so an unknown room counts as
        // closed.
        if (!m_open[room]) {
            return;
        }
        for (SimClient* c : m_welcomed[room]) {
            SendMessage(*c, JoinRoom{RoomName(room), "", Table{}});
        }
        // Emptied so that a later call does not send the same joins again.
        m_welcomed[room].clear();
    }

    std::string RoomName(std::uint32_t room) const { return fmt::format("{}{}", m_options.roomPrefix, room); }

    void SendMessage(SimClient& c, const Message& message) { Send(c.peer, message); }
    void Send(PeerId peer, const Message& message) {
        m_transport->Send(peer, kRoomChannel, Encode(message), Delivery::Reliable);
    }
    void CreateOwnRoom(SimClient& c) {
        RoomOptions options;
        // The field has eight bits, so clientsPerRoom may be at most 255 for the room to take them
        // all.
        options.maxPlayers = static_cast<std::uint8_t>(m_options.clientsPerRoom);
        SendMessage(c, CreateRoom{RoomName(c.room), options, Table{}});
    }

    void Stream() {
        // A rate of 10 per second gives a period of 100,000 µs. Both rates have to be above zero
        // and no more than a million, since a period of 0 would keep the send loops below from
        // ending.
        const auto streamPeriod = static_cast<std::int64_t>(1e6 / m_options.streamHz);
        const auto rpcPeriod = static_cast<std::int64_t>(1e6 / m_options.rpcHz);
        const std::int64_t begin = MicrosNow();
        // Spread the clients' sends evenly over a period.
        for (std::size_t i = 0; i < m_clients.size(); ++i) {
            // With a period of 100,000 µs and four clients the first sends fall at 0, 25,000,
            // 50,000 and 75,000 µs, so the relay gets a steady flow rather than a burst each
            // period.
            m_clients[i].nextStream = begin + streamPeriod * static_cast<std::int64_t>(i) /
                                                  static_cast<std::int64_t>(m_clients.size());
            m_clients[i].nextRpc = begin + rpcPeriod * static_cast<std::int64_t>(i) /
                                               static_cast<std::int64_t>(m_clients.size());
        }
        // The number of members who should get each message, as the sender gets no copy. It takes
        // clientsPerRoom to be at least 1.
        const auto others = static_cast<std::uint64_t>(m_options.clientsPerRoom - 1);
        while (!m_window.stop.load(std::memory_order_relaxed)) {
            m_events.clear();
            m_transport->Service(m_events, 1);
            // One time serves the whole batch, so the work of decoding earlier messages is not
            // charged to the latency of later ones.
            const std::int64_t now = MicrosNow();
            for (const auto& ev : m_events) {
                // A disconnect does not stop the run here; it shows up as fewer deliveries than
                // expected.
                if (ev.type == TransportEvent::Type::Receive) {
                    Receive(ev.data, now);
                }
            }
            for (SimClient& c : m_clients) {
                // Derived from the actor number, so the clients of one room send for different
                // views.
                const std::int32_t view = c.actor * kViewIdsPerActor + 1;
                // A loop rather than a single test, so a late pass catches up and the offered rate
                // holds. With a period of 100,000, nextStream at 300,000 and now at 520,000, three
                // updates go out and the next is due at 600,000.
                while (c.nextStream <= now) {
                    // The send time travels as the third value, where Receive looks for it. As
                    // 32-bit microseconds it stays positive for about 35 minutes from the clock's
                    // first call.
                    const auto stamp = static_cast<std::int32_t>(now);
                    // Makes the position differ from one update to the next, running from 0 to
                    // 9.99.
                    const float x = static_cast<float>(stamp % 1000) * 0.01f;
                    const Bytes bytes =
                        Encode(SendStream{view,
                                          {Value(Vector3(x, 1.0f, -x)),
                                           Value(Quaternion(1.0f, 0.0f, 0.0f, 0.0f)), Value(stamp)}});
                    m_transport->Send(c.peer, kStreamChannel, bytes, Delivery::Unsequenced);
                    Count(now, others);
                    c.nextStream += streamPeriod;
                }
                while (c.nextRpc <= now) {
                    const auto stamp = static_cast<std::int32_t>(now);
                    // Here the stamp is the first argument, again matching Receive.
                    const Bytes bytes = Encode(SendRpc{view,
                                                       "Fire",
                                                       RpcTarget::Others,
                                                       0,
                                                       {Value(stamp), Value(Vector3(0.0f, 1.0f, 0.0f))}});
                    m_transport->Send(c.peer, kRoomChannel, bytes, Delivery::Reliable);
                    Count(now, others);
                    c.nextRpc += rpcPeriod;
                }
            }
            // One flush for the pass, so messages to the same relay that fell due together can
            // share datagrams.
            m_transport->Flush();
            traffic.Sample(m_window, now, [this] { return m_transport->traffic(); });
        }
    }

    // Books the message and the deliveries it should cause, judged by its send time.
    void Count(std::int64_t now, std::uint64_t recipients) {
        if (m_window.Contains(now)) {
            ++sent;
            expected += recipients;
        }
    }

    void Receive(const std::vector<std::uint8_t>& bytes, std::int64_t now) {
        // Arrivals are judged by their own time, not their send time. A message that crosses an
        // edge of the window is therefore counted on one side only, and delivered can differ a
        // little from expected without any loss.
        if (!m_window.Contains(now)) {
            return;
        }
        const Message message = Decode(bytes);
        std::int64_t stamp = -1;
        std::int64_t serverStamp = -1;
        // The server passes messages on as Stream and Rpc with a time of its own. The floor
        // returns the clients' SendStream and SendRpc untouched, so for those serverStamp stays
        // -1.
        if (const auto* s = std::get_if<wire::Stream>(&message)) {
            stamp = s->values.size() == 3 ? s->values[2].AsInt(-1) : -1;
            serverStamp = s->serverTimeMs;
        } else if (const auto* r = std::get_if<Rpc>(&message)) {
            stamp = r->args.empty() ? -1 : r->args[0].AsInt(-1);
            serverStamp = r->serverTimeMs;
        } else if (const auto* update = std::get_if<SendStream>(&message)) {
            stamp = update->values.size() == 3 ? update->values[2].AsInt(-1) : -1;
        } else if (const auto* call = std::get_if<SendRpc>(&message)) {
            stamp = call->args.empty() ? -1 : call->args[0].AsInt(-1);
        }
        if (stamp < 0) {
            return;  // room bookkeeping (a player joining late, a master change)
        }
        ++delivered;
        endToEnd.Add(now - stamp);
        // The server's clock is MicrosNow too, so this covers the way from the server's stamp to
        // the client, without the upward leg.
        if (serverStamp >= 0) {
            relay.Add(now - serverStamp);
        }
    }

    RelayKind m_kind;
    std::vector<std::uint16_t> m_ports;
    RelayBenchOptions m_options;
    Window& m_window;
    std::unique_ptr<EnetTransport> m_transport;
    std::vector<SimClient> m_clients;
    std::unordered_map<PeerId, std::size_t> m_byPeer;
    // Joiners waiting for their room's creator, by room. They point into m_clients.
    std::unordered_map<std::uint32_t, std::vector<SimClient*>> m_welcomed;
    std::unordered_map<std::uint32_t, bool> m_open;
    std::unordered_map<PeerId, PeerId> m_pendingLobby;  // worker link -> the lobby link it replaces
    std::unordered_set<PeerId> m_retired;
    std::vector<TransportEvent> m_events;
    std::thread m_thread;
};

}  // namespace

// Runs one whole measurement and blocks until it is over. A failure in a load thread comes back in
// result.error, with whatever had been counted by then.
RelayBenchResult RunRelayBench(RelayKind kind, std::size_t rooms, const RelayBenchOptions& options) {
    RelayBenchResult result;
    result.kind = kind;
    result.rooms = rooms;
    result.clients = rooms * options.clientsPerRoom;
    // Starts the clock before any other thread exists, so that zero lies at the beginning of the
    // run.
    MicrosNow();

    // Declared ahead of the relays and load threads, which keep references to it, so it is
    // destroyed after them.
    Window window;
    // Each worker is a relay of its own (its own transport, port and thread) serving whole rooms.
    const std::size_t groups = std::max<std::size_t>(options.servers, 1);
    // No more workers than rooms: eight asked for with three rooms gives three. Zero rooms still
    // gives one.
    const std::size_t workers = std::clamp<std::size_t>(options.workers, 1, std::max<std::size_t>(rooms, 1));
    // The floor is never sharded, whatever the options say. Its clients are shared out evenly and
    // rounded up: 10 clients on four threads give (10 + 3) / 4 = 3 each.
    const bool sharded = kind == RelayKind::Server && (workers > 1 || groups > 1 || !options.redis.empty());
    // Each worker may get any share of the rooms the placement gives it: room for all of them.
    const std::size_t perWorker =
        sharded ? result.clients : (result.clients + workers * groups - 1) / (workers * groups);
    std::vector<std::unique_ptr<Relay>> relays;
    std::vector<std::uint16_t> ports;
    std::vector<std::unique_ptr<server::RedisRegistry>> redis;
    // A given port means a server that is already running. No relay is started then, so the
    // relay's CPU time and datagram figures stay 0.
    if (options.serverPort != 0) {
        ports.push_back(options.serverPort);
    }
    // One key goes to the workers of all groups, so a ticket made by one of them can be redeemed
    // at another.
    const server::TicketKey key = server::TicketKey::Random();
    for (std::size_t g = 0; g < groups && options.serverPort == 0; ++g) {
        // Shared by the workers of this group alone; each group gets its own.
        const auto registry = std::make_shared<server::RoomRegistry>();
        for (std::size_t w = 0; w < workers; ++w) {
            if (kind == RelayKind::Server) {
                auto relay = std::make_unique<ServerRelay>(perWorker, options, window);
                if (sharded) {
                    relay->JoinCluster(
                        server::ClusterRole{registry, fmt::format("bench{}/w{}", g, w), "", key, 10000});
                }
                relays.push_back(std::move(relay));
            } else {
                relays.push_back(std::make_unique<FloorRelay>(perWorker, options, window));
            }
            // The floor's every thread takes rooms; the sharded server's lobbies (worker 0) take clients.
            if (!sharded || w == 0) {
                ports.push_back(relays.back()->port());
            }
            relays.back()->Start();
        }
        if (sharded && !options.redis.empty()) {
            redis.push_back(std::make_unique<server::RedisRegistry>(registry, options.redis, kAppId,
                                                                    fmt::format("bench{}", g), nullptr));
        }
    }
    // Sums the totals since each relay thread started, so it is called at both ends of the window
    // while the threads still run.
    const auto relayCpu = [&relays] {
        double cpu = 0.0;
        for (auto& r : relays) {
            cpu += r->CpuSeconds();
        }
        return cpu;
    };

    // One ENet client host per load thread takes at most 4,095 peers: more clients get more threads.
    // (twice the peers a client: its lobby's link and its worker's)
    const std::size_t roomsPerHost = std::max<std::size_t>(2000 / options.clientsPerRoom, 1);
    // Rooms are never split between threads. With 8 clients a room a host takes 250 rooms, so
    // 1,000 rooms need at least four threads even if two were asked for. The upper limit leaves no
    // thread without a room.
    const std::size_t threads =
        std::clamp<std::size_t>(std::max(options.loadThreads, (rooms + roomsPerHost - 1) / roomsPerHost), 1,
                                std::max<std::size_t>(rooms, 1));
    window.threads = threads;
    std::vector<std::unique_ptr<LoadThread>> load;
    for (std::size_t t = 0; t < threads; ++t) {
        std::vector<std::uint32_t> mine;
        // Deals the rooms out in turn: with three threads and eight rooms, thread 1 gets rooms 1,
        // 4 and 7.
        for (std::size_t r = t; r < rooms; r += threads) {
            mine.push_back(static_cast<std::uint32_t>(r));
        }
        load.push_back(std::make_unique<LoadThread>(kind, ports, std::move(mine), options, window));
    }
    for (auto& l : load) {
        l->Start();
    }
    while (window.ready.load() < threads) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }

    double serverCpu = 0.0;
    double loadCpu = 0.0;
    // After a failed set-up the window is never opened, so the counts stay zero and the run goes
    // straight on to stopping.
    if (!window.failed) {
        // The clients are already streaming. The warm-up puts the start in the future, which lets
        // the traffic settle and gives the threads time to see both bounds.
        const std::int64_t start = MicrosNow() + static_cast<std::int64_t>(options.warmupSeconds * 1e6);
        const std::int64_t end = start + static_cast<std::int64_t>(options.seconds * 1e6);
        window.start = start;
        window.end = end;
        // Sleeps at most 20 ms at a time and looks at the clock again, so one long sleep cannot
        // drift.
        auto sleepUntil = [](std::int64_t t) {
            while (MicrosNow() < t) {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::min<std::int64_t>(t - MicrosNow(), 20000)));
            }
        };
        sleepUntil(start);
        // The first reading is stored negated and the second added, which leaves the difference:
        // -1.5 + 4.0 = 2.5 s.
        serverCpu = -relayCpu();
        for (auto& l : load) {
            loadCpu -= l->CpuSeconds();
        }
        sleepUntil(end);
        serverCpu += relayCpu();
        for (auto& l : load) {
            loadCpu += l->CpuSeconds();
        }
        sleepUntil(end + 50000);  // every thread samples its traffic past the end
    }
    // The load threads are joined while the relays still serve, so their goodbyes are answered.
    window.stop = true;
    for (auto& l : load) {
        l->Join();
    }
    std::uint64_t relayDatagrams = 0;
    for (auto& r : relays) {
        // Stopped before its traffic is read, as the sampler has no lock and belongs to the
        // relay's thread until the join.
        r->Stop();
        relayDatagrams += r->traffic().datagramsSent;
    }

    Histogram endToEnd;
    Histogram relayed;
    TransportTraffic clientTraffic;
    for (auto& l : load) {
        const TransportTraffic t = l->traffic.delta();
        clientTraffic.datagramsSent += t.datagramsSent;
        clientTraffic.bytesSent += t.bytesSent;
        clientTraffic.datagramsReceived += t.datagramsReceived;
        clientTraffic.bytesReceived += t.bytesReceived;
        // Keeps the first message found. The failed flag makes other threads give up too, and
        // their errors would add nothing.
        if (!l->error.empty() && result.error.empty()) {
            result.error = l->error;
        }
        result.sent += l->sent;
        result.expected += l->expected;
        result.delivered += l->delivered;
        // The histograms are merged before any quantile is taken, because quantiles of separate
        // threads cannot be averaged into the right one.
        endToEnd.Merge(l->endToEnd);
        relayed.Merge(l->relay);
    }
    result.seconds = options.seconds;
    // Divides by the length asked for, which has to be above zero, and not by a measured time.
    result.deliveredPerSecond = static_cast<double>(result.delivered) / options.seconds;
    result.endToEndP50Us = endToEnd.QuantileUs(0.50);
    result.endToEndP99Us = endToEnd.QuantileUs(0.99);
    result.relayP50Us = relayed.QuantileUs(0.50);
    result.relayP99Us = relayed.QuantileUs(0.99);
    // Turns totals into rates per client and second: 100 clients over 10 s give 1,000, so 200,000
    // datagrams received become 200. The lower limit of one client avoids dividing by zero.
    const double clientSeconds =
        static_cast<double>(std::max<std::size_t>(result.clients, 1)) * options.seconds;
    result.downDatagramsPerClient = static_cast<double>(clientTraffic.datagramsReceived) / clientSeconds;
    result.downBytesPerClient = static_cast<double>(clientTraffic.bytesReceived) / clientSeconds;
    result.upDatagramsPerClient = static_cast<double>(clientTraffic.datagramsSent) / clientSeconds;
    result.upBytesPerClient = static_cast<double>(clientTraffic.bytesSent) / clientSeconds;
    // Counted at the relays' side, for all clients together, unlike the per-client figures above.
    result.relayDatagramsPerSecond = static_cast<double>(relayDatagrams) / options.seconds;
    // The total over the groups: two workers in each of three groups give 6.
    result.workers = workers * groups;
    // Added up over the relay threads, so with several workers it can exceed the length of the
    // window.
    result.serverCpuSeconds = serverCpu;
    result.loadCpuSeconds = loadCpu;
    return result;
}

}  // namespace sky::sim
