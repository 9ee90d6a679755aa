#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "platform/server/RoomServer.h"

namespace sky::server {

// Runs a RoomServer over ENet on a thread of its own: the skydrop-server process and the client's
// embedded server (port 0 on loopback) both use it. Only the runner's thread touches the server.
class ServerRunner {
public:
    // Binds at once (throws std::runtime_error when it cannot), logs "listening on HOST:PORT" and
    // starts serving.
    explicit ServerRunner(ServerConfig config, RoomServer::LogSink sink = {});
    ~ServerRunner();
    ServerRunner(const ServerRunner&) = delete;
    ServerRunner& operator=(const ServerRunner&) = delete;

    // Tells the clients, disconnects them and joins the thread. Idempotent.
    void Stop();

    std::uint16_t port() const { return m_port; }
    const std::string& address() const { return m_address; }

private:
    void Run();

    std::unique_ptr<RoomServer> m_server;
    std::uint16_t m_port = 0;
    std::string m_address;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

}  // namespace sky::server
