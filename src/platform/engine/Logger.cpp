/*
 * Keeps a bounded in-memory list of log lines and echoes them to standard error through spdlog.
 * Write stores a line and then prints it if the console is on, while Record only stores, so
 * switching the console leaves the record unaffected.
 */
#include "platform/engine/Logger.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

namespace sky {

namespace {

// The record is bounded so that a long soak run does not grow without limit.
constexpr size_t kMaxRecordedLines = 20000;

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Message:
            break;
    }
    return spdlog::level::info;
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Message:
            break;
    }
    return "message";
}

Logger::Logger(std::string name, bool console) : m_name(std::move(name)), m_consoleOn(console) {
    auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
    m_console = std::make_shared<spdlog::logger>(m_name, std::move(sink));
    m_console->set_pattern("[%n] %^%l%$: %v");
}

Logger::~Logger() = default;

void Logger::Write(LogLevel level, std::string_view text) {
    Record(level, text);
    if (m_consoleOn) {
        // The text is passed as an argument, not as the format string, so braces in it print
        // literally.
        m_console->log(ToSpd(level), "{}", text);
    }
}

void Logger::Record(LogLevel level, std::string_view text) {
    // At 20000 lines the oldest 10000 go in one erase, so the cost of shifting the rest is not
    // paid on each call. Iterators into Lines() do not survive this.
    if (m_lines.size() >= kMaxRecordedLines) {
        m_lines.erase(m_lines.begin(), m_lines.begin() + kMaxRecordedLines / 2);
    }
    m_lines.push_back({level, std::string(text)});
}

bool Logger::Contains(std::string_view fragment) const {
    for (const LogLine& line : m_lines) {
        // Case-sensitive; an empty fragment matches as soon as one line is recorded.
        if (line.text.find(fragment) != std::string::npos) {
            return true;
        }
    }
    return false;
}

void Logger::SetConsole(bool on) {
    m_consoleOn = on;
}

}  // namespace sky
