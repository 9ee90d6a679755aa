#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/relay/Messages.h"
#include "platform/relay/RelayConnection.h"
#include "platform/relay/SessionCrypto.h"
#include "platform/relay/Transport.h"

namespace sky {

// Converts between the client's boxed values and the wire's.
relay::Value ToWire(const RelayValue& value);
RelayValue FromWire(const relay::Value& value);
relay::Table ToWire(const RelayTable& table);
RelayTable FromWire(const relay::Table& table);
relay::ValueList ToWire(const std::vector<RelayValue>& values);
std::vector<RelayValue> FromWire(const relay::ValueList& values);

// The room protocol over a transport. Two ways to run it:
// - threaded (ENet): a network thread of its own services the transport, sends what the App queued
//   and fills the receive queue; it never touches the App. The connection stays alive however long
//   the App leaves the queue undrained (dispatch paused).
// - stepped (tests over the loopback transport): the App's thread services the transport in Poll and
//   Flush, so a server and several Apps advance deterministically in one thread.
class RelayWireConnection final : public RelayConnection {
public:
    enum class Mode { Threaded, Stepped };

    RelayWireConnection(std::unique_ptr<relay::Transport> transport, std::string host, std::uint16_t port,
                        Mode mode);
    ~RelayWireConnection() override;

    // Keeps something alive as long as the connection (the embedded server that it talks to).
    void SetKeepAlive(std::shared_ptr<void> companion) { m_keepAlive = std::move(companion); }
    // Seconds between clock pings (the first goes right after the handshake).
    double pingInterval = 2.0;

    void Open(RelayClient& client, const Identity& identity) override;
    void Poll(RelayClient& client) override;
    void Flush() override;
    void Close() override;

    void JoinLobby() override;
    void LeaveLobby() override;
    void CreateRoom(const std::string& name, const RoomOptions& options,
                    const RelayTable& playerProperties) override;
    void JoinRoom(const std::string& name, const std::string& password,
                  const RelayTable& playerProperties) override;
    void JoinRandomRoom(const RelayTable& expected, int maxPlayers,
                        const RelayTable& playerProperties) override;
    void LeaveRoom() override;
    void SetNickName(const std::string& name) override;
    void SetPlayerProperties(int actorNumber, const RelayTable& changes) override;
    void SetRoomProperties(const RelayTable& changes, std::optional<bool> open,
                           std::optional<bool> visible) override;
    void SetMasterClient(int actorNumber) override;
    void RaiseEvent(std::uint8_t code, const RelayValue& content, const RaiseEventOptions& options,
                    bool reliable) override;
    void Rpc(int viewId, const std::string& method, std::optional<RpcTarget> target, int targetActor,
             const std::vector<RelayValue>& args) override;
    void Stream(int viewId, const std::vector<RelayValue>& values) override;
    void Instantiate(const RelayInstantiation& creation, bool cached) override;
    void Destroy(int viewId) override;
    void StaffLogin(const std::string& user, const std::string& password) override;
    void ChatJoin(const std::string& channel) override;
    void ChatLeave(const std::string& channel) override;
    void ChatSend(const std::string& channel, const std::string& text) override;

    // Whatever the transport delivered and was not yet turned into client steps (tests).
    std::size_t pendingEvents() const;

private:
    struct Outgoing {
        relay::Bytes bytes;
        relay::Delivery delivery = relay::Delivery::Reliable;
    };

    void Send(const relay::Message& message, relay::Delivery delivery = relay::Delivery::Reliable);
    void SendSealed(const relay::Message& message);
    // Network side: sends the queue, services the transport, collects what arrived.
    void Pump(std::uint32_t waitMs);
    void Run();
    void Handle(RelayClient& client, const relay::TransportEvent& event);
    void HandleMessage(RelayClient& client, relay::Message message);
    double NowSeconds(const RelayClient& client) const;

    std::unique_ptr<relay::Transport> m_transport;
    std::string m_host;
    std::uint16_t m_port;
    Mode m_mode;
    std::shared_ptr<void> m_keepAlive;
    relay::SessionCrypto m_crypto{relay::SessionCrypto::Role::Client};
    Identity m_identity;
    relay::PeerId m_peer = relay::kNoPeer;
    bool m_welcomed = false;
    bool m_closed = false;
    bool m_lost = false;
    relay::RefusalCause m_refusal = relay::RefusalCause::None;
    double m_nextPing = 0.0;
    int m_localActor = 0;

    // Shared with the network thread.
    mutable std::mutex m_mutex;
    std::deque<Outgoing> m_outbox;
    std::vector<relay::TransportEvent> m_received;
    std::atomic<bool> m_running{false};
    std::atomic<std::uint32_t> m_roundTripMs{0};
    std::thread m_thread;
};

}  // namespace sky
