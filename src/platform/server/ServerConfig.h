#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/DataError.h"
#include "platform/server/StreamInterest.h"
#include "platform/wire/Codec.h"
#include "platform/wire/Messages.h"

namespace sky::server {

// A configuration file that cannot be used: names the file, the key path and the reason.
using ConfigError = DataError;

// One staff account: the login name, its Argon2id hash (crypto_pwhash_str) and the role tag the
// server writes into the player's "UserRole" property after a checked login.
struct StaffEntry {
    std::string user;
    std::string hash;
    std::string role;
};

// The room server's configuration, from the command line or a JSON file:
// {"address": "0.0.0.0", "port": 7350, "appId": "...", "gameVersions": ["1.0"],
//  "staff": [{"user": "...", "hash": "$argon2id$...", "role": " <color=#FF3B30FF>[Admin]</color>"}],
//  "masterOnlyEvents": [101],
//  "limits": {"maxClients": 4096, "maxRooms": 10000, ...}}
struct ServerConfig {
    std::string address = "127.0.0.1";
    std::uint16_t port = 7350;
    std::string appId;
    std::vector<std::string> gameVersions;  // empty: every version (each still gets its own rooms)
    std::vector<StaffEntry> staff;
    // Custom events the room delivers only from its master client (from anyone else: dropped and
    // logged). The kick by default.
    std::vector<std::uint8_t> masterOnlyEvents{wire::kKickEventCode};

    std::size_t maxClients = 4096;
    std::size_t maxRooms = 10000;
    std::size_t maxPlayersPerRoom = 255;  // also the cap of a room created with no limit
    std::size_t maxCachePerRoom = 4096;   // instantiations, buffered calls and cached events
    std::size_t maxPropertiesPerTable = 256;
    std::size_t maxNameLength = 128;  // room names, nicknames, user ids, template and method names
    std::size_t maxChatLength = 1024;
    std::size_t maxChatChannels = 16;     // per client
    std::uint32_t helloTimeoutMs = 5000;  // a peer that never says Hello is dropped
    std::uint32_t peerTimeoutMs = 10000;
    std::uint32_t maxLoginFailures = 5;  // per connection
    // Each check is an Argon2id verification (costly by design): a server-wide budget keeps a flood
    // of logins from stalling every room.
    std::uint32_t maxLoginChecksPerSecond = 10;
    // The checks run on threads of their own, never the room thread (0: on the room thread, for stepped
    // tests); a login that finds the queue full is refused at once.
    std::size_t staffLoginThreads = 2;
    std::size_t staffLoginQueue = 8;
    // What one room may hold, in bytes as encoded: so every room a peer can build is one a client can
    // join (its RoomJoined fits a message) and list.
    std::size_t maxCacheBytesPerRoom = 2 * 1024 * 1024;
    std::size_t maxRoomPropertyBytes = 16 * 1024;   // the room's properties together
    std::size_t maxLobbyPropertyBytes = 2 * 1024;   // of those, the ones published to the lobby
    std::size_t maxPlayerPropertyBytes = 8 * 1024;  // one player's properties together
    // What one peer may cost everyone else. Over the message or byte rate its messages are dropped;
    // past maxDroppedMessages of them (refilled at a tenth of the message rate) it is sent away, as it
    // is past maxRefusals refused requests (refilled at refusalsPerSecond) and when more than
    // maxQueuedBytesPerPeer of output waits for it unread.
    double peerMessagesPerSecond = 2000;
    double peerBytesPerSecond = 1024 * 1024;
    double maxDroppedMessages = 1000;
    double maxRefusals = 200;
    double refusalsPerSecond = 20;
    std::size_t maxQueuedBytesPerPeer = 4 * 1024 * 1024;
    // Warnings about one peer: this many lines per cause every 10 s, then a count of the rest.
    std::uint32_t warningsPerCause = 5;
    wire::CodecLimits codec;
    StreamRates streamRates;  // far players get spatial views' updates less often
    // The room forwards the latest update of each view at most this often (0: at every step), so a
    // client gets a tick's updates in one datagram however often the server steps.
    std::uint32_t streamIntervalMs = 0;

    // Scale-out (docs/deploy.md). Room threads, each with its own transport: the lobby's port, then
    // the ports after it (free ones with port 0). The process's lobby hands each client to the
    // worker that hosts its room. 0: one per core.
    std::size_t workers = 1;
    // "HOST:PORT" of the Redis that servers of several processes share their room registry in;
    // empty: this process is alone.
    std::string redis;
    // The address clients of other processes are sent to for this process's rooms; empty: the host
    // they reached their own lobby at (every process on one machine or behind one address).
    std::string publicAddress;
    std::string serverId;  // unique in the fleet; empty: made up at start
    // 64 hex digits: the key every server of the fleet signs and checks redirect tickets with. The
    // environment's SKYDROP_TICKET_KEY overrides it; never logged. Required with Redis; a process
    // alone makes a random one.
    std::string ticketKey;
    std::uint32_t ticketLifetimeMs = 10000;
    // A directory every room's relayed traffic is written to as DIR/<room>-<start ms>.skyrec (the
    // replay format, wire/RecordFile.h); empty: nothing is recorded.
    std::string recordDir;

    // Reads the file; throws ConfigError naming the file and the offending key.
    static ServerConfig Load(const std::filesystem::path& file);
    static ServerConfig FromJson(const nlohmann::json& json, const std::string& source);

    bool AcceptsVersion(const std::string& version) const;
    bool IsMasterOnly(std::uint8_t eventCode) const;
};

}  // namespace sky::server
