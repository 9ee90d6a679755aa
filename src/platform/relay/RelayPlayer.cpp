#include "platform/relay/RelayPlayer.h"

#include "platform/relay/RelayClient.h"

namespace sky {

void MergeRelayTable(RelayTable& table, const RelayTable& changes) {
    for (const auto& [key, value] : changes) {
        if (value.isNone()) {
            table.erase(key);
        } else {
            table[key] = value;
        }
    }
}

RelayPlayer::RelayPlayer(RelayClient& client, int actorNumber, bool isLocal)
    : m_client(client), m_actorNumber(actorNumber), m_isLocal(isLocal) {}

bool RelayPlayer::isMasterClient() const {
    if (m_client.offlineMode()) {
        return m_isLocal;
    }
    const RelayRoom* room = m_client.room();
    return room != nullptr && !m_left && room->masterClientId() == m_actorNumber;
}

void RelayPlayer::SetCustomProperties(const RelayTable& changes) {
    m_client.WritePlayerProperties(*this, changes);
}

void RelayPlayer::MergeProperties(const RelayTable& changes) {
    MergeRelayTable(m_properties, changes);
}

}  // namespace sky
