/*
 * Keeps the lobby chat joined for as long as it is wanted. Connect records the wish and joins at
 * once if the network is ready; otherwise OnConnectedToMaster joins later. A lost connection
 * clears only m_connected, so the next connection joins again, while Disconnect also withdraws the
 * wish. Send and OnChatMessage both do nothing until a join has succeeded.
 */
#include "lobby/zk_LobbyChat.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Debug.h"
#include "platform/relay/RelayNetwork.h"

void zk_LobbyChat::Connect(const std::string& appVersion) {
    m_wanted = true;
    m_appVersion = appVersion;
    if (sky::RelayNetwork::IsConnectedAndReady()) {
        Join();
    }
}

void zk_LobbyChat::Disconnect() {
    if (m_connected) {
        sky::RelayNetwork::ChatLeave(kChannel);
        sky::Debug::Log("Chat disconnected");
    }
    m_wanted = false;
    m_connected = false;
}

void zk_LobbyChat::OnConnectedToMaster() {
    if (m_wanted && !m_connected) {
        Join();
    }
}

void zk_LobbyChat::OnDisconnected(sky::DisconnectCause /*cause*/) {
    m_connected = false;
}

void zk_LobbyChat::Join() {
    if (!sky::RelayNetwork::ChatJoin(kChannel)) {
        return;
    }
    // Taken only after a successful join, so a refused join keeps the previous identity and leaves
    // m_connected false.
    m_userId = sky::RelayNetwork::NickName();
    m_connected = true;
    sky::Debug::Log("Chat connected as " + m_userId);
}

bool zk_LobbyChat::Send(const std::string& text) {
    return m_connected && !text.empty() && sky::RelayNetwork::ChatSend(kChannel, text);
}

void zk_LobbyChat::OnChatMessage(const std::string& channel, const std::string& sender,
                                 const std::string& text) {
    if (!m_connected || channel != kChannel) {
        return;
    }
    m_lines.push_back(sender + ": " + text);
    // One line arrives per call, so dropping one restores the limit: the 51st line pushes out the
    // first.
    if (m_lines.size() > kKeptLines) {
        m_lines.pop_front();
    }
}

void zk_LobbyChat::WriteState(nlohmann::json& out) const {
    out["connected"] = m_connected;
    out["userId"] = m_userId;
    out["lines"] = m_lines.size();
}
