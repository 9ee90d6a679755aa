#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/relay/RelayPlayer.h"
#include "platform/relay/RelayTypes.h"

namespace sky {

class RelayClient;

// The room the client is in: its flags, its properties and its players by actor number.
class RelayRoom {
public:
    RelayRoom(RelayClient& client, std::string name);

    const std::string& name() const { return m_name; }
    int maxPlayers() const { return m_maxPlayers; }
    bool isOpen() const { return m_isOpen; }
    bool isVisible() const { return m_isVisible; }
    int playerCount() const { return static_cast<int>(m_players.size()); }
    int masterClientId() const { return m_masterClientId; }
    bool cleanupCacheOnLeave() const { return m_cleanupCacheOnLeave; }
    bool publishUserId() const { return m_publishUserId; }
    const std::vector<std::string>& propertiesListedInLobby() const { return m_lobbyKeys; }

    const Table& customProperties() const { return m_properties; }
    const Value* Property(std::string_view key) const { return m_properties.Find(key); }

    // Any member may write the room's properties and its open and visible flags; the local copy
    // changes at once and every member is told.
    void SetCustomProperties(const Table& changes);
    void SetOpen(bool open);
    void SetVisible(bool visible);

    // Members in actor-number order.
    const std::vector<std::shared_ptr<RelayPlayer>>& players() const { return m_players; }
    RelayPlayer* GetPlayer(int actorNumber);
    const RelayPlayer* GetPlayer(int actorNumber) const;

private:
    // Maintained by the client as the server tells it; not for the game.
    friend class RelayClient;
    void SetFlagsLocal(int maxPlayers, bool open, bool visible);
    void SetOptionsLocal(bool cleanupCacheOnLeave, bool publishUserId, std::vector<std::string> lobbyKeys);
    void SetOpenLocal(bool open) { m_isOpen = open; }
    void SetVisibleLocal(bool visible) { m_isVisible = visible; }
    void SetMasterClientLocal(int actorNumber) { m_masterClientId = actorNumber; }
    void MergePropertiesLocal(const Table& changes);
    void AddPlayer(std::shared_ptr<RelayPlayer> player);
    // Takes the player out of the member list; the object stays alive while the room is.
    std::shared_ptr<RelayPlayer> RemovePlayer(int actorNumber);

    RelayClient& m_client;
    std::string m_name;
    int m_maxPlayers = 0;
    bool m_isOpen = true;
    bool m_isVisible = true;
    bool m_cleanupCacheOnLeave = true;
    bool m_publishUserId = false;
    int m_masterClientId = 0;
    std::vector<std::string> m_lobbyKeys;
    Table m_properties;
    std::vector<std::shared_ptr<RelayPlayer>> m_players;
    std::vector<std::shared_ptr<RelayPlayer>> m_departed;
};

}  // namespace sky
