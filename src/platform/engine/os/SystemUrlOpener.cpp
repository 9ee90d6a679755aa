/*
 * Checks a link, then starts an external program with it and leaves a background thread to wait
 * for that program. Open relies on IsWebLink before it spawns anything, and Install puts Open
 * behind the App's URL opener hook.
 */
#include "platform/engine/os/SystemUrlOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/render/Application.h"

extern char** environ;

namespace sky {

bool SystemUrlOpener::IsWebLink(const std::string_view url) {
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets them through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    if (!clean) {
        return false;
    }
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (url.size() > scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            return true;
        }
    }
    return false;
}

bool SystemUrlOpener::Open(const std::string& url) const {
    if (!IsWebLink(url)) {
        Debug::LogWarning("Refused to open a link that is not an http or https link");
        return false;
    }
    // argv needs writable char pointers, so the program and the link are copied into local strings
    // that live through the spawn call.
    std::string program = m_program;
    std::string link = url;
    std::vector<char*> argv{program.data(), link.data(), nullptr};
    pid_t pid = 0;
    const int error = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so the message is made from that value and not
    // from errno.
    if (error != 0) {
        Debug::LogWarning("Cannot start " + m_program + ": " + std::strerror(error));
        return false;
    }
    // The opener may outlive the call (it hands the link to a browser); reap it off the App's thread.
    std::thread([pid] {
        int status = 0;
        // A signal can interrupt the wait, so EINTR tries again; without a completed wait the
        // ended child would stay a zombie.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    // True means that the program was started, not that it managed to open the link.
    return true;
}

void SystemUrlOpener::Install(App& app, std::string program) {
    // The lambda owns its own SystemUrlOpener, so nothing has to outlive this call; Open's result
    // is dropped, as failures are already logged there.
    app.Service<ApplicationState>().SetUrlOpener(
        [opener = SystemUrlOpener(std::move(program))](const std::string& url) { opener.Open(url); });
}

}  // namespace sky
