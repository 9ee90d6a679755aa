#pragma once

#include <string>
#include <string_view>

#include "platform/engine/Behaviour.h"

namespace sky {
class RelayPlayer;
class RelayRoom;
}  // namespace sky

// Keeps the room's bots in the hands of a client that is on the map. The bots, the crates and the
// other room objects are the master client's, and only a client on the map runs them; a master whose
// player is out of the match (dead, or on its end screen while still in the room) would leave them
// standing still for everyone who still plays. So every member tells the room where it is ("MapState":
// off the map, on it watching, on it playing), and a master that stands lower than another member
// hands the master role to the one standing highest (the lowest actor number among equals).
//
// It is made with the map and outlives it (the end screen still holds the room), and goes once this
// client is out of the room. A client that only watches (no character of its own) says so in
// "Watching", so the match does not count it among its participants.
class MembersOnMap : public sky::Behaviour {
public:
    static constexpr std::string_view kMapStateKey = "MapState";
    static constexpr std::string_view kWatchingKey = "Watching";
    enum MapState { kOffMap = 0, kWatching = 1, kPlaying = 2 };

    std::string TypeName() const override { return "MembersOnMap"; }

    // Seconds between two looks at the room.
    float CheckEvery = 0.5f;

    // Made once per App, with the map it belongs to: a second call finds the first.
    static MembersOnMap& Ensure(const std::string& mapScene);

    // Members who play the match: everyone in the room but those who only watch.
    static int PlayingMembers(const sky::RelayRoom& room);
    static int StateOf(const sky::RelayPlayer& player);

    int localState() const { return m_state; }

    void Update() override;

private:
    int LocalState() const;
    void Publish(int state);
    void HandOverIfLower();

    std::string m_mapScene;
    int m_state = -1;
    float m_wait = 0.0f;
    int m_askedFor = 0;
    float m_askedAgo = 0.0f;
};
