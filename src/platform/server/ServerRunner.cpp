/*
 * Starts, runs and stops one RoomServer per worker, each on its own thread. The constructor works
 * in stages: it binds the workers, joins them to a shared registry when there are several or Redis
 * is set, logs the ports, and only then starts the threads. Run serves until m_stop is set, then
 * shuts its server down on the same thread. Stop sets that flag, waits for the threads and
 * releases the Redis link last.
 */
#include "platform/server/ServerRunner.h"

#include <chrono>
#include <cstdlib>
#include <stdexcept>

#include <fmt/format.h>
#include <sodium.h>

#include "platform/server/RedisRegistry.h"
#include "platform/wire/EnetTransport.h"

namespace sky::server {

namespace {

std::unique_ptr<RoomServer> MakeWorker(const ServerConfig& config, std::uint16_t port) {
    wire::EnetOptions options;
    options.address = config.address;
    options.port = port;
    // A few slots beyond the client limit, so the server can tell the extra ones it is full.
    options.maxPeers = config.maxClients + 16;
    options.timeoutMs = config.peerTimeoutMs;
    return std::make_unique<RoomServer>(config, wire::EnetTransport::Listen(options));
}

// Random bytes keep the ids of separately started processes apart without coordination.
// sodium_init returns 1 when the library is already set up, so only a negative result is a
// failure.
std::string MadeUpId() {
    if (sodium_init() < 0) {
        throw std::runtime_error("libsodium failed to initialize");
    }
    std::array<std::uint8_t, 6> random{};
    randombytes_buf(random.data(), random.size());
    return "s-" + wire::ToHex(random);
}

// The fleet's ticket key: the environment's, else the configuration's; a process alone may make one.
TicketKey KeyFor(const ServerConfig& config, const RoomServer::LogSink& log) {
    const char* env = std::getenv("SKYDROP_TICKET_KEY");
    // A variable that is set but empty counts as unset. A malformed one does not fall back to the
    // configuration: it throws below.
    const std::string hex = env != nullptr && *env != '\0' ? std::string(env) : config.ticketKey;
    if (!hex.empty()) {
        if (auto key = TicketKey::FromHex(hex)) {
            return *key;
        }
        throw std::runtime_error("the ticket key (SKYDROP_TICKET_KEY or \"ticketKey\") is not 64 hex digits");
    }
    // A random key would be unknown to the other processes, which could then open none of this
    // one's tickets.
    if (!config.redis.empty()) {
        throw std::runtime_error(
            "servers sharing a registry need one ticket key: set SKYDROP_TICKET_KEY (or \"ticketKey\")");
    }
    if (log) {
        log(LogLevel::Message, "redirect tickets are signed with a key made for this process");
    }
    return TicketKey::Random();
}

}  // namespace

ServerRunner::ServerRunner(ServerConfig config, RoomServer::LogSink sink, RoomServer::RoomProbe probe) {
    // hardware_concurrency may return 0 when the number is unknown, hence the floor of one.
    const std::size_t count =
        config.workers > 0 ? config.workers : std::max<std::size_t>(1, std::thread::hardware_concurrency());
    const bool cluster = count > 1 || !config.redis.empty();
    m_address = config.address;
    for (std::size_t i = 0; i < count; ++i) {
        // With port 7350 and three workers this gives 7350, 7351 and 7352; with port 0 each worker
        // asks for a free port of its own.
        const std::uint16_t port = i == 0 || config.port == 0 ? (i == 0 ? config.port : 0)
                                                              : static_cast<std::uint16_t>(config.port + i);
        auto worker = std::make_unique<Worker>();
        worker->server = MakeWorker(config, port);
        if (sink) {
            if (i == 0) {
                worker->server->SetLogSink(sink);
            } else {
                worker->server->SetLogSink([sink, i](LogLevel level, std::string_view text) {
                    sink(level, fmt::format("[worker {}] {}", i, text));
                });
            }
        }
        if (probe) {
            worker->server->SetRoomProbe(probe);
        }
        m_workers.push_back(std::move(worker));
    }
    // Asked of the server, because a configured port of 0 is not the one actually bound.
    m_port = m_workers.front()->server->port();
    if (cluster) {
        // All workers get this one key, so a ticket signed by the lobby opens at whichever worker
        // takes it.
        const TicketKey key = KeyFor(config, sink);
        const std::string id = config.serverId.empty() ? MadeUpId() : config.serverId;
        m_registry = std::make_shared<RoomRegistry>();
        for (std::size_t i = 0; i < m_workers.size(); ++i) {
            m_workers[i]->server->JoinCluster(ClusterRole{m_registry, fmt::format("{}/w{}", id, i),
                                                          config.publicAddress, key,
                                                          config.ticketLifetimeMs});
        }
        if (!config.redis.empty()) {
            m_redis = std::make_unique<RedisRegistry>(m_registry, config.redis, config.appId, id, sink);
        }
    }
    RoomServer& lobby = *m_workers.front()->server;
    lobby.Log(LogLevel::Message, fmt::format("listening on {}:{}", m_address, m_port));
    for (std::size_t i = 1; i < m_workers.size(); ++i) {
        m_workers[i]->server->Log(LogLevel::Message, fmt::format("worker {} serves rooms on {}:{}", i,
                                                                 m_address, m_workers[i]->server->port()));
    }
    // Comes last, because from here on a server belongs to its worker's thread. The captured
    // reference stays valid, as m_workers holds the server until after the join.
    for (const auto& worker : m_workers) {
        RoomServer& server = *worker->server;
        worker->thread = std::thread([this, &server] { Run(server); });
    }
}

ServerRunner::~ServerRunner() {
    Stop();
}

std::vector<std::uint16_t> ServerRunner::workerPorts() const {
    std::vector<std::uint16_t> ports;
    for (const auto& worker : m_workers) {
        ports.push_back(worker->server->port());
    }
    return ports;
}

// The joinable test makes a second call harmless, which the destructor needs after an explicit
// Stop. m_redis goes only after the joins, so it is still there while the workers shut down.
void ServerRunner::Stop() {
    m_stop = true;
    for (const auto& worker : m_workers) {
        if (worker->thread.joinable()) {
            worker->thread.join();
        }
    }
    m_redis.reset();
}

void ServerRunner::Run(RoomServer& server) {
    while (!m_stop) {
        server.Service(5);
    }
    server.Log(LogLevel::Message, "stopping");
    server.Shutdown();
    // Let the farewells leave before the host closes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    // Gives up after a second, so farewells that cannot be delivered do not hold up Stop. Each
    // worker waits on its own thread, so these waits overlap rather than add up.
    while (server.pendingFarewells() > 0 && std::chrono::steady_clock::now() < end) {
        server.Service(5);
    }
    server.Service(0);
    server.Log(LogLevel::Message, "stopped");
}

}  // namespace sky::server
