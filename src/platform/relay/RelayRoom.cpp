/*
 * Keeps the client's picture of its room. The public setters only pass requests to the client,
 * while the private methods, which the client calls as a friend, change the stored flags,
 * properties and members.
 */
#include "platform/relay/RelayRoom.h"

#include <algorithm>
#include <utility>

#include "platform/relay/RelayClient.h"

namespace sky {

RelayRoom::RelayRoom(RelayClient& client, std::string name) : m_client(client), m_name(std::move(name)) {}

void RelayRoom::SetCustomProperties(const Table& changes) {
    m_client.WriteRoomProperties(changes);
}

// std::nullopt stands for the flag this call does not set; SetVisible does the reverse.
void RelayRoom::SetOpen(bool open) {
    m_client.WriteRoomFlags(open, std::nullopt);
}

void RelayRoom::SetVisible(bool visible) {
    m_client.WriteRoomFlags(std::nullopt, visible);
}

const RelayPlayer* RelayRoom::GetPlayer(int actorNumber) const {
    for (const auto& player : m_players) {
        if (player->actorNumber() == actorNumber) {
            return player.get();
        }
    }
    return nullptr;
}

RelayPlayer* RelayRoom::GetPlayer(int actorNumber) {
    // The const_cast is sound because this overload runs on a non-const room.
    return const_cast<RelayPlayer*>(std::as_const(*this).GetPlayer(actorNumber));
}

void RelayRoom::SetFlagsLocal(int maxPlayers, bool open, bool visible) {
    m_maxPlayers = maxPlayers;
    m_isOpen = open;
    m_isVisible = visible;
}

void RelayRoom::SetOptionsLocal(bool cleanupCacheOnLeave, bool publishUserId,
                                std::vector<std::string> lobbyKeys) {
    m_cleanupCacheOnLeave = cleanupCacheOnLeave;
    m_publishUserId = publishUserId;
    m_lobbyKeys = std::move(lobbyKeys);
}

void RelayRoom::MergePropertiesLocal(const Table& changes) {
    m_properties.Merge(changes);
}

// Inserts before the first higher actor number to keep the list sorted: adding 3 to 1, 2, 5 gives
// 1, 2, 3, 5.
void RelayRoom::AddPlayer(std::shared_ptr<RelayPlayer> player) {
    const int actor = player->actorNumber();
    const auto at = std::find_if(m_players.begin(), m_players.end(),
                                 [actor](const auto& existing) { return existing->actorNumber() > actor; });
    m_players.insert(at, std::move(player));
}

// Returns null and changes nothing for an unknown number. The shared pointer is copied before the
// erase, and m_departed then keeps the player alive for code still holding a raw pointer.
std::shared_ptr<RelayPlayer> RelayRoom::RemovePlayer(int actorNumber) {
    const auto it = std::find_if(m_players.begin(), m_players.end(),
                                 [actorNumber](const auto& p) { return p->actorNumber() == actorNumber; });
    if (it == m_players.end()) {
        return nullptr;
    }
    std::shared_ptr<RelayPlayer> player = *it;
    m_players.erase(it);
    player->MarkLeft();
    m_departed.push_back(player);
    return player;
}

}  // namespace sky
