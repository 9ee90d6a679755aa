#pragma once

#include <string_view>

namespace sky {

// The game's log calls. They write to the current App's log; with no App current (process start-up,
// tools) they go to standard error.
class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
};

}  // namespace sky
