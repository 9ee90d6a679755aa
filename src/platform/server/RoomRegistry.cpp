/*
 * Holds the hosts of this process and of others, and turns them into one shared read-only list.
 * Publish, Withdraw and SetRemote change their half under the mutex and call Rebuild, which swaps
 * in a new snapshot and moves the generation that readers poll without a lock.
 */
#include "platform/server/RoomRegistry.h"

#include <algorithm>

namespace sky::server {

void RoomRegistry::Publish(std::shared_ptr<const HostRooms> host) {
    const std::lock_guard lock(m_mutex);
    m_local[host->id] = std::move(host);
    Rebuild();
}

void RoomRegistry::Withdraw(const std::string& hostId) {
    const std::lock_guard lock(m_mutex);
    if (m_local.erase(hostId) != 0) {
        Rebuild();
    }
}

void RoomRegistry::SetRemote(HostList hosts) {
    // Sorted on the caller's own copy before the lock is taken; the filter below keeps that order.
    std::sort(hosts.begin(), hosts.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    const std::lock_guard lock(m_mutex);
    // A process sees its own workers directly, never through the shared registry.
    std::erase_if(hosts, [this](const auto& h) { return m_local.count(h->id) != 0; });
    m_remote = std::move(hosts);
    Rebuild();
}

void RoomRegistry::Rebuild() {
    auto next = std::make_shared<HostList>();
    next->reserve(m_local.size() + m_remote.size());
    for (const auto& [id, host] : m_local) {
        next->push_back(host);
    }
    next->insert(next->end(), m_remote.begin(), m_remote.end());
    m_snapshot = std::move(next);
    // Raised after the snapshot is replaced, so a reader that sees the new number gets that list
    // or a later one from Snapshot.
    m_generation.fetch_add(1, std::memory_order_release);
}

std::shared_ptr<const HostList> RoomRegistry::Snapshot() const {
    const std::lock_guard lock(m_mutex);
    return m_snapshot;
}

HostList RoomRegistry::LocalHosts() const {
    const std::lock_guard lock(m_mutex);
    HostList hosts;
    for (const auto& [id, host] : m_local) {
        hosts.push_back(host);
    }
    return hosts;
}

}  // namespace sky::server
