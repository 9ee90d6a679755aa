// skydrop-admin: operator tasks for staff accounts. Staff entries live in the room server's
// configuration ("staff" of skydrop-server --config) with their password as an Argon2id hash; this
// tool makes that hash, so no password is ever written into a file. Clients never see the hashes.

#include <termios.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <optional>
#include <string>

#include <CLI/CLI.hpp>

#include "platform/server/StaffPassword.h"

namespace {

// The terminal's settings before echo was turned off, for the signal handler. Only ever written
// before the handler is installed.
struct termios g_savedTerminal;

extern "C" void RestoreTerminalAndExit(const int signal) {
    tcsetattr(STDIN_FILENO, TCSANOW, &g_savedTerminal);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// Turns terminal echo off for its lifetime, and back on even when the user interrupts the prompt.
class EchoOff {
public:
    EchoOff() {
        if (tcgetattr(STDIN_FILENO, &g_savedTerminal) != 0) {
            return;
        }
        struct termios quiet = g_savedTerminal;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        quiet.c_lflag |= ECHONL;
        std::signal(SIGINT, RestoreTerminalAndExit);
        std::signal(SIGTERM, RestoreTerminalAndExit);
        std::signal(SIGHUP, RestoreTerminalAndExit);
        m_active = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    ~EchoOff() {
        if (m_active) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
        }
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGTERM, SIG_DFL);
        std::signal(SIGHUP, SIG_DFL);
    }
    EchoOff(const EchoOff&) = delete;
    EchoOff& operator=(const EchoOff&) = delete;

private:
    bool m_active = false;
};

// One line without its line ending; nullopt at end of input.
std::optional<std::string> ReadLine() {
    std::string line;
    if (!std::getline(std::cin, line)) {
        return std::nullopt;
    }
    if (!line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line;
}

std::optional<std::string> PromptHidden(const char* prompt) {
    std::cerr << prompt << std::flush;
    const EchoOff echoOff;
    return ReadLine();
}

// From a terminal: asked twice without echo, so a typing slip cannot lock the account out.
// From a pipe: the first line.
std::optional<std::string> ReadPassword() {
    if (!isatty(STDIN_FILENO)) {
        return ReadLine();
    }
    const auto first = PromptHidden("Password: ");
    if (!first) {
        return std::nullopt;
    }
    const auto second = PromptHidden("Repeat password: ");
    if (!second || *second != *first) {
        std::cerr << "skydrop-admin: the passwords do not match\n";
        return std::nullopt;
    }
    return first;
}

int HashPassword() {
    const std::optional<std::string> password = ReadPassword();
    if (!password) {
        std::cerr << "skydrop-admin: no password read\n";
        return EXIT_FAILURE;
    }
    if (password->empty()) {
        std::cerr << "skydrop-admin: the password is empty; a staff account needs a password\n";
        return EXIT_FAILURE;
    }
    try {
        std::cout << sky::server::StaffPassword::Hash(*password) << '\n';
    } catch (const std::exception& e) {
        std::cerr << "skydrop-admin: " << e.what() << '\n';
        return EXIT_FAILURE;
    }
    return EXIT_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Skydrop staff account tool"};
    app.require_subcommand(1);
    CLI::App* hash = app.add_subcommand(
        "hash-password",
        "Read a staff password from standard input (without echo on a terminal, or the first line of "
        "piped input) and print its Argon2id hash. Put the hash in the \"hash\" field of a "
        "\"staff\" entry of the room server's configuration.");
    int result = EXIT_SUCCESS;
    hash->callback([&result] { result = HashPassword(); });
    CLI11_PARSE(app, argc, argv);
    return result;
}
