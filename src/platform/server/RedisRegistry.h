#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/server/RoomRegistry.h"
#include "platform/server/RoomServer.h"

namespace sky::server {

// Shares a process's room registry with the servers of other processes through Redis, on a thread of
// its own (room threads never wait on Redis). Every round it writes what this process's workers host
// under a key that expires unless refreshed, and reads the other processes' entries into the local
// registry, so every lobby lists every room and a join is redirected to the process hosting it.
// When Redis is away the process keeps serving its own rooms and lists only those; when it is back
// the next round registers them again.
//
// Keys (prefix "skydrop:<appId>:"): "generations", a hash of process id -> the generation of its
// entry; "server:<id>", the entry (the hosts' rooms and counts as one boxed value).
class RedisRegistry {
public:
    RedisRegistry(std::shared_ptr<RoomRegistry> registry, std::string endpoint, std::string appId,
                  std::string processId, RoomServer::LogSink log, std::uint32_t intervalMs = 100);
    ~RedisRegistry();  // withdraws this process's entry when Redis is there
    RedisRegistry(const RedisRegistry&) = delete;
    RedisRegistry& operator=(const RedisRegistry&) = delete;

    bool connected() const { return m_connected.load(); }

    // An entry as written to Redis, and back (throws wire::DecodeError for anything else).
    static wire::Bytes EncodeHosts(const HostList& hosts);
    static HostList DecodeHosts(std::span<const std::uint8_t> bytes);

private:
    struct Link;

    void Run();
    bool Round();
    void Lost(const std::string& why);
    void Say(LogLevel level, const std::string& text) const;

    std::shared_ptr<RoomRegistry> m_registry;
    std::string m_host;
    int m_port = 0;
    std::string m_prefix;
    std::string m_processId;
    RoomServer::LogSink m_log;
    std::uint32_t m_intervalMs;
    std::unique_ptr<Link> m_link;
    std::uint64_t m_written = 0;  // the registry generation last written
    std::uint64_t m_entryGeneration = 0;
    std::int64_t m_lastWriteMs = 0;
    std::uint64_t m_rounds = 0;
    std::map<std::string, std::pair<std::int64_t, std::shared_ptr<const HostList>>>
        m_others;  // id -> (generation, hosts)
    std::atomic<bool> m_connected{false};
    bool m_everConnected = false;
    bool m_stop = false;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::thread m_thread;
};

}  // namespace sky::server
