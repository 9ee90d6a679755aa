/*
 * Hooks a room server that runs inside this process into the relay client. Installing only
 * registers a factory; each call of it builds an object that owns its own runner, and the caller
 * gets that object as a RelayLocalServer.
 */
#include "platform/embedded/EmbeddedServer.h"

#include <memory>
#include <string>

#include "platform/relay/RelayClient.h"
#include "platform/server/ServerRunner.h"

namespace sky {

namespace {

class EmbeddedServer final : public RelayLocalServer {
public:
    EmbeddedServer(const std::string& applicationId, const std::string& recordDir)
        : m_runner(Config(applicationId, recordDir)) {}

    std::uint16_t port() const override { return m_runner.port(); }

private:
    static server::ServerConfig Config(const std::string& applicationId, const std::string& recordDir) {
        server::ServerConfig config;
        config.address = "127.0.0.1";
        // Port 0 asks the system for a free port, so clients must read the real number back
        // through port().
        config.port = 0;
        config.appId = applicationId;
        config.recordDir = recordDir;
        return config;
    }

    server::ServerRunner m_runner;
};

}  // namespace

void InstallEmbeddedServer() {
    RelayClient::SetLocalServerFactory([](const std::string& applicationId,
                                          const std::string& recordDir) -> std::unique_ptr<RelayLocalServer> {
        return std::make_unique<EmbeddedServer>(applicationId, recordDir);
    });
}

}  // namespace sky
