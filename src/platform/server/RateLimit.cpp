/*
 * A token bucket: each take first adds tokens for the elapsed time, up to the burst limit, then
 * succeeds only if enough remain.
 */
#include "platform/server/RateLimit.h"

#include <algorithm>

namespace sky::server {

RateLimit::RateLimit(double perSecond, double burst)
    : m_perMs(perSecond / 1000.0), m_burst(burst), m_tokens(burst) {}

void RateLimit::Refill(std::int64_t nowMs) {
    if (!m_started) {
        m_started = true;
        m_last = nowMs;
        return;
    }
    // A clock that steps back adds nothing and leaves m_last alone.
    if (nowMs > m_last) {
        m_tokens = std::min(m_burst, m_tokens + static_cast<double>(nowMs - m_last) * m_perMs);
        m_last = nowMs;
    }
}

bool RateLimit::Take(std::int64_t nowMs, double amount) {
    Refill(nowMs);
    if (m_tokens < amount) {
        return false;
    }
    m_tokens -= amount;
    return true;
}

}  // namespace sky::server
