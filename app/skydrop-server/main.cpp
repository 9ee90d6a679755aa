// skydrop-server: the room server as a process. Logs to standard output; the line
// "listening on HOST:PORT" (also with --port 0, which binds a free port) tells where it serves.
// Stops cleanly on SIGINT and SIGTERM.

#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include "platform/server/RoomTicket.h"
#include "platform/server/ServerRunner.h"

namespace {

// The log sink of the runner, of main and of the watchdog, so it can be called from several
// threads at once; the mutex keeps their lines whole. The time is taken before the lock, so a line
// that had to wait may carry an earlier stamp than the one above it. The flush lets a process
// reading the output through a pipe see "listening on" as soon as it is printed.
void PrintLine(sky::LogLevel level, std::string_view text) {
    static std::mutex mutex;
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%SZ", &utc);
    std::lock_guard lock(mutex);
    fmt::print("{} {} {}\n", stamp, sky::LogLevelName(level), text);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App cli{"Skydrop room server"};
    std::string configFile;
    // -1 means the option was not given, since 0 is a valid request for a free port.
    int port = -1;
    std::string appId;
    std::string address;
    std::vector<std::string> versions;
    int workers = -1;
    std::string redis;
    std::string publicAddress;
    std::string serverId;
    std::string record;
    cli.add_option("--config", configFile, "JSON configuration file")->check(CLI::ExistingFile);
    cli.add_option("--port", port, "UDP port (0: a free one, printed)")->check(CLI::Range(0, 65535));
    cli.add_option("--app-id", appId, "application id clients must present");
    cli.add_option("--address", address, "address to bind (default 127.0.0.1; 0.0.0.0 for every interface)");
    cli.add_option("--game-version", versions, "accepted game version (repeatable; default: any)");
    cli.add_option("--workers", workers,
                   "room threads, each on its own port after the lobby's (default: one per core)")
        ->check(CLI::Range(1, 256));
    cli.add_option("--redis", redis,
                   "HOST:PORT of the Redis that servers of several processes share their rooms in");
    cli.add_option("--public-address", publicAddress,
                   "address other processes' clients are sent to for this one's rooms (default: the "
                   "host they reached)");
    cli.add_option("--server-id", serverId, "this process's id in the fleet (default: a random one)");
    cli.add_option("--record", record,
                   "directory every room's traffic is recorded to, one DIR/<room>-<start>.skyrec per room");
    CLI11_PARSE(cli, argc, argv);

    // Settings are layered: the defaults, then the file, then each option that was given. An
    // option with an empty value counts as not given and leaves the file's value alone.
    sky::server::ServerConfig config;
    try {
        if (!configFile.empty()) {
            config = sky::server::ServerConfig::Load(configFile);
        }
    } catch (const std::exception& e) {
        fmt::print(stderr, "skydrop-server: {}\n", e.what());
        return 2;
    }
    if (port >= 0) {
        config.port = static_cast<std::uint16_t>(port);
    }
    if (!appId.empty()) {
        config.appId = appId;
    }
    if (!address.empty()) {
        config.address = address;
    }
    // The versions from the command line replace the file's list; they are not added to it.
    if (!versions.empty()) {
        config.gameVersions = versions;
    }
    // The option wins over the file, so --workers 4 beats a file that says 8. Without the option a
    // file's setting stands, and only a start without a file falls back to one per core.
    if (workers > 0) {
        config.workers = static_cast<std::size_t>(workers);
    } else if (configFile.empty()) {
        config.workers = 0;  // one per core
    }
    if (!redis.empty()) {
        config.redis = redis;
    }
    if (!publicAddress.empty()) {
        config.publicAddress = publicAddress;
    }
    if (!serverId.empty()) {
        config.serverId = serverId;
    }
    if (!record.empty()) {
        config.recordDir = record;
    }
    // An unset and an empty variable count the same. A malformed key stops the start even when no
    // Redis is used, instead of being passed over.
    const char* ticketKey = std::getenv("SKYDROP_TICKET_KEY");
    if (ticketKey != nullptr && *ticketKey != '\0' && !sky::server::TicketKey::FromHex(ticketKey)) {
        fmt::print(stderr, "skydrop-server: SKYDROP_TICKET_KEY is not 64 hex digits\n");
        return 2;
    }
    // Either source of the key is enough. A single server without Redis may start with neither.
    if (!config.redis.empty() && config.ticketKey.empty() && (ticketKey == nullptr || *ticketKey == '\0')) {
        fmt::print(stderr,
                   "skydrop-server: servers sharing a registry need one ticket key: set SKYDROP_TICKET_KEY "
                   "(64 hex digits) or \"ticketKey\" in --config\n");
        return 2;
    }
    if (config.appId.empty()) {
        fmt::print(stderr,
                   "skydrop-server: an application id is required (--app-id or \"appId\" in --config)\n");
        return 2;
    }

    // The signals are taken by sigwait below, never by a handler; block them before any thread starts.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // Threads inherit the mask of the thread that starts them, so the runner's threads have the
    // signals blocked too. One that arrives while the runner is still being built stays pending
    // until sigwait takes it.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::unique_ptr<sky::server::ServerRunner> runner;
    try {
        // A failure to start returns 1, while bad settings above return 2.
        runner = std::make_unique<sky::server::ServerRunner>(config, PrintLine);
    } catch (const std::exception& e) {
        fmt::print(stderr, "skydrop-server: {}\n", e.what());
        return 1;
    }
    int signal = 0;
    sigwait(&stopSignals, &signal);
    PrintLine(sky::LogLevel::Message, fmt::format("received {}", signal == SIGINT ? "SIGINT" : "SIGTERM"));
    // The signal is always honoured: should the server's thread not come back in time, the process
    // ends without it.
    std::thread watchdog([] {
        std::this_thread::sleep_for(std::chrono::seconds(5));
        PrintLine(sky::LogLevel::Error, "the server did not stop within 5 s; exiting without it");
        // _Exit runs no destructors or exit handlers, which could themselves wait for the stuck
        // thread.
        std::_Exit(1);
    });
    // Detached because it is never joined: destroying a joinable thread would terminate the
    // process. On a normal stop the process ends first and takes the sleeping thread with it. The
    // runner's destructor, which runs after Stop, also falls within the five seconds.
    watchdog.detach();
    runner->Stop();
    return 0;
}
