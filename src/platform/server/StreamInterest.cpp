/*
 * Thins out updates for recipients far from a view. Place records where a view and its owner are,
 * Due decides per view and recipient whether enough time has passed since the last send, and
 * ForgetActor clears what a departed actor leaves behind. Where a position is unknown, the update
 * is sent.
 */
#include "platform/server/StreamInterest.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace sky::server {

std::uint64_t StreamInterest::Key(std::int32_t viewId, std::int32_t recipient) {
    // The inner casts to unsigned stop a negative recipient from filling the view's half with
    // ones. View 3 and recipient 5 give 0x0000000300000005.
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(viewId)) << 32) |
           static_cast<std::uint32_t>(recipient);
}

void StreamInterest::Place(std::int32_t viewId, std::int32_t owner, std::span<const std::int32_t> whereCm) {
    // Without exactly three coordinates the view has no place, so Due lets its updates through;
    // the owner keeps the last known position.
    if (whereCm.size() != 3) {
        m_views.erase(viewId);
        return;
    }
    Metres at{};
    for (std::size_t i = 0; i < 3; ++i) {
        at[i] = static_cast<float>(whereCm[i]) / 100.0f;
    }
    m_views[viewId] = Spot{owner, at};
    m_players[owner] = at;
}

bool StreamInterest::Due(std::int32_t viewId, std::int32_t recipient, std::int64_t nowMs,
                         const StreamRates& rates) {
    const auto view = m_views.find(viewId);
    const auto player = m_players.find(recipient);
    if (view == m_views.end() || player == m_players.end()) {
        return true;
    }
    float squared = 0.0f;
    for (std::size_t i = 0; i < 3; ++i) {
        const float d = view->second.at[i] - player->second[i];
        squared += d * d;
    }
    const float distance = std::sqrt(squared);
    // This return also keeps a farHz of 0 out of the division below.
    if (distance <= rates.nearMetres || rates.farHz <= 0.0f) {
        return true;
    }
    const float span = std::max(rates.farMetres - rates.nearMetres, 1e-3f);
    const float farness = std::clamp((distance - rates.nearMetres) / span, 0.0f, 1.0f);
    // With nearMetres 20, farMetres 100 and farHz 2, a distance of 60 gives farness 0.5 and an
    // interval of 250 ms; from 100 on it stays at 500 ms.
    const auto intervalMs = static_cast<std::int64_t>(farness * 1000.0f / rates.farHz);
    const auto [last, first] = m_lastSent.try_emplace(Key(viewId, recipient), nowMs);
    if (first) {
        return true;
    }
    if (nowMs - last->second < intervalMs) {
        return false;
    }
    // A true answer counts as a send, so ask once per update. A refused update leaves the time
    // alone and cannot postpone the next send.
    last->second = nowMs;
    return true;
}

void StreamInterest::ForgetActor(std::int32_t actor) {
    m_players.erase(actor);
    std::unordered_set<std::int32_t> gone;
    for (auto it = m_views.begin(); it != m_views.end();) {
        if (it->second.owner == actor) {
            gone.insert(it->first);
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_lastSent.begin(); it != m_lastSent.end();) {
        const auto view = static_cast<std::int32_t>(it->first >> 32);
        const auto recipient = static_cast<std::int32_t>(it->first & 0xffffffffu);
        // A pair goes when either side is gone: the actor as recipient, or one of its views
        // collected above.
        it = recipient == actor || gone.count(view) != 0 ? m_lastSent.erase(it) : std::next(it);
    }
}

}  // namespace sky::server
