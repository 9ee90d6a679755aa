#pragma once

#include <memory>
#include <stdexcept>
#include <string>

namespace sky {

// A data file (game data, settings, server configuration, automation script) that cannot be used. It
// names the file, the key path within it ("GameTeam[2].m_Color"; empty for the whole file) and the
// reason, so the person who wrote the file can go straight to the fault.
class DataError : public std::runtime_error {
public:
    DataError(std::string file, std::string keyPath, std::string reason);

    const std::string& file() const noexcept { return m_parts->file; }
    const std::string& keyPath() const noexcept { return m_parts->keyPath; }
    const std::string& reason() const noexcept { return m_parts->reason; }

private:
    struct Parts {
        std::string file;
        std::string keyPath;
        std::string reason;
    };

    // Shared so that copying the exception cannot throw.
    std::shared_ptr<const Parts> m_parts;
};

}  // namespace sky
