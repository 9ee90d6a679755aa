#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <unordered_map>

namespace sky::server {

// How often a room sends a spatial view's updates to a player, by the distance between the view and
// that player's own spatial view: every update within nearMetres, farHz beyond farMetres, and a rate
// between the two in between. Views that are not spatial, and players with no spatial view of their
// own (a spectator), get every update.
struct StreamRates {
    float nearMetres = 30.0f;
    float farMetres = 150.0f;
    float farHz = 2.0f;
};

// One room's record of where its spatial views are and when each player last got each of them.
class StreamInterest {
public:
    // The view's position in centimetres (x, y, z) from its latest update; anything but three numbers
    // means it is not spatial.
    void Place(std::int32_t viewId, std::int32_t owner, std::span<const std::int32_t> whereCm);
    // Whether this update of the view goes to `recipient` now; notes the sending when it does.
    bool Due(std::int32_t viewId, std::int32_t recipient, std::int64_t nowMs, const StreamRates& rates);
    // A player left: its views and what it was sent are forgotten.
    void ForgetActor(std::int32_t actor);

    std::size_t spatialViews() const { return m_views.size(); }
    // (view, player) pairs whose last sending is remembered.
    std::size_t remembered() const { return m_lastSent.size(); }

private:
    using Metres = std::array<float, 3>;
    struct Spot {
        std::int32_t owner = 0;
        Metres at{};
    };
    static std::uint64_t Key(std::int32_t viewId, std::int32_t recipient);

    std::unordered_map<std::int32_t, Spot> m_views;
    std::unordered_map<std::int32_t, Metres> m_players;  // where each player's latest spatial view is
    std::unordered_map<std::uint64_t, std::int64_t> m_lastSent;
};

}  // namespace sky::server
