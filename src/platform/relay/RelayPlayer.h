#pragma once

#include <string>
#include <string_view>

#include "platform/relay/RelayTypes.h"

namespace sky {

class RelayClient;

// One player of the current room (or the local player outside rooms). The client owns players; a
// player who leaves stays readable until the local client leaves the room.
class RelayPlayer {
public:
    RelayPlayer(RelayClient& client, int actorNumber, bool isLocal);

    int actorNumber() const { return m_actorNumber; }
    const std::string& nickName() const { return m_nickName; }
    // Empty for other players unless the room publishes user ids.
    const std::string& userId() const { return m_userId; }
    bool isLocal() const { return m_isLocal; }
    bool isMasterClient() const;
    // The player has left the room.
    bool hasLeft() const { return m_left; }

    const Table& customProperties() const { return m_properties; }
    const Value* Property(std::string_view key) const { return m_properties.Find(key); }

    // Merges `changes` into this player's table: the local copy changes at once and the room is told.
    // A client writes only its own player's table; other requests are refused with a logged reason.
    void SetCustomProperties(const Table& changes);

private:
    // Maintained by the client and its room, as the server tells them; not for the game.
    friend class RelayClient;
    friend class RelayRoom;
    void SetActorNumber(int actorNumber) { m_actorNumber = actorNumber; }
    void SetNickNameLocal(std::string name) { m_nickName = std::move(name); }
    void SetUserIdLocal(std::string id) { m_userId = std::move(id); }
    void MergeProperties(const Table& changes);
    void ClearProperties() { m_properties.Clear(); }
    void MarkLeft() { m_left = true; }

    RelayClient& m_client;
    int m_actorNumber;
    bool m_isLocal;
    bool m_left = false;
    std::string m_nickName;
    std::string m_userId;
    Table m_properties;
};

}  // namespace sky
