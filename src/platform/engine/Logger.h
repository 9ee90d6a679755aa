#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace spdlog {
class logger;
}

namespace sky {

enum class LogLevel { Message, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The log of one App. spdlog's registry is process-wide, so each App owns an unregistered logger
// whose sinks are the console (unless quiet) and an in-memory record that tests and state dumps read.
class Logger {
public:
    explicit Logger(std::string name, bool console = true);
    ~Logger();

    void Write(LogLevel level, std::string_view text);
    // Keeps the line in the record without echoing it: for text the caller prints itself.
    void Record(LogLevel level, std::string_view text);

    // Every line written since the App started (or since ClearRecord), oldest first.
    const std::vector<LogLine>& Lines() const { return m_lines; }
    void ClearRecord() { m_lines.clear(); }
    bool Contains(std::string_view fragment) const;

    void SetConsole(bool on);

private:
    std::string m_name;
    std::shared_ptr<spdlog::logger> m_console;
    std::vector<LogLine> m_lines;
    bool m_consoleOn;
};

const char* LogLevelName(LogLevel level);

}  // namespace sky
