#pragma once

#include <cstdint>

namespace sky::server {

// A token bucket over a millisecond clock: up to `burst` at once, refilled at `perSecond`.
class RateLimit {
public:
    RateLimit() = default;
    RateLimit(double perSecond, double burst);

    // Takes `amount` when that much is left (true); otherwise takes nothing (false).
    bool Take(std::int64_t nowMs, double amount = 1.0);

private:
    void Refill(std::int64_t nowMs);

    double m_perMs = 0.0;
    double m_burst = 0.0;
    double m_tokens = 0.0;
    std::int64_t m_last = 0;
    bool m_started = false;
};

}  // namespace sky::server
