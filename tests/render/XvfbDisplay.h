/*
 * Starts helper programs for rendering tests with posix_spawnp and talks to them over pipes. One
 * class collects a child's standard output: its two waiting methods both go through a single
 * reader, which appends to a shared buffer and notes the end of the stream. The other starts an X
 * server and blocks until that server reports its display number. A failed child start throws,
 * whereas a failed server start leaves an error text to be checked through ok().
 */
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace rendertest {

// A child process with its standard output on a pipe; killed and reaped when dropped.
class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
        int out[2];
        if (pipe(out) != 0) {
            throw std::runtime_error("cannot make a pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<char*> argv;
        for (const std::string& arg : args) {
            argv.push_back(const_cast<char*>(arg.c_str()));
        }
        // Both this array and the environment array must end in a null pointer.
        argv.push_back(nullptr);
        // The extra variables replace those of the same name.
        std::vector<std::string> envStrings = extraEnv;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            // The key keeps its '=', so only whole names match: an extra "DISPLAY=:7" drops an
            // inherited "DISPLAY=:0" but not "DISPLAY_X=1".
            const std::string key = entry.substr(0, entry.find('=') + 1);
            bool replaced = false;
            for (const std::string& extra : extraEnv) {
                replaced = replaced || extra.rfind(key, 0) == 0;
            }
            if (!replaced) {
                envStrings.push_back(entry);
            }
        }
        std::vector<char*> envp;
        // These pointers reach into envStrings, which must not grow or change from here until the
        // spawn.
        for (std::string& e : envStrings) {
            envp.push_back(e.data());
        }
        envp.push_back(nullptr);
        // The result is an error number, 0 for success; errno is not used.
        const int status =
            posix_spawnp(&m_pid, args.front().c_str(), &actions, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end, or reads would never see the end of
        // the output.
        close(out[1]);
        if (status != 0) {
            close(out[0]);
            throw std::runtime_error("cannot start " + args.front());
        }
        m_out = out[0];
        fcntl(m_out, F_SETFL, fcntl(m_out, F_GETFL) | O_NONBLOCK);
    }
    ~ChildProcess() {
        // Once reaped, the pid may belong to another process, so it must not be signalled again.
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_out >= 0) {
            close(m_out);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }
    const std::string& output() const { return m_output; }

    // Reads output until it holds `text`, the child's output closes or the deadline passes.
    bool WaitForOutput(const std::string& text, const std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        // The search covers everything read so far, so text that came before this call matches at
        // once.
        while (m_output.find(text) == std::string::npos && !m_eof &&
               std::chrono::steady_clock::now() < deadline) {
            ReadSome(50);
        }
        return m_output.find(text) != std::string::npos;
    }

    // Waits for the child to end; -1 when it did not end in time (it is killed then).
    int Wait(const std::chrono::milliseconds timeout) {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        while (std::chrono::steady_clock::now() < deadline) {
            // Reading while waiting keeps the child from blocking on a full pipe. After the end of
            // the output ReadSome returns at once, and the sleep stops this loop from spinning.
            if (!ReadSome(20) && m_eof) {
                poll(nullptr, 0, 10);
            }
            int status = 0;
            const pid_t done = waitpid(m_pid, &status, WNOHANG);
            if (done == m_pid) {
                m_exited = true;
                // Output written just before the exit may still be in the pipe. The drain stops
                // when nothing is ready, even if a grandchild holds the pipe open.
                while (!m_eof && ReadSome(0)) {
                }
                // A normal exit gives its own code; death by signal follows the shell's
                // convention, so SIGKILL (9) gives 137.
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
        }
        return -1;
    }

private:
    // Whether output came within the time; the end of the output sets m_eof.
    bool ReadSome(const int timeoutMs) {
        pollfd fd{m_out, POLLIN, 0};
        if (m_eof || poll(&fd, 1, timeoutMs) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = read(m_out, buffer, sizeof buffer);
        if (n <= 0) {
            // Zero bytes mean that every writer has closed; an error leaves m_eof unset, so a
            // later call tries again.
            m_eof = n == 0;
            return false;
        }
        m_output.append(buffer, static_cast<std::size_t>(n));
        return true;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    bool m_exited = false;
    bool m_eof = false;
    std::string m_output;
};

// An Xvfb server of this process's own, on the display number it picks itself (-displayfd), so
// parallel test runs never share one.
class XvfbDisplay {
public:
    XvfbDisplay() {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("cannot make a pipe for Xvfb");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        // The child inherits the write end under the same number, so the number can be passed as
        // text: with descriptors 5 and 6 the argument is "6".
        const std::string fdText = std::to_string(fds[1]);
        std::vector<std::string> args = {"Xvfb",        "-displayfd", fdText, "-screen", "0",
                                         "1280x800x24", "-nolisten",  "tcp",  "-noreset"};
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        const int status = posix_spawnp(&m_pid, "Xvfb", &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // With this copy closed, a server that dies early ends the read below instead of using up
        // the whole deadline.
        close(fds[1]);
        if (status != 0) {
            close(fds[0]);
            // A failed spawn leaves the pid unspecified, and the destructor signals any positive
            // one.
            m_pid = -1;
            m_error = "Xvfb cannot be started (is the xvfb package installed? scripts/setup installs it)";
            return;
        }
        // Xvfb writes its display number once it accepts clients.
        std::string number;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        // The number may arrive in pieces, and only the newline proves it complete: "1" could be
        // the start of "12".
        while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < deadline) {
            pollfd fd{fds[0], POLLIN, 0};
            if (poll(&fd, 1, 100) > 0) {
                char c[16];
                const ssize_t n = read(fds[0], c, sizeof c);
                if (n <= 0) {
                    break;
                }
                number.append(c, static_cast<std::size_t>(n));
            }
        }
        close(fds[0]);
        if (number.find('\n') == std::string::npos) {
            m_error = "Xvfb started but reported no display within 20 s";
            return;
        }
        // "99\n" becomes ":99".
        m_display = ":" + number.substr(0, number.find('\n'));
    }
    ~XvfbDisplay() {
        if (m_pid > 0) {
            // SIGTERM, unlike SIGKILL, lets the server remove its lock and socket files.
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    XvfbDisplay(const XvfbDisplay&) = delete;
    XvfbDisplay& operator=(const XvfbDisplay&) = delete;

    bool ok() const { return !m_display.empty(); }
    const std::string& error() const { return m_error; }
    // ":N".
    const std::string& display() const { return m_display; }

    // One server for the whole test process, started on first use.
    static XvfbDisplay& Shared() {
        // Initialization is thread-safe, and the server stops at normal process exit. A server
        // that failed to start is kept too, without another try, so callers check ok().
        static const std::unique_ptr<XvfbDisplay> display = std::make_unique<XvfbDisplay>();
        return *display;
    }

private:
    pid_t m_pid = -1;
    std::string m_display;
    std::string m_error;
};

}  // namespace rendertest
