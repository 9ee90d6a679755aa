#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace sky {

// A resource that exists but cannot be used (bad name, unreadable, malformed); the message names the
// file and, for malformed text, the line and column.
class ResourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The designer's data files under the current App's content root. Resources are addressed by name,
// never by path, so data from outside (a network message, a settings value) cannot reach files
// elsewhere on the device.
class Resources {
public:
    // One or more segments separated by '/', each made of ASCII letters, digits, '_' and '-'. This
    // excludes "..", absolute paths, drive letters and empty segments.
    static bool IsValidName(std::string_view name);

    // <content root>/<name>.json. Throws ResourceError for an invalid name.
    static std::filesystem::path JsonPath(std::string_view name);

    // The parsed document, or nullopt when no such file exists. Throws ResourceError for an invalid
    // name, a file that cannot be read, or text that is not JSON.
    static std::optional<nlohmann::json> LoadJson(std::string_view name);

    // Parses `text`; a syntax error throws ResourceError naming `source`, the line and the column.
    static nlohmann::json ParseJson(std::string_view text, const std::string& source);
};

}  // namespace sky
