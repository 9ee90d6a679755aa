#pragma once

#include <string>
#include <string_view>

namespace sky {

class App;

// Opens web links with the desktop's opener (xdg-open), started directly with the link as its one
// argument: no shell ever reads the link. Only http and https links without blanks or control
// characters are handed over; mail links and everything else are refused.
class SystemUrlOpener {
public:
    explicit SystemUrlOpener(std::string program = "xdg-open") : m_program(std::move(program)) {}

    static bool IsWebLink(std::string_view url);

    // Starts the opener and reaps it when it ends; false when the link is refused or the opener
    // cannot be started.
    bool Open(const std::string& url) const;

    // Makes `app`'s Application::OpenURL start the opener.
    static void Install(App& app, std::string program = "xdg-open");

private:
    std::string m_program;
};

}  // namespace sky
