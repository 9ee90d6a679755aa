#include "platform/server/ServerRunner.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/wire/EnetTransport.h"

namespace sky::server {

ServerRunner::ServerRunner(ServerConfig config, RoomServer::LogSink sink) {
    wire::EnetOptions options;
    options.address = config.address;
    options.port = config.port;
    // A few slots beyond the client limit, so the server can tell the extra ones it is full.
    options.maxPeers = config.maxClients + 16;
    options.timeoutMs = config.peerTimeoutMs;
    options.streamIntervalMs = config.streamIntervalMs;
    auto transport = wire::EnetTransport::Listen(options);
    m_port = transport->port();
    m_address = config.address;
    m_server = std::make_unique<RoomServer>(std::move(config), std::move(transport));
    if (sink) {
        m_server->SetLogSink(std::move(sink));
    }
    m_server->Log(LogLevel::Message, fmt::format("listening on {}:{}", m_address, m_port));
    m_thread = std::thread([this] { Run(); });
}

ServerRunner::~ServerRunner() {
    Stop();
}

void ServerRunner::Stop() {
    m_stop = true;
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void ServerRunner::Run() {
    while (!m_stop) {
        m_server->Service(5);
    }
    m_server->Log(LogLevel::Message, "stopping");
    m_server->Shutdown();
    // Let the farewells leave before the host closes.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (m_server->pendingFarewells() > 0 && std::chrono::steady_clock::now() < end) {
        m_server->Service(5);
    }
    m_server->Service(0);
    m_server->Log(LogLevel::Message, "stopped");
}

}  // namespace sky::server
