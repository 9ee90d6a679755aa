#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "platform/server/RoomRegistry.h"
#include "platform/server/RoomServer.h"

namespace sky::server {

class RedisRegistry;

// Runs the room server over ENet on threads of its own: the skydrop-server process and the client's
// embedded server (port 0 on loopback, one worker) both use it. With several workers each is a
// RoomServer with its own transport and thread, and they share one room registry: the first listens
// on the configured port and serves as the lobby, the others on the ports after it. With Redis the
// registry is shared with the servers of other processes too. Only a worker's thread touches its
// server.
class ServerRunner {
public:
    // Binds at once (throws std::runtime_error when it cannot), logs "listening on HOST:PORT" (the
    // lobby's) and starts serving.
    // `probe` runs before each room message of every worker (see RoomServer::SetRoomProbe).
    explicit ServerRunner(ServerConfig config, RoomServer::LogSink sink = {},
                          RoomServer::RoomProbe probe = {});
    ~ServerRunner();
    ServerRunner(const ServerRunner&) = delete;
    ServerRunner& operator=(const ServerRunner&) = delete;

    // Tells the clients, disconnects them and joins the threads. Idempotent.
    void Stop();

    std::uint16_t port() const { return m_port; }
    const std::string& address() const { return m_address; }
    std::vector<std::uint16_t> workerPorts() const;

private:
    struct Worker {
        std::unique_ptr<RoomServer> server;
        std::thread thread;
    };

    void Run(RoomServer& server);

    std::vector<std::unique_ptr<Worker>> m_workers;
    std::shared_ptr<RoomRegistry> m_registry;
    std::unique_ptr<RedisRegistry> m_redis;
    std::uint16_t m_port = 0;
    std::string m_address;
    std::atomic<bool> m_stop{false};
};

}  // namespace sky::server
