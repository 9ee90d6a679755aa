#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/wire/Messages.h"

namespace sky::server {

// One room as every server's lobby sees it.
struct ListedRoom {
    wire::RoomInfo info;  // properties: only the ones published to the lobby
    bool isVisible = true;
};

// The rooms and counts of one game version on one server.
struct HostVersion {
    std::map<std::string, ListedRoom> rooms;
    std::int32_t playersOnline = 0;
    std::int32_t playersInRooms = 0;
    std::int32_t playersInLobby = 0;
};

// What one server (a worker thread, here or in another process) hosts, as it last published it.
// Immutable once published: readers share it without a lock.
struct HostRooms {
    std::string id;       // unique across the fleet
    std::string address;  // where clients reach it; empty: the host they reached the lobby at
    std::uint16_t port = 0;
    bool local = false;  // a worker of this process
    std::map<std::string, HostVersion> versions;
};

using HostList = std::vector<std::shared_ptr<const HostRooms>>;

// The room registry every server of a process shares: each worker publishes what it hosts at the end
// of a step that changed it, and reads the others' from a snapshot it takes once per step, so room
// traffic never waits on a lock. With Redis (RedisRegistry) the hosts of other processes come in too.
class RoomRegistry {
public:
    // Replaces what the host published before.
    void Publish(std::shared_ptr<const HostRooms> host);
    void Withdraw(const std::string& hostId);
    // Replaces every host of other processes (what the shared registry holds; empty when it is away).
    void SetRemote(HostList hosts);

    // Grows with every change; a reader takes a new snapshot only when it moved.
    std::uint64_t generation() const { return m_generation.load(std::memory_order_acquire); }
    // Every host, this process's workers first, each list sorted by id.
    std::shared_ptr<const HostList> Snapshot() const;
    HostList LocalHosts() const;

private:
    void Rebuild();  // under m_mutex

    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<const HostRooms>> m_local;
    HostList m_remote;
    std::shared_ptr<const HostList> m_snapshot = std::make_shared<const HostList>();
    std::atomic<std::uint64_t> m_generation{0};
};

}  // namespace sky::server
