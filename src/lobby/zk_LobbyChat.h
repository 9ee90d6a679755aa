#pragma once

#include <string>

#include "platform/relay/RelayBehaviour.h"

// The lobby's optional chat on the networking service: it joins the service's chat with the player's
// network name as its user identity and the game version, once the client is connected, and leaves it
// on request. Its channels and window are the scene's.
class zk_LobbyChat : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "zk_LobbyChat"; }

    // Joins now when the client is connected, else as soon as it is.
    void Connect(const std::string& appVersion);
    void Disconnect();

    // Connect was asked and Disconnect was not.
    bool wanted() const { return m_wanted; }
    bool isConnected() const { return m_connected; }
    const std::string& userId() const { return m_userId; }
    const std::string& appVersion() const { return m_appVersion; }

    void OnConnectedToMaster() override;
    void OnDisconnected(sky::DisconnectCause cause) override;
    void WriteState(nlohmann::json& out) const override;

private:
    void Join();

    bool m_wanted = false;
    bool m_connected = false;
    std::string m_userId;
    std::string m_appVersion;
};
