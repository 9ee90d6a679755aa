/*
 * Turns a JSON document into a ServerConfig by laying its values over the defaults the struct
 * starts with. Load parses a file and hands it to FromJson, which reads the top level itself and
 * passes staff entries, limits and event codes to the helpers. Checks report through
 * JsonReader::Fail, and the code after them relies on it throwing. The two queries at the end
 * search lists of the loaded result.
 */
#include "platform/server/ServerConfig.h"

#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/JsonReader.h"
#include "platform/server/RoomTicket.h"

namespace sky::server {

namespace {

// Builds one account from one element of "staff". None of the three fields may be empty; for the
// hash, the prefix test sees to that.
StaffEntry ReadStaff(JsonReader reader) {
    if (!reader.value().is_object()) {
        reader.Fail("is not an object");
    }
    StaffEntry entry;
    reader.Read("user", entry.user);
    reader.Read("hash", entry.hash);
    reader.Read("role", entry.role);
    if (entry.user.empty()) {
        reader.Fail("user", "is required");
    }
    if (entry.role.empty()) {
        reader.Fail("role", "is required");
    }
    // A backward search from position 0 can match only at the start, so this tests the prefix
    // without scanning the string.
    if (entry.hash.rfind("$argon2id$", 0) != 0) {
        reader.Fail("hash", "is not an Argon2id hash");
    }
    return entry;
}

void ReadLimits(JsonReader& limits, ServerConfig& c) {
    limits.Read("maxClients", c.maxClients);
    limits.Read("maxRooms", c.maxRooms);
    limits.Read("maxPlayersPerRoom", c.maxPlayersPerRoom);
    limits.Read("maxCachePerRoom", c.maxCachePerRoom);
    limits.Read("maxPropertiesPerTable", c.maxPropertiesPerTable);
    limits.Read("maxNameLength", c.maxNameLength);
    limits.Read("maxChatLength", c.maxChatLength);
    limits.Read("maxChatChannels", c.maxChatChannels);
    limits.Read("helloTimeoutMs", c.helloTimeoutMs);
    limits.Read("peerTimeoutMs", c.peerTimeoutMs);
    limits.Read("maxLoginFailures", c.maxLoginFailures);
    limits.Read("maxLoginChecksPerSecond", c.maxLoginChecksPerSecond);
    limits.Read("staffLoginThreads", c.staffLoginThreads);
    limits.Read("staffLoginQueue", c.staffLoginQueue);
    limits.Read("maxMessageBytes", c.codec.maxMessageBytes);
    limits.Read("maxCacheBytesPerRoom", c.maxCacheBytesPerRoom);
    limits.Read("maxRoomPropertyBytes", c.maxRoomPropertyBytes);
    limits.Read("maxLobbyPropertyBytes", c.maxLobbyPropertyBytes);
    limits.Read("maxPlayerPropertyBytes", c.maxPlayerPropertyBytes);
    limits.Read("peerMessagesPerSecond", c.peerMessagesPerSecond);
    limits.Read("peerBytesPerSecond", c.peerBytesPerSecond);
    limits.Read("maxDroppedMessages", c.maxDroppedMessages);
    limits.Read("maxRefusals", c.maxRefusals);
    limits.Read("refusalsPerSecond", c.refusalsPerSecond);
    limits.Read("maxQueuedBytesPerPeer", c.maxQueuedBytesPerPeer);
    limits.Read("warningsPerCause", c.warningsPerCause);
    // Runs after the read, so it bounds whatever was configured: 0 becomes 1 and 1000 becomes 255.
    c.maxPlayersPerRoom = std::clamp<std::size_t>(c.maxPlayersPerRoom, 1, 255);
}

// Event codes are bytes: anything else names the key and the value.
void ReadEventCodes(JsonReader& reader, std::string_view key, std::vector<std::uint8_t>& out) {
    const nlohmann::json* list = reader.Find(key);
    // A missing key keeps what out already holds, which for masterOnlyEvents is the default kick
    // code.
    if (list == nullptr) {
        return;
    }
    if (!list->is_array()) {
        reader.Fail(key, "is not an array of event codes");
    }
    // A list that is present replaces the default instead of adding to it: one that should still
    // cover the kick must name its code, and [] restricts no event.
    out.clear();
    for (const nlohmann::json& code : *list) {
        // Parsed negative numbers and fractions are not of the unsigned type, so -1 and 1.5 fail
        // the first test. The 64-bit read lets 256 fail the second instead of wrapping to 0.
        if (!code.is_number_unsigned() || code.get<std::uint64_t>() > 255) {
            reader.Fail(key, fmt::format("holds {}, not an event code (0 to 255)", code.dump()));
        }
        out.push_back(static_cast<std::uint8_t>(code.get<std::uint64_t>()));
    }
}

}  // namespace

ServerConfig ServerConfig::Load(const std::filesystem::path& file) {
    return FromJson(JsonReader::ParseFile(file), file.string());
}

ServerConfig ServerConfig::FromJson(const nlohmann::json& json, const std::string& source) {
    JsonReader reader(json, source);
    if (!json.is_object()) {
        reader.Fail("the configuration is not a JSON object");
    }
    ServerConfig c;
    reader.Read("address", c.address);
    reader.Read("port", c.port);
    reader.Read("appId", c.appId);
    reader.Read("gameVersions", c.gameVersions);
    ReadEventCodes(reader, "masterOnlyEvents", c.masterOnlyEvents);
    for (JsonReader& entry : reader.Array("staff")) {
        c.staff.push_back(ReadStaff(std::move(entry)));
    }
    if (auto limits = reader.Object("limits")) {
        ReadLimits(*limits, c);
    }
    if (auto streams = reader.Object("streams")) {
        streams->Read("nearMetres", c.streamRates.nearMetres);
        streams->Read("farMetres", c.streamRates.farMetres);
        streams->Read("farHz", c.streamRates.farHz);
        streams->Read("intervalMs", c.streamIntervalMs);
    }
    reader.Read("workers", c.workers);
    reader.Read("redis", c.redis);
    reader.Read("recordDir", c.recordDir);
    reader.Read("publicAddress", c.publicAddress);
    reader.Read("serverId", c.serverId);
    reader.Read("ticketKey", c.ticketKey);
    reader.Read("ticketLifetimeMs", c.ticketLifetimeMs);
    // 0 passes: ServerRunner turns it into one worker per core.
    if (c.workers > 256) {
        reader.Fail("workers", "is more than 256");
    }
    // An empty key is accepted here because the environment may supply one; KeyFor in
    // ServerRunner.cpp decides whether the process can do without.
    if (!c.ticketKey.empty() && !TicketKey::FromHex(c.ticketKey)) {
        reader.Fail("ticketKey", "is not 64 hex digits");  // the value itself is never repeated
    }
    return c;
}

bool ServerConfig::IsMasterOnly(std::uint8_t eventCode) const {
    return std::find(masterOnlyEvents.begin(), masterOnlyEvents.end(), eventCode) != masterOnlyEvents.end();
}

// Versions match as whole strings, so "1.0" in the list does not admit "1.0.1".
bool ServerConfig::AcceptsVersion(const std::string& version) const {
    return gameVersions.empty() ||
           std::find(gameVersions.begin(), gameVersions.end(), version) != gameVersions.end();
}

}  // namespace sky::server
