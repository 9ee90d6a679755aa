/*
 * Routes the game's log calls, each with its level, through one helper that picks the destination.
 */
#include "platform/engine/Debug.h"

#include <cstdio>

#include "platform/engine/App.h"
#include "platform/engine/Logger.h"

namespace sky {

namespace {

void Write(LogLevel level, std::string_view text) {
    if (App* app = App::TryCurrent()) {
        app->log().Write(level, text);
        return;
    }
    // A string_view need not end in a null character, so the length is passed as the precision.
    std::fprintf(stderr, "%s: %.*s\n", LogLevelName(level), static_cast<int>(text.size()), text.data());
}

}  // namespace

void Debug::Log(std::string_view text) {
    Write(LogLevel::Message, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogLevel::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogLevel::Error, text);
}

}  // namespace sky
