/*
 * Holds one player's identity and property table, sending property writes through the client.
 */
#include "platform/relay/RelayPlayer.h"

#include "platform/relay/RelayClient.h"

namespace sky {

RelayPlayer::RelayPlayer(RelayClient& client, int actorNumber, bool isLocal)
    : m_client(client), m_actorNumber(actorNumber), m_isLocal(isLocal) {}

// Offline, the local player counts as master without a room. Online, m_left rules out a departed
// player, who keeps the actor number.
bool RelayPlayer::isMasterClient() const {
    if (m_client.offlineMode()) {
        return m_isLocal;
    }
    const RelayRoom* room = m_client.room();
    return room != nullptr && !m_left && room->masterClientId() == m_actorNumber;
}

void RelayPlayer::SetCustomProperties(const Table& changes) {
    m_client.WritePlayerProperties(*this, changes);
}

void RelayPlayer::MergeProperties(const Table& changes) {
    m_properties.Merge(changes);
}

}  // namespace sky
