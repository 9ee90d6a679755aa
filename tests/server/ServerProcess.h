#pragma once

// Starts the skydrop-server executable with --port 0, reads the port it prints and stops it with a
// signal. Every wait has a deadline; nothing sleeps a fixed time.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <string>
#include <vector>

namespace sky::server::test {

class ServerProcess {
public:
#ifdef SKYDROP_SERVER_BIN
    explicit ServerProcess(std::vector<std::string> args)
        : ServerProcess(SKYDROP_SERVER_BIN, std::move(args)) {}
#endif
    ServerProcess(std::string binary, std::vector<std::string> args) {
        int out[2];
        if (pipe(out) != 0) {
            return;
        }
        m_pid = fork();
        if (m_pid == 0) {
            // Goes with the test, should the test crash before it can stop the child.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(out[1], STDOUT_FILENO);
            close(out[0]);
            close(out[1]);
            std::vector<char*> argv;
            argv.push_back(binary.data());
            for (auto& a : args) {
                argv.push_back(a.data());
            }
            argv.push_back(nullptr);
            execv(binary.c_str(), argv.data());
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
        fcntl(m_out, F_SETFL, O_NONBLOCK);
    }
    ~ServerProcess() {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) {
            close(m_out);
        }
    }
    ServerProcess(const ServerProcess&) = delete;
    ServerProcess& operator=(const ServerProcess&) = delete;

    // Reads output until a line matches `pattern` (its first group returned) or the deadline passes.
    std::string WaitFor(const std::string& pattern,
                        std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const std::regex re(pattern);
        const auto end = std::chrono::steady_clock::now() + deadline;
        std::size_t checked = 0;
        while (true) {
            for (; checked < m_lines.size(); ++checked) {
                std::smatch m;
                if (std::regex_search(m_lines[checked], m, re)) {
                    ++checked;
                    return m.size() > 1 ? m[1].str() : m[0].str();
                }
            }
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0 || !ReadSome(static_cast<int>(left.count()))) {
                if (std::chrono::steady_clock::now() >= end) {
                    return "";
                }
            }
        }
    }

    std::uint16_t WaitForPort() {
        const std::string port = WaitFor(R"(listening on [0-9.]+:([0-9]+))");
        return port.empty() ? 0 : static_cast<std::uint16_t>(std::stoi(port));
    }

    void Signal(int signal) {
        kill(m_pid, signal);
    }
    pid_t pid() const {
        return m_pid;
    }
    // Reads what has been printed so far without waiting (a busy test keeps the pipe from filling).
    void Drain() {
        while (ReadSome(0)) {
        }
    }
    // Reads what is printed, waiting up to waitMs for the first of it.
    void Read(int waitMs) {
        if (ReadSome(waitMs)) {
            Drain();
        }
    }

    // Sends the signal (0: none) and waits for the exit; the exit status, or -1 past the deadline.
    int Stop(int signal, std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        if (signal != 0) {
            kill(m_pid, signal);
        }
        return Wait(deadline);
    }

    int Wait(std::chrono::milliseconds deadline = std::chrono::seconds(10)) {
        const auto end = std::chrono::steady_clock::now() + deadline;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            const pid_t r = waitpid(m_pid, &status, WNOHANG);
            if (r == m_pid) {
                m_exited = true;
                while (ReadSome(0)) {
                }
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            ReadSome(10);
        }
        return -1;
    }

    const std::vector<std::string>& lines() const {
        return m_lines;
    }

private:
    bool ReadSome(int waitMs) {
        pollfd p{m_out, POLLIN, 0};
        if (poll(&p, 1, waitMs) <= 0) {
            return false;
        }
        char buf[4096];
        const ssize_t n = read(m_out, buf, sizeof buf);
        if (n <= 0) {
            return false;
        }
        m_partial.append(buf, static_cast<std::size_t>(n));
        std::size_t nl;
        while ((nl = m_partial.find('\n')) != std::string::npos) {
            m_lines.push_back(m_partial.substr(0, nl));
            m_partial.erase(0, nl + 1);
        }
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_exited = false;
    std::string m_partial;
    std::vector<std::string> m_lines;
};

}  // namespace sky::server::test
