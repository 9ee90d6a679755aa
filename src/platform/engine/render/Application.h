#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace sky {

class App;

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer };

// What the game asks of the application around it, for one App: opening a web link and quitting.
// The front end installs the link opener; without one a link is only logged and remembered.
class ApplicationState {
public:
    using UrlOpener = std::function<void(const std::string& url)>;

    explicit ApplicationState(App& app);

    void SetUrlOpener(UrlOpener opener) { m_opener = std::move(opener); }
    // Links other than http, https and mailto, and links holding blanks or control characters, are
    // refused with a warning: the opener hands them to the system.
    bool OpenURL(const std::string& url);
    const std::string& lastOpenedUrl() const { return m_lastUrl; }

    static bool IsOpenableUrl(std::string_view url);

private:
    UrlOpener m_opener;
    std::string m_lastUrl;
};

// The game's application calls, on the current App.
class Application {
public:
    Application() = delete;

    static void OpenURL(const std::string& url);
    // Asks the App to stop; drivers end after the frame.
    static void Quit();
    static RuntimePlatform platform();
    static bool isMobilePlatform();
    // The game version of the App's settings.
    static const std::string& version();
    static const std::string& productName();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
};

}  // namespace sky
