#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/server/ServerConfig.h"

namespace sky::server {

// Checks staff logins on worker threads of its own, so an Argon2id verification (costly by design)
// never holds up the room thread. A login for a name that has no account costs the same work against
// a stand-in hash: how long an answer takes says nothing about which names exist. The queue is
// bounded; a login that finds it full is refused at once by the caller.
class StaffLoginPool {
public:
    struct Request {
        std::uint32_t peer = 0;
        std::string user;
        std::string password;
    };
    struct Result {
        std::uint32_t peer = 0;
        std::string user;
        bool ok = false;
        std::string role;  // the account's role when ok
    };

    // `threads` 0 checks each login inside Submit, on the caller's thread.
    StaffLoginPool(std::vector<StaffEntry> staff, std::size_t threads, std::size_t queueCapacity);
    ~StaffLoginPool();
    StaffLoginPool(const StaffLoginPool&) = delete;
    StaffLoginPool& operator=(const StaffLoginPool&) = delete;

    // Queues a check; false when the queue is full.
    bool Submit(Request request);
    // The checks finished since the last call, in the order they finished.
    std::vector<Result> TakeResults();
    // Logins submitted whose result has not been taken yet.
    std::size_t pending() const;

private:
    Result Check(const Request& request) const;
    void Work();

    std::vector<StaffEntry> m_staff;
    std::string m_standIn;  // a hash of a random password, with the accounts' own cost
    std::size_t m_capacity;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::deque<Request> m_queue;
    std::vector<Result> m_results;
    std::size_t m_inFlight = 0;  // taken from the queue, not finished
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace sky::server
