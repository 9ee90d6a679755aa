#include "platform/embedded/EmbeddedServer.h"

#include <memory>
#include <string>

#include "platform/relay/RelayClient.h"
#include "platform/server/ServerRunner.h"

namespace sky {

namespace {

class EmbeddedServer final : public RelayLocalServer {
public:
    explicit EmbeddedServer(const std::string& applicationId) : m_runner(Config(applicationId)) {}

    std::uint16_t port() const override { return m_runner.port(); }

private:
    static server::ServerConfig Config(const std::string& applicationId) {
        server::ServerConfig config;
        config.address = "127.0.0.1";
        config.port = 0;
        config.appId = applicationId;
        return config;
    }

    server::ServerRunner m_runner;
};

}  // namespace

void InstallEmbeddedServer() {
    RelayClient::SetLocalServerFactory(
        [](const std::string& applicationId) -> std::unique_ptr<RelayLocalServer> {
            return std::make_unique<EmbeddedServer>(applicationId);
        });
}

}  // namespace sky
