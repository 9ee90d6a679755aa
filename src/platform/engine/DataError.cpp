/*
 * Composes the text that what() returns and stores the separate parts behind it.
 */
#include "platform/engine/DataError.h"

#include <fmt/format.h>

namespace sky {

namespace {

std::string Message(const std::string& file, const std::string& keyPath, const std::string& reason) {
    if (keyPath.empty()) {
        return fmt::format("{}: {}", file, reason);
    }
    return fmt::format("{}: key \"{}\" {}", file, keyPath, reason);
}

}  // namespace

// The base class is initialised before m_parts, so Message reads the three strings before they are
// moved from.
DataError::DataError(std::string file, std::string keyPath, std::string reason)
    : std::runtime_error(Message(file, keyPath, reason)),
      m_parts(std::make_shared<const Parts>(Parts{std::move(file), std::move(keyPath), std::move(reason)})) {}

}  // namespace sky
