#pragma once

#include <string_view>

// Room properties of the match flow, written by the master client.
namespace MatchRoomKeys {

// Network-clock time at which the waiting room ends and every client loads the map, as
// decimal text with milliseconds (the wire's floats are too coarse for a clock that has run for days).
inline constexpr std::string_view WaitEnd = "WaitEnd";
// Bots still to create and bots created and alive, as the bot-creating master counts them; a new
// master carries on from them.
inline constexpr std::string_view Bots = "bots";
inline constexpr std::string_view BotsLive = "botslive";

}  // namespace MatchRoomKeys
