#include "platform/server/StaffLoginPool.h"

#include <array>

#include <sodium.h>

#include "platform/server/StaffPassword.h"

namespace sky::server {

StaffLoginPool::StaffLoginPool(std::vector<StaffEntry> staff, std::size_t threads, std::size_t queueCapacity)
    : m_staff(std::move(staff)), m_capacity(queueCapacity) {
    if (!m_staff.empty()) {
        std::array<std::uint8_t, 24> random{};
        randombytes_buf(random.data(), random.size());
        const std::string secret(reinterpret_cast<const char*>(random.data()), random.size());
        m_standIn = StaffPassword::Hash(secret, StaffPassword::LimitsOf(m_staff.front().hash));
    }
    for (std::size_t i = 0; i < threads; ++i) {
        m_threads.emplace_back([this] { Work(); });
    }
}

// Checks under way are finished, but logins still queued are dropped unanswered.
StaffLoginPool::~StaffLoginPool() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex: otherwise a worker that has just tested the flag but is not yet
        // asleep could miss the wake-up, and join would hang.
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) {
        t.join();
    }
}

bool StaffLoginPool::Submit(Request request) {
    if (m_threads.empty()) {
        Result result = Check(request);
        std::lock_guard lock(m_mutex);
        m_results.push_back(std::move(result));
        return true;
    }
    {
        std::lock_guard lock(m_mutex);
        // Only waiting logins count against the capacity: with 2 threads and 8 places, ten can be
        // in hand at once.
        if (m_queue.size() >= m_capacity) {
            return false;
        }
        m_queue.push_back(std::move(request));
    }
    m_wake.notify_one();
    return true;
}

std::vector<StaffLoginPool::Result> StaffLoginPool::TakeResults() {
    std::lock_guard lock(m_mutex);
    std::vector<Result> out;
    out.swap(m_results);
    return out;
}

std::size_t StaffLoginPool::pending() const {
    std::lock_guard lock(m_mutex);
    // A login moves from one of these stages to the next under a single lock, so it is not missed
    // or counted twice.
    return m_queue.size() + m_inFlight + m_results.size();
}

StaffLoginPool::Result StaffLoginPool::Check(const Request& request) const {
    Result result{request.peer, request.user, false, {}};
    const StaffEntry* entry = nullptr;
    for (const auto& e : m_staff) {
        // Every entry is compared, found or not, so the search takes as long for any name.
        if (e.user.size() == request.user.size() &&
            sodium_memcmp(e.user.data(), request.user.data(), e.user.size()) == 0) {
            entry = &e;
        }
    }
    if (entry == nullptr) {
        if (!m_standIn.empty()) {
            (void)StaffPassword::Verify(m_standIn, request.password);
        }
        return result;
    }
    result.ok = StaffPassword::Verify(entry->hash, request.password);
    if (result.ok) {
        result.role = entry->role;
    }
    return result;
}

void StaffLoginPool::Work() {
    while (true) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
            if (m_stop) {
                return;
            }
            request = std::move(m_queue.front());
            m_queue.pop_front();
            ++m_inFlight;
        }
        // Runs outside the lock, so a slow hash does not hold up Submit or the other workers.
        Result result = Check(request);
        // The password leaves memory as soon as it is checked.
        sodium_memzero(request.password.data(), request.password.size());
        std::lock_guard lock(m_mutex);
        --m_inFlight;
        m_results.push_back(std::move(result));
    }
}

}  // namespace sky::server
