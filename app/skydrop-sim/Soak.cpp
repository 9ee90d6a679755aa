/*
 * Starts the server as a child process, plays rounds of benchmark load against it until the time
 * is up, then judges its memory and its log. The child's standard output runs through a pipe to a
 * reader thread, which picks out the port and the error lines; the first round cannot start
 * without that port. The two threads share the port and an end flag as atomics, and the error list
 * under a mutex.
 */
#include "Soak.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>

#include "RelayBench.h"

namespace sky::sim {

namespace {

using Clock = std::chrono::steady_clock;

// The skydrop-server beside this executable, on a free loopback port, its output read on a thread.
class ServerChild {
public:
    // The pipe is made before the fork so that both processes hold its ends; the child puts the
    // write end on its standard output and then becomes the server.
    ServerChild() {
        const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
        const std::string bin = (self.parent_path() / "skydrop-server").string();
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            execl(bin.c_str(), bin.c_str(), "--port", "0", "--app-id", kBenchAppId, "--game-version",
                  kBenchGameVersion, static_cast<char*>(nullptr));
            // Reached only when execl fails; _exit ends the copied process without running the
            // parent's exit handlers or flushing its stdio buffers a second time.
            _exit(127);
        }
        // The parent drops its own write end, or the reader would never see the end of the output
        // after the server exits.
        close(out[1]);
        m_reader = std::thread([this, fd = out[0]] { Read(fd); });
    }
    ~ServerChild() {
        // The server is stopped before the join: its exit closes the pipe and so ends the reader's
        // loop, while joining first would block for as long as the server runs.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_reader.joinable()) {
            m_reader.join();
        }
    }
    ServerChild(const ServerChild&) = delete;
    ServerChild& operator=(const ServerChild&) = delete;

    // The bound port, once the server says it; 0 when it never does.
    std::uint16_t WaitForPort(std::chrono::seconds deadline) {
        const auto end = Clock::now() + deadline;
        while (Clock::now() < end) {
            // The end of the output stops the wait too, so a server that exits at once is not
            // waited for until the deadline.
            if (m_port.load() != 0 || m_eof.load()) {
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return m_port.load();
    }

    // Resident memory in KiB (0 when it cannot be read).
    std::size_t ResidentKiB() const {
        std::ifstream status(fmt::format("/proc/{}/status", m_pid));
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) {
                // After the six characters of the label comes text like "   51200 kB"; stoul skips
                // the blanks and stops at the unit, giving 51200.
                return static_cast<std::size_t>(std::stoul(line.substr(6)));
            }
        }
        return 0;
    }

    std::vector<std::string> errors() const {
        // Returns a copy under the lock, since the reader may still be adding lines.
        const std::lock_guard lock(m_mutex);
        return m_errors;
    }

private:
    void Read(int fd) {
        const std::regex listening(R"(listening on [0-9.]+:([0-9]+))");
        std::string pending;
        char buffer[4096];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n <= 0) {
                break;
            }
            pending.append(buffer, static_cast<std::size_t>(n));
            std::size_t newline = 0;
            // A read can end in the middle of a line, so only text up to a newline is examined and
            // the rest waits: "...:40" followed by "123" and a newline gives port 40123, not 40.
            while ((newline = pending.find('\n')) != std::string::npos) {
                const std::string line = pending.substr(0, newline);
                pending.erase(0, newline + 1);
                std::smatch m;
                if (m_port.load() == 0 && std::regex_search(line, m, listening)) {
                    m_port = static_cast<std::uint16_t>(std::stoi(m[1].str()));
                }
                if (line.find(" error ") != std::string::npos) {
                    const std::lock_guard lock(m_mutex);
                    m_errors.push_back(line);
                }
            }
        }
        m_eof = true;
        close(fd);
    }

    pid_t m_pid = -1;
    std::thread m_reader;
    std::atomic<std::uint16_t> m_port{0};
    std::atomic<bool> m_eof{false};
    mutable std::mutex m_mutex;
    std::vector<std::string> m_errors;
};

}  // namespace

int RunSoak(const SoakOptions& options) {
    ServerChild server;
    const std::uint16_t port = server.WaitForPort(std::chrono::seconds(10));
    if (port == 0) {
        fmt::print(stderr, "soak: the server did not start\n");
        return 2;
    }
    fmt::print("soak: {} min against skydrop-server on 127.0.0.1:{}, rounds of {} rooms of {} for {} s\n",
               options.minutes, port, options.rooms, options.clientsPerRoom, options.roundSeconds);
    RelayBenchOptions round;
    round.clientsPerRoom = options.clientsPerRoom;
    round.serverPort = port;
    round.warmupSeconds = 1.0;
    round.seconds = options.roundSeconds;
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration<double, std::ratio<60>>(options.minutes);
    std::size_t baselineKiB = 0;
    std::size_t failedRounds = 0;
    // The time is checked only between rounds, so a round begun just before the end is still
    // played in full.
    for (std::size_t n = 1; Clock::now() < end; ++n) {
        // A new prefix each round keeps its room names apart from those of earlier rounds.
        round.roomPrefix = fmt::format("soak-{}-", n);
        const RelayBenchResult r = RunRelayBench(RelayKind::Server, options.rooms, round);
        const double delivered =
            r.expected > 0 ? 100.0 * static_cast<double>(r.delivered) / static_cast<double>(r.expected) : 0.0;
        const std::size_t rss = server.ResidentKiB();
        fmt::print("round {:>4}: {:.1f} % delivered, e2e p99 {:.2f} ms, server {:.1f} MiB{}\n", n, delivered,
                   r.endToEndP99Us / 1000.0, static_cast<double>(rss) / 1024.0,
                   r.error.empty() ? "" : fmt::format(" (failed: {})", r.error));
        failedRounds += r.error.empty() ? 0 : 1;
        std::fflush(stdout);
        // The first round to finish a minute or more after the start sets the baseline, once; with
        // rounds of about 21 s that is the third, near 63 s.
        if (baselineKiB == 0 && Clock::now() - start >= std::chrono::minutes(1)) {
            baselineKiB = rss;
        }
    }
    const std::size_t finalKiB = server.ResidentKiB();
    if (baselineKiB == 0) {
        baselineKiB = finalKiB;  // a soak shorter than a minute compares the end with itself
    }
    const double growth =
        baselineKiB > 0 ? static_cast<double>(finalKiB) / static_cast<double>(baselineKiB) - 1.0 : 0.0;
    const auto errors = server.errors();
    fmt::print("server memory: {:.1f} MiB after the first minute, {:.1f} MiB at the end ({:+.1f} %)\n",
               static_cast<double>(baselineKiB) / 1024.0, static_cast<double>(finalKiB) / 1024.0,
               100.0 * growth);
    fmt::print("errors in the server's log: {}\n", errors.size());
    for (const auto& line : errors) {
        fmt::print("  {}\n", line);
    }
    // Memory that shrank passes as well: 100 MiB growing to 109 gives 0.09 and passes, 112 gives
    // 0.12 and fails. A round's delivery share is only printed; just its error text counts here.
    const bool ok = growth <= 0.10 && errors.empty() && failedRounds == 0;
    fmt::print("soak {}\n", ok ? "passed" : "failed");
    return ok ? 0 : 1;
}

}  // namespace sky::sim
