/*
 * Opens links for the game and forwards its other application calls to the current App. A link is
 * checked, then remembered, then passed to the installed opener or, without one, to the log. The
 * static calls keep no state and look up App::Current() each time, apart from the platform
 * queries, which are settled at compile time.
 */
#include "platform/engine/render/Application.h"

#include <algorithm>
#include <cctype>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Debug.h"
#include "platform/engine/Settings.h"

namespace sky {

ApplicationState::ApplicationState(App& /*app*/) {}

bool ApplicationState::IsOpenableUrl(std::string_view url) {
    const bool clean = std::none_of(url.begin(), url.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 text through.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
    if (!clean) {
        return false;
    }
    for (const std::string_view scheme : {"http://", "https://", "mailto:"}) {
        // The strict comparison keeps std::equal within the url and refuses a bare scheme:
        // "mailto:" fails, "mailto:a" passes.
        if (url.size() > scheme.size() &&
            std::equal(scheme.begin(), scheme.end(), url.begin(), [](char a, char b) {
                return a == static_cast<char>(std::tolower(static_cast<unsigned char>(b)));
            })) {
            return true;
        }
    }
    return false;
}

bool ApplicationState::OpenURL(const std::string& url) {
    if (!IsOpenableUrl(url)) {
        Debug::LogWarning("Refused to open a link that is not a web or mail link");
        return false;
    }
    // Set after the check, so a refused link leaves the previous one in place.
    m_lastUrl = url;
    if (m_opener) {
        m_opener(url);
    } else {
        Debug::Log("Open URL: " + url);
    }
    return true;
}

void Application::OpenURL(const std::string& url) {
    App::Current().Service<ApplicationState>().OpenURL(url);
}

void Application::Quit() {
    App::Current().RequestQuit();
}

RuntimePlatform Application::platform() {
#if defined(__ANDROID__)
    return RuntimePlatform::Android;
#elif defined(__APPLE__)
    return RuntimePlatform::OSXPlayer;
#elif defined(_WIN32)
    return RuntimePlatform::WindowsPlayer;
#else
    return RuntimePlatform::LinuxPlayer;
#endif
}

bool Application::isMobilePlatform() {
    const RuntimePlatform p = platform();
    return p == RuntimePlatform::Android || p == RuntimePlatform::IPhonePlayer;
}

const std::string& Application::version() {
    return App::Current().settings().gameVersion();
}
const std::string& Application::productName() {
    return App::Current().settings().productName();
}
int Application::targetFrameRate() {
    return App::Current().clock().targetFrameRate();
}
void Application::SetTargetFrameRate(int fps) {
    App::Current().clock().SetTargetFrameRate(fps);
}

}  // namespace sky
