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
    m_userId = sky::RelayNetwork::NickName();
    m_connected = true;
    sky::Debug::Log("Chat connected as " + m_userId);
}

void zk_LobbyChat::WriteState(nlohmann::json& out) const {
    out["connected"] = m_connected;
    out["userId"] = m_userId;
}
