#pragma once

// A redis-server of a test's own, on a free loopback port: never a fixed port, never the system's
// service. Tests that need one skip, saying why, when the binary is not installed.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>

#include "server/ServerProcess.h"

namespace sky::server::test {

class RedisProcess {
public:
    // The redis-server on PATH (or in /usr/bin), or empty.
    static std::string Binary() {
        std::string path = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
        path += ":/usr/bin:/usr/sbin:/usr/local/bin";
        std::stringstream dirs(path);
        std::string dir;
        while (std::getline(dirs, dir, ':')) {
            const std::string candidate = dir + "/redis-server";
            if (!dir.empty() && access(candidate.c_str(), X_OK) == 0) {
                return candidate;
            }
        }
        return {};
    }

    // A TCP port on 127.0.0.1 that nothing listens on right now.
    static std::uint16_t FreePort() {
        const int s = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        socklen_t size = sizeof address;
        std::uint16_t port = 0;
        if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
            getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
            port = ntohs(address.sin_port);
        }
        close(s);
        return port;
    }

    explicit RedisProcess(std::uint16_t port = FreePort()) : m_port(port) { Start(); }

    // False when it did not come up (the reason is in lines()).
    bool ready() const { return m_ready; }
    std::uint16_t port() const { return m_port; }
    std::string endpoint() const { return "127.0.0.1:" + std::to_string(m_port); }

    void Kill() {
        if (m_process) {
            m_process->Stop(SIGKILL);
            m_process.reset();
        }
        m_ready = false;
    }
    // Up again on the same port, empty: what a restarted Redis without persistence holds.
    bool Restart() {
        Kill();
        Start();
        return m_ready;
    }

private:
    void Start() {
        m_process = std::make_unique<ServerProcess>(
            Binary(), std::vector<std::string>{"--port", std::to_string(m_port), "--bind", "127.0.0.1",
                                               "--save", "", "--appendonly", "no", "--daemonize", "no"});
        m_ready = !m_process->WaitFor("Ready to accept connections").empty();
    }

    std::uint16_t m_port;
    std::unique_ptr<ServerProcess> m_process;
    bool m_ready = false;
};

}  // namespace sky::server::test
