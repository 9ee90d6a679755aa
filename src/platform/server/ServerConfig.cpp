#include "platform/server/ServerConfig.h"

#include <algorithm>
#include <fstream>
#include <type_traits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace sky::server {

namespace {

template <class T>
void Read(const nlohmann::json& json, const char* key, T& out, const std::string& source) {
    const auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    if constexpr (std::is_unsigned_v<T>) {
        if (!it->is_number_unsigned()) {
            throw ConfigError(fmt::format("{}: key \"{}\" has the wrong type", source, key));
        }
    }
    try {
        out = it->get<T>();
    } catch (const nlohmann::json::exception&) {
        throw ConfigError(fmt::format("{}: key \"{}\" has the wrong type", source, key));
    }
}

}  // namespace

ServerConfig ServerConfig::Load(const std::filesystem::path& file) {
    std::ifstream in(file);
    if (!in) {
        throw ConfigError(fmt::format("{}: cannot be read", file.string()));
    }
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(in);
    } catch (const nlohmann::json::parse_error& e) {
        throw ConfigError(fmt::format("{}: not valid JSON ({})", file.string(), e.what()));
    }
    return FromJson(json, file.string());
}

ServerConfig ServerConfig::FromJson(const nlohmann::json& json, const std::string& source) {
    if (!json.is_object()) {
        throw ConfigError(fmt::format("{}: the configuration is not a JSON object", source));
    }
    ServerConfig c;
    Read(json, "address", c.address, source);
    int port = c.port;
    Read(json, "port", port, source);
    if (port < 0 || port > 65535) {
        throw ConfigError(fmt::format("{}: key \"port\" is out of range", source));
    }
    c.port = static_cast<std::uint16_t>(port);
    Read(json, "appId", c.appId, source);
    Read(json, "gameVersions", c.gameVersions, source);
    std::vector<int> masterOnly(c.masterOnlyEvents.begin(), c.masterOnlyEvents.end());
    Read(json, "masterOnlyEvents", masterOnly, source);
    c.masterOnlyEvents.clear();
    for (const int code : masterOnly) {
        if (code < 0 || code > 255) {
            throw ConfigError(fmt::format("{}: key \"masterOnlyEvents\" holds {}, not an event code (0 to 255)", source,
                                          code));
        }
        c.masterOnlyEvents.push_back(static_cast<std::uint8_t>(code));
    }
    if (const auto staff = json.find("staff"); staff != json.end()) {
        if (!staff->is_array()) {
            throw ConfigError(fmt::format("{}: key \"staff\" is not an array", source));
        }
        for (std::size_t i = 0; i < staff->size(); ++i) {
            const auto& e = (*staff)[i];
            const std::string where = fmt::format("{}: staff[{}]", source, i);
            if (!e.is_object()) {
                throw ConfigError(fmt::format("{} is not an object", where));
            }
            StaffEntry entry;
            Read(e, "user", entry.user, where);
            Read(e, "hash", entry.hash, where);
            Read(e, "role", entry.role, where);
            if (entry.user.empty() || entry.role.empty()) {
                throw ConfigError(fmt::format("{}: key \"user\" and \"role\" are required", where));
            }
            if (entry.hash.rfind("$argon2id$", 0) != 0) {
                throw ConfigError(fmt::format("{}: key \"hash\" is not an Argon2id hash", where));
            }
            c.staff.push_back(std::move(entry));
        }
    }
    if (const auto limits = json.find("limits"); limits != json.end()) {
        if (!limits->is_object()) {
            throw ConfigError(fmt::format("{}: key \"limits\" is not an object", source));
        }
        const std::string where = source + ": limits";
        Read(*limits, "maxClients", c.maxClients, where);
        Read(*limits, "maxRooms", c.maxRooms, where);
        Read(*limits, "maxPlayersPerRoom", c.maxPlayersPerRoom, where);
        Read(*limits, "maxCachePerRoom", c.maxCachePerRoom, where);
        Read(*limits, "maxPropertiesPerTable", c.maxPropertiesPerTable, where);
        Read(*limits, "maxNameLength", c.maxNameLength, where);
        Read(*limits, "maxChatLength", c.maxChatLength, where);
        Read(*limits, "maxChatChannels", c.maxChatChannels, where);
        Read(*limits, "helloTimeoutMs", c.helloTimeoutMs, where);
        Read(*limits, "peerTimeoutMs", c.peerTimeoutMs, where);
        Read(*limits, "maxLoginFailures", c.maxLoginFailures, where);
        Read(*limits, "maxLoginChecksPerSecond", c.maxLoginChecksPerSecond, where);
        Read(*limits, "maxMessageBytes", c.codec.maxMessageBytes, where);
        c.maxPlayersPerRoom = std::clamp<std::size_t>(c.maxPlayersPerRoom, 1, 255);
    }
    return c;
}

bool ServerConfig::IsMasterOnly(std::uint8_t eventCode) const {
    return std::find(masterOnlyEvents.begin(), masterOnlyEvents.end(), eventCode) != masterOnlyEvents.end();
}

bool ServerConfig::AcceptsVersion(const std::string& version) const {
    return gameVersions.empty() ||
           std::find(gameVersions.begin(), gameVersions.end(), version) != gameVersions.end();
}

}  // namespace sky::server
