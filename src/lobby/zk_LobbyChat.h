#pragma once

#include <deque>
#include <string>

#include "platform/relay/RelayBehaviour.h"

// The lobby's optional chat on the networking service: it joins the service's chat with the player's
// network name as its user identity and the game version, once the client is connected, and leaves it
// on request. Its channels and window are the scene's.
class zk_LobbyChat : public sky::RelayBehaviour {
public:
    // The lobby's one channel; the service keeps each game version's channels apart.
    static constexpr const char* kChannel = "lobby";
    // Lines kept for the chat window, oldest dropped first.
    static constexpr std::size_t kKeptLines = 50;

    std::string TypeName() const override { return "zk_LobbyChat"; }

    // Joins now when the client is connected, else as soon as it is.
    void Connect(const std::string& appVersion);
    void Disconnect();
    // Sends a line to the channel; false when the chat is not connected.
    bool Send(const std::string& text);
    // The channel's latest lines as "sender: text", oldest first.
    const std::deque<std::string>& lines() const { return m_lines; }

    // Connect was asked and Disconnect was not.
    bool wanted() const { return m_wanted; }
    bool isConnected() const { return m_connected; }
    const std::string& userId() const { return m_userId; }
    const std::string& appVersion() const { return m_appVersion; }

    void OnConnectedToMaster() override;
    void OnDisconnected(sky::DisconnectCause cause) override;
    void OnChatMessage(const std::string& channel, const std::string& sender,
                       const std::string& text) override;
    void WriteState(nlohmann::json& out) const override;

private:
    void Join();

    bool m_wanted = false;
    bool m_connected = false;
    std::string m_userId;
    std::string m_appVersion;
    std::deque<std::string> m_lines;
};
