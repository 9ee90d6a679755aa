#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/relay/RelayConnection.h"
#include "platform/wire/Messages.h"
#include "platform/wire/SessionCrypto.h"
#include "platform/wire/Transport.h"

namespace sky {

// The room protocol over a transport. Two ways to run it:
// - threaded (ENet): a network thread of its own services the transport, sends what the App queued
//   and fills the receive queue; it never touches the App. The connection stays alive however long
//   the App leaves the queue undrained (dispatch paused).
// - stepped (tests over the loopback transport): the App's thread services the transport in Poll and
//   Flush, so a server and several Apps advance deterministically in one thread.
// A room request the server answers with a Redirect is followed without the App seeing it: the
// connection opens a link to the server named (same key pair, same user id), presents the ticket
// sealed, asks again, and drops the old link once the room is joined; should the new server be
// unreachable or refuse, it goes back to the old link and reports the request as failed.
class RelayWireConnection final : public RelayConnection {
public:
    enum class Mode { Threaded, Stepped };

    RelayWireConnection(std::unique_ptr<wire::Transport> transport, std::string host, std::uint16_t port,
                        Mode mode);
    ~RelayWireConnection() override;

    // Keeps something alive as long as the connection (the embedded server that it talks to).
    void SetKeepAlive(std::shared_ptr<void> companion) { m_keepAlive = std::move(companion); }
    // Seconds between clock pings (the first goes right after the handshake).
    double pingInterval = 2.0;

    void Open(RelayInbox& inbox, const Identity& identity) override;
    void Poll(RelayInbox& inbox) override;
    void Flush() override;
    int linkRoundTripMs() const override;
    void Close() override;

    void JoinLobby() override;
    void LeaveLobby() override;
    void CreateRoom(const std::string& name, const RoomOptions& options,
                    const Table& playerProperties) override;
    void JoinRoom(const std::string& name, const std::string& password,
                  const Table& playerProperties) override;
    void JoinRandomRoom(const Table& expected, int maxPlayers, const Table& playerProperties) override;
    void LeaveRoom() override;
    void SetNickName(const std::string& name) override;
    void SetPlayerProperties(int actorNumber, const Table& changes) override;
    void SetRoomProperties(const Table& changes, std::optional<bool> open,
                           std::optional<bool> visible) override;
    void SetMasterClient(int actorNumber) override;
    void RaiseEvent(std::uint8_t code, const Value& content, const RaiseEventOptions& options,
                    bool reliable) override;
    void Rpc(int viewId, const std::string& method, RpcTarget target, int targetActor,
             std::uint32_t afterStream, const ValueList& args) override;
    void Stream(int viewId, std::uint32_t sequence, const ValueList& values,
                const std::vector<std::int32_t>& where) override;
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
        // Packet: to the current link. Switch: open a link to host:port and make it current (the old
        // one stays open). Revert: close the current link, the old one is current again. Commit:
        // close the old link.
        enum class Kind : std::uint8_t { Packet, Switch, Revert, Commit };
        wire::Bytes bytes;
        wire::Delivery delivery = wire::Delivery::Reliable;
        std::uint8_t channel = wire::kRoomChannel;
        Kind kind = Kind::Packet;
        std::string host;
        std::uint16_t port = 0;
    };
    // Following a redirect: the new link is connecting (Connecting), or has the ticket and the
    // request (Redeemed). Returning: out of a room on another server, back to the first one.
    enum class Redirecting : std::uint8_t { No, Connecting, Redeemed, Returning };

    void Send(const wire::Message& message, wire::Delivery delivery = wire::Delivery::Reliable,
              std::uint8_t channel = wire::kRoomChannel);
    void Queue(Outgoing item);
    void Remember(const wire::Message& request, bool sealed);
    void FollowRedirect(RelayInbox& inbox, const wire::Redirect& redirect);
    // The redirect failed: back to the old link, and the request reported as failed.
    void AbandonRedirect(RelayInbox& inbox, ErrorCode code, const std::string& why);
    // Out of a room that a redirect took us to: back to the server first reached, whose lobby the
    // rest of the menu's players share (chat included).
    void ReturnHome();
    void RejoinChannels();
    // Network side: a link command.
    void Apply(const Outgoing& command);
    void SendSealed(const wire::Message& message);
    // Network side: sends the queue, services the transport, collects what arrived.
    void Pump(std::uint32_t waitMs);
    void Run();
    void Handle(RelayInbox& inbox, const wire::TransportEvent& event);
    void HandleMessage(RelayInbox& inbox, wire::Message message);
    double NowSeconds(const RelayInbox& inbox) const;

    std::unique_ptr<wire::Transport> m_transport;
    std::string m_host;
    std::uint16_t m_port;
    Mode m_mode;
    std::shared_ptr<void> m_keepAlive;
    std::unique_ptr<wire::SessionCrypto> m_crypto =
        std::make_unique<wire::SessionCrypto>(wire::SessionCrypto::Role::Client);
    std::unique_ptr<wire::SessionCrypto> m_previousCrypto;  // the old link's, while redirecting
    std::string m_userId;  // as the first server welcomed us: the one a ticket is made out to
    Redirecting m_redirecting = Redirecting::No;
    wire::Bytes m_ticket;
    std::optional<wire::Message> m_request;  // the room request last sent, to ask again after a redirect
    bool m_requestSealed = false;
    std::vector<Outgoing> m_heldForLink;  // sent while the new link was not ready
    bool m_awayFromHome = false;          // on a server a redirect took us to
    std::set<std::string> m_channels;     // chat channels joined: joined again on a new link
    // Network side: the old link while redirecting, and whether it was lost meanwhile.
    wire::PeerId m_previousPeer = wire::kNoPeer;
    bool m_previousLost = false;
    std::vector<wire::TransportEvent> m_synthetic;  // link losses the transport will not report
    bool m_opened = false;
    Identity m_identity;
    wire::PeerId m_peer = wire::kNoPeer;
    bool m_welcomed = false;
    bool m_closed = false;
    bool m_lost = false;
    wire::RefusalCause m_refusal = wire::RefusalCause::None;
    double m_nextPing = 0.0;
    int m_localActor = 0;

    // Shared with the network thread.
    mutable std::mutex m_mutex;
    std::deque<Outgoing> m_outbox;
    std::vector<wire::TransportEvent> m_received;
    std::atomic<bool> m_running{false};
    std::atomic<std::uint32_t> m_roundTripMs{0};
    // The room request last sent (CreateRoom, JoinRoom or JoinRandom): what failed when its answer
    // cannot be read.
    std::atomic<wire::MessageType> m_lastJoin{wire::MessageType::JoinRoom};
    std::thread m_thread;
};

}  // namespace sky
