/*
 * Carries the client's requests to the server and the answers back to the inbox. Requests are
 * encoded into an outbox; Pump sends them and collects transport events, on its own thread in
 * Threaded mode or inside Poll and Flush in Stepped mode. Poll handles those events on the
 * caller's thread and enqueues the results as actions on the inbox. A redirect moves the client to
 * another server while the old link is kept to fall back on. The mutex guards the outbox and the
 * received events, and link changes travel through the outbox as commands.
 */
#include "platform/relay/RelayWireConnection.h"
#include "platform/relay/RoomDelivery.h"

#include <chrono>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/relay/RelayConnection.h"

namespace sky {

namespace {

// Causes without a case of their own end as DisconnectByServerLogic. Handle calls this only once a
// refusal has been recorded, so None does not get here.
DisconnectCause ToClientCause(wire::RefusalCause refusal) {
    switch (refusal) {
        case wire::RefusalCause::ProtocolVersion:
            return DisconnectCause::ProtocolMismatch;
        case wire::RefusalCause::AppId:
            return DisconnectCause::InvalidAuthentication;
        case wire::RefusalCause::GameVersion:
            return DisconnectCause::InvalidGameVersion;
        case wire::RefusalCause::ServerFull:
            return DisconnectCause::MaxCcuReached;
        default:
            return DisconnectCause::DisconnectByServerLogic;
    }
}

double Seconds(std::int64_t milliseconds) {
    return static_cast<double>(milliseconds) / 1000.0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Connection

RelayWireConnection::RelayWireConnection(std::unique_ptr<wire::Transport> transport, std::string host,
                                         std::uint16_t port, Mode mode)
    : m_transport(std::move(transport)), m_host(std::move(host)), m_port(port), m_mode(mode) {}

RelayWireConnection::~RelayWireConnection() {
    Close();
}

// The inbox is not used here: the outcome of the connection attempt arrives later as an event that
// Poll handles. When Connect gives no peer, m_opened stays false, no thread starts and Send drops
// what it is given.
void RelayWireConnection::Open(RelayInbox& /*inbox*/, const Identity& identity) {
    m_identity = identity;
    m_peer = m_transport->Connect(m_host, m_port);
    m_opened = m_peer != wire::kNoPeer;
    if (m_mode == Mode::Threaded && m_peer != wire::kNoPeer) {
        // Set before the thread starts, because Run leaves its loop as soon as it sees false.
        m_running = true;
        m_thread = std::thread([this] { Run(); });
    }
}

// Can be called again without effect, which lets the destructor call it after an explicit close.
// Packets still in the outbox when the pumping ends are not sent.
void RelayWireConnection::Close() {
    if (m_closed) {
        return;
    }
    m_closed = true;
    if (m_running) {
        // The thread must be gone before the peers are touched below, since Pump uses the
        // transport and both peer ids without a lock. The join waits for the Pump in progress,
        // including its wait of up to 5 ms.
        m_running = false;
        m_thread.join();
    }
    if (m_previousPeer != wire::kNoPeer && !m_previousLost) {
        m_transport->Disconnect(m_previousPeer, 0);
        m_previousPeer = wire::kNoPeer;
    }
    if (m_peer != wire::kNoPeer && !m_lost) {
        m_transport->Disconnect(m_peer, 0);
        m_transport->Flush();
        // One last service lets the disconnect leave; the events are of no interest any more.
        std::vector<wire::TransportEvent> ignored;
        m_transport->Service(ignored, 0);
        m_peer = wire::kNoPeer;
    }
}

void RelayWireConnection::Run() {
    while (m_running) {
        Pump(5);
    }
}

// One round of network work: send what is queued, service the transport for up to waitMs, store
// what came in. The lock is held only to swap or append the queues, so a caller queuing a packet
// does not wait for the transport.
void RelayWireConnection::Pump(std::uint32_t waitMs) {
    std::deque<Outgoing> outgoing;
    {
        const std::lock_guard lock(m_mutex);
        outgoing.swap(m_outbox);
    }
    // Order matters, because Apply can change m_peer between two packets. With packet A, a Switch
    // and packet B in the outbox, A leaves on the old link and B on the new one.
    for (const Outgoing& item : outgoing) {
        if (item.kind == Outgoing::Kind::Packet) {
            m_transport->Send(m_peer, item.channel, item.bytes, item.delivery);
        } else {
            Apply(item);
        }
    }
    if (!outgoing.empty()) {
        m_transport->Flush();
    }
    std::vector<wire::TransportEvent> events;
    m_transport->Service(events, waitMs);
    m_roundTripMs = m_transport->RoundTripMs(m_peer);
    // Only the current link speaks to the App; the old one, kept while a redirect is followed, is
    // only watched for its loss.
    std::erase_if(events, [this](const wire::TransportEvent& event) {
        if (event.peer == m_peer) {
            return false;
        }
        if (event.peer == m_previousPeer && event.type == wire::TransportEvent::Type::Disconnect) {
            m_previousLost = true;
        }
        return true;
    });
    // Losses reported by Apply join after the filter above and go in front, so they are handled
    // before anything the transport delivered in this round.
    if (!m_synthetic.empty()) {
        events.insert(events.begin(), m_synthetic.begin(), m_synthetic.end());
        m_synthetic.clear();
    }
    if (!events.empty()) {
        const std::lock_guard lock(m_mutex);
        for (auto& event : events) {
            m_received.push_back(std::move(event));
        }
    }
}

// Carries out a link change on the side that pumps, where m_peer and m_previousPeer belong. The
// polling side has already changed its own state when it queued the command; an outcome it must
// hear of goes back as a made-up Disconnect event.
void RelayWireConnection::Apply(const Outgoing& command) {
    auto lose = [this](wire::PeerId peer, wire::DisconnectCause cause) {
        wire::TransportEvent event;
        event.type = wire::TransportEvent::Type::Disconnect;
        event.peer = peer;
        event.cause = cause;
        m_synthetic.push_back(std::move(event));
    };
    switch (command.kind) {
        case Outgoing::Kind::Switch:
            m_previousPeer = m_peer;
            m_previousLost = false;
            m_peer = m_transport->Connect(command.host, command.port);
            // With no peer there will be no event from the transport, so the failure is reported
            // here. Otherwise the redirect would wait forever for a Connect or a Disconnect.
            if (m_peer == wire::kNoPeer) {
                lose(m_peer, wire::DisconnectCause::ConnectFailed);
            }
            break;
        case Outgoing::Kind::Revert:
            if (m_peer != wire::kNoPeer) {
                m_transport->Disconnect(m_peer, 0);
            }
            m_peer = m_previousPeer;
            m_previousPeer = wire::kNoPeer;
            // The old link died while the new one was being tried, and Pump only noted it.
            // Reporting the loss now lets Handle treat it as an ordinary disconnect, which the
            // client sees as ServerTimeout.
            if (m_previousLost) {
                lose(m_peer, wire::DisconnectCause::Timeout);
            }
            break;
        case Outgoing::Kind::Commit:
            // A link already known to be lost is not disconnected again; its id is only forgotten.
            if (m_previousPeer != wire::kNoPeer && !m_previousLost) {
                m_transport->Disconnect(m_previousPeer, 0);
            }
            m_previousPeer = wire::kNoPeer;
            break;
        case Outgoing::Kind::Packet:
            break;
    }
}

std::size_t RelayWireConnection::pendingEvents() const {
    const std::lock_guard lock(m_mutex);
    return m_received.size();
}

// In Stepped mode, sends queued packets without waiting for the next Poll. Events that arrive in
// this round stay in m_received until Poll takes them. In Threaded mode there is nothing to do, as
// the thread pumps by itself.
void RelayWireConnection::Flush() {
    if (m_mode == Mode::Stepped && !m_closed) {
        Pump(0);
    }
}

// A measurement of 0 means there is none yet and is given as -1.
int RelayWireConnection::linkRoundTripMs() const {
    const std::uint32_t measured = m_roundTripMs.load();
    return measured > 0 ? static_cast<int>(measured) : -1;
}

double RelayWireConnection::NowSeconds(const RelayInbox& inbox) const {
    return static_cast<double>(inbox.app().clock().realtimeSinceStartup());
}

// The queue is swapped out under the lock and handled outside it, because handling an event can
// call Queue, which takes the same mutex.
void RelayWireConnection::Poll(RelayInbox& client) {
    if (m_closed) {
        return;
    }
    if (m_mode == Mode::Stepped) {
        Pump(0);
    }
    std::vector<wire::TransportEvent> events;
    {
        const std::lock_guard lock(m_mutex);
        events.swap(m_received);
    }
    for (const wire::TransportEvent& event : events) {
        Handle(client, event);
        // Handling an event may close the connection; the events left in the batch are then
        // dropped.
        if (m_closed) {
            return;
        }
    }
    // m_welcomed is false while a link to another server is being set up, so pings pause instead
    // of piling up in m_heldForLink. The ping carries local time in milliseconds: at 12.5 s it
    // sends 12500, and the Pong brings that number back.
    if (m_welcomed && NowSeconds(client) >= m_nextPing) {
        m_nextPing = NowSeconds(client) + pingInterval;
        Send(wire::Ping{static_cast<std::int64_t>(NowSeconds(client) * 1000.0)});
    }
}

// Turns one transport event into a state change, a message or a disconnect. What a Disconnect
// means depends on m_redirecting: during a redirect it ends only the attempt, and otherwise it
// ends the connection.
void RelayWireConnection::Handle(RelayInbox& client, const wire::TransportEvent& event) {
    switch (event.type) {
        case wire::TransportEvent::Type::Connect: {
            wire::Hello hello;
            hello.appId = m_identity.applicationId;
            hello.gameVersion = m_identity.gameVersion;
            hello.nickname = m_identity.nickName;
            // Once a server has assigned a user id, later links present that one, so the player
            // keeps the same identity after a redirect.
            hello.userId = m_userId.empty() ? m_identity.userId : m_userId;
            hello.publicKey = m_crypto->publicKey();
            // Past what waits for a redirected link: this is what makes it ready.
            Queue(Outgoing{wire::Encode(hello),
                           wire::Delivery::Reliable,
                           wire::kRoomChannel,
                           Outgoing::Kind::Packet,
                           {},
                           0});
            return;
        }
        case wire::TransportEvent::Type::Disconnect: {
            if (m_redirecting == Redirecting::Returning) {
                // The first server is out of reach: stay with the room's, whose lobby lists every room.
                m_refusal = wire::RefusalCause::None;
                // The Revert goes into the outbox before the held packets, so that they leave on
                // the restored link. m_awayFromHome stays true, and the next RoomLeft therefore
                // tries the way home again.
                Queue(Outgoing{
                    {}, wire::Delivery::Reliable, wire::kRoomChannel, Outgoing::Kind::Revert, {}, 0});
                m_crypto = std::move(m_previousCrypto);
                m_redirecting = Redirecting::No;
                m_welcomed = true;
                for (auto& held : m_heldForLink) {
                    Queue(std::move(held));
                }
                m_heldForLink.clear();
                return;
            }
            if (m_redirecting != Redirecting::No) {
                // The room's server is out of reach, or refused us: the old link is still there.
                const bool refused = m_refusal != wire::RefusalCause::None;
                // Cleared so that a later loss of the old link is not blamed on the refusal by the
                // other server.
                m_refusal = wire::RefusalCause::None;
                AbandonRedirect(client, ErrorCode::InvalidRequest,
                                refused ? "The room's server refused the connection"
                                        : "The room's server could not be reached");
                return;
            }
            DisconnectCause cause = DisconnectCause::DisconnectByServerLogic;
            // A refusal is looked at first: the server names its reason in a message before the
            // link drops, and that says more than the transport's cause.
            if (m_refusal != wire::RefusalCause::None) {
                cause = ToClientCause(m_refusal);
            } else if (event.cause == wire::DisconnectCause::Timeout) {
                cause = DisconnectCause::ServerTimeout;
            } else if (event.cause == wire::DisconnectCause::ConnectFailed) {
                cause = DisconnectCause::ExceptionOnConnect;
            } else if (event.cause == wire::DisconnectCause::Local) {
                cause = DisconnectCause::DisconnectByClientLogic;
            }
            // From here on Send drops everything, and Close leaves the dead peer alone.
            m_lost = true;
            // The action holds the inbox by reference, as do the others enqueued here, so the
            // inbox must outlive its queued actions.
            client.Enqueue([&client, cause] { client.HandleDisconnected(cause); });
            return;
        }
        case wire::TransportEvent::Type::Receive:
            break;
    }
    try {
        HandleMessage(client, wire::Decode(event.data));
    } catch (const std::exception& e) {
        client.app().log().Write(LogLevel::Error,
                                 fmt::format("Dropped a message from the server: {}", e.what()));
        if (wire::PeekTypeCode(event.data) == static_cast<std::uint64_t>(wire::MessageType::RoomJoined)) {
            // The server has the player in a room this client cannot read: leave it, and say so as the
            // join's failure, rather than wait for a join that never completes.
            Send(wire::LeaveRoom{});
            // Read now, not inside the action, because another join could change m_lastJoin before
            // the action runs.
            const wire::MessageType operation = m_lastJoin.load();
            client.Enqueue([&client, operation, why = std::string(e.what())] {
                client.HandleOperationFailed(operation, ErrorCode::InvalidRequest,
                                             fmt::format("The room could not be joined: {}", why));
            });
        }
    }
}

// Room messages are taken by DeliverRoomMessage first; the visitor deals with the connection, the
// lobby and joining. Each branch updates the link state at once, while what the client is to learn
// goes through Enqueue, mostly with the message moved into the action.
void RelayWireConnection::HandleMessage(RelayInbox& inbox, wire::Message message) {
    if (DeliverRoomMessage(inbox, message)) {
        return;
    }
    RelayInbox* c = &inbox;
    std::visit(
        [this, c](auto&& m) {
            using M = std::decay_t<decltype(m)>;
            if constexpr (std::is_same_v<M, wire::Welcome>) {
                // The session keys must be derived before anything sealed is sent on this link,
                // such as the Redeem below.
                if (!m_crypto->Derive(m.publicKey)) {
                    c->app().log().Write(LogLevel::Error, "The server's session key is unusable");
                }
                m_welcomed = true;
                // Back on the first server: Commit drops the room's server, the chat channels are
                // joined again, and then the packets that waited go out. HandleConnected is not
                // called, since for the client the connection never ended.
                if (m_redirecting == Redirecting::Returning) {
                    m_redirecting = Redirecting::No;
                    m_awayFromHome = false;
                    m_previousCrypto.reset();
                    Queue(Outgoing{
                        {}, wire::Delivery::Reliable, wire::kRoomChannel, Outgoing::Kind::Commit, {}, 0});
                    c->Enqueue(
                        [c, serverTime = Seconds(m.serverTimeMs),
                         rtt = static_cast<int>(m_roundTripMs.load())] { c->HandleTime(serverTime, rtt); });
                    RejoinChannels();
                    for (auto& held : m_heldForLink) {
                        Queue(std::move(held));
                    }
                    m_heldForLink.clear();
                    return;
                }
                if (m_redirecting == Redirecting::Connecting) {
                    // The room's server: the ticket, then the request again; what waited follows.
                    m_redirecting = Redirecting::Redeemed;
                    c->Enqueue(
                        [c, serverTime = Seconds(m.serverTimeMs),
                         rtt = static_cast<int>(m_roundTripMs.load())] { c->HandleTime(serverTime, rtt); });
                    SendSealed(wire::Redeem{m_ticket});
                    if (m_request) {
                        // The request is kept unencoded, so it can be sealed here with the keys of
                        // the new link.
                        if (m_requestSealed) {
                            SendSealed(*m_request);
                        } else {
                            Send(*m_request);
                        }
                    }
                    for (auto& held : m_heldForLink) {
                        Queue(std::move(held));
                    }
                    m_heldForLink.clear();
                    return;
                }
                // Reached only by a Welcome outside a redirect. The id is stored for later Hello
                // messages before it is moved into the action.
                m_userId = m.userId;
                c->Enqueue([c, userId = std::move(m.userId), serverTime = Seconds(m.serverTimeMs),
                            rtt = static_cast<int>(m_roundTripMs.load())] {
                    c->HandleTime(serverTime, rtt);
                    c->HandleConnected(userId);
                });
            } else if constexpr (std::is_same_v<M, wire::Refused>) {
                // Only recorded here; the Disconnect that follows reads it to choose the cause or
                // the failure text.
                m_refusal = m.cause;
                c->app().log().Write(LogLevel::Warning,
                                     fmt::format("The server refused the connection: {} ({})",
                                                 wire::RefusalCauseName(m.cause), m.text));
            } else if constexpr (std::is_same_v<M, wire::Pong>) {
                const double now = NowSeconds(*c) * 1000.0;
                // With a ping sent at 12500 and now at 12580, the round trip is 80 ms. It includes
                // the time the Pong waited for Poll, and it is kept from going below 0.
                const int rtt = static_cast<int>(std::max(0.0, now - static_cast<double>(m.clientTimeMs)));
                c->Enqueue(
                    [c, serverTime = Seconds(m.serverTimeMs), rtt] { c->HandleTime(serverTime, rtt); });
            } else if constexpr (std::is_same_v<M, wire::LobbyJoined>) {
                c->Enqueue([c] { c->HandleJoinedLobby(); });
            } else if constexpr (std::is_same_v<M, wire::RoomList>) {
                c->Enqueue(
                    [c, m = std::move(m)]() mutable { c->HandleRoomList(std::move(m.rooms), m.full); });
            } else if constexpr (std::is_same_v<M, wire::Stats>) {
                c->Enqueue([c, m] {
                    c->HandleCounts(m.rooms, m.playersOnline, m.playersInRooms, m.playersInLobby);
                });
            } else if constexpr (std::is_same_v<M, wire::Redirect>) {
                FollowRedirect(*c, m);
            } else if constexpr (std::is_same_v<M, wire::RoomClosed>) {
                c->Enqueue([c, text = std::move(m.text)] { c->HandleRoomClosed(text); });
            } else if constexpr (std::is_same_v<M, wire::RoomJoined>) {
                // The redirect counts as finished only now, not at the Welcome: until the room
                // accepts the player, a failure can still go back to the old link.
                if (m_redirecting == Redirecting::Redeemed) {
                    // In the room: the old server has nothing more to say to us.
                    m_redirecting = Redirecting::No;
                    m_awayFromHome = true;
                    m_previousCrypto.reset();
                    Queue(Outgoing{
                        {}, wire::Delivery::Reliable, wire::kRoomChannel, Outgoing::Kind::Commit, {}, 0});
                    RejoinChannels();
                }
                m_localActor = m.actor;
                c->Enqueue([c, m = std::move(m)] { c->HandleJoinedRoom(m); });
            } else if constexpr (std::is_same_v<M, wire::OperationFailed>) {
                // The room's server turned down the repeated join, so the client returns to the
                // old link, and AbandonRedirect reports the failure. Failures of other operations
                // do not touch the redirect.
                if (m_redirecting == Redirecting::Redeemed && m.operation == m_lastJoin.load()) {
                    AbandonRedirect(*c, m.code, m.text);
                    return;
                }
                c->Enqueue([c, m = std::move(m)] { c->HandleOperationFailed(m.operation, m.code, m.text); });
            } else if constexpr (std::is_same_v<M, wire::RoomLeft>) {
                m_localActor = 0;
                // The way home starts before the client hears that it left, so requests it makes
                // in answer are held for the first server.
                if (m_awayFromHome && m_redirecting == Redirecting::No) {
                    ReturnHome();
                }
                c->Enqueue([c] { c->HandleLeftRoom(); });
            } else if constexpr (std::is_same_v<M, wire::StaffLoginResult>) {
                c->Enqueue([c, m = std::move(m)] { c->HandleStaffLogin(m.ok, m.role); });
            } else {
                c->app().log().Write(LogLevel::Warning, fmt::format("Unexpected message {} from the server",
                                                                    wire::MessageTypeName(wire::TypeOf(m))));
            }
        },
        std::move(message));
}

// ---------------------------------------------------------------------------------------------------
// Requests

void RelayWireConnection::Send(const wire::Message& message, wire::Delivery delivery, std::uint8_t channel) {
    // Encodes the message at once and either queues or holds it. Without a usable link it is
    // dropped silently. While Connecting or Returning it waits in m_heldForLink until the new
    // server's Welcome or the fallback; in the Redeemed state it goes straight out.
    if (m_closed || m_lost || !m_opened) {
        return;
    }
    Outgoing packet{wire::Encode(message), delivery, channel, Outgoing::Kind::Packet, {}, 0};
    if (m_redirecting == Redirecting::Connecting || m_redirecting == Redirecting::Returning) {
        m_heldForLink.push_back(std::move(packet));
        return;
    }
    Queue(std::move(packet));
}

// Begins the move back to the server given at construction. The old crypto is kept in case that
// server is out of reach, and the new one takes over its key pair but must derive keys from the
// next Welcome. The room's server stays linked until Commit.
void RelayWireConnection::ReturnHome() {
    m_previousCrypto = std::move(m_crypto);
    m_crypto = std::make_unique<wire::SessionCrypto>(wire::SessionCrypto::Role::Client);
    m_crypto->AdoptKeyPair(*m_previousCrypto);
    m_welcomed = false;
    m_redirecting = Redirecting::Returning;
    Queue(Outgoing{{}, wire::Delivery::Reliable, wire::kRoomChannel, Outgoing::Kind::Switch, m_host, m_port});
}

// A server the client has just moved to knows nothing of its chat channels, so each one is asked
// for again. Call it once m_redirecting no longer makes Send hold packets.
void RelayWireConnection::RejoinChannels() {
    for (const auto& channel : m_channels) {
        Send(wire::ChatJoin{channel});
    }
}

// Goes past the checks and the holding in Send. Link commands and the Hello need this, because
// they are what gets a held link going.
void RelayWireConnection::Queue(Outgoing item) {
    const std::lock_guard lock(m_mutex);
    m_outbox.push_back(std::move(item));
}

// Keeps the last create or join request so that it can be repeated on the server a redirect names,
// sealed again if it was sealed the first time.
void RelayWireConnection::Remember(const wire::Message& request, bool sealed) {
    m_request = request;
    m_requestSealed = sealed;
}

// Accepts a redirect only as the answer to the latest create or join request, and only when no
// other redirect is under way. A rejected one is reported as the failure of that request, and the
// client stays on, or goes back to, the link it had.
void RelayWireConnection::FollowRedirect(RelayInbox& inbox, const wire::Redirect& redirect) {
    const wire::MessageType operation = m_lastJoin.load();
    // The action keeps only the pointer, so the text must be a string literal that is still there
    // when the action runs.
    auto fail = [&inbox, operation](const char* why) {
        inbox.Enqueue([&inbox, operation, why] {
            inbox.HandleOperationFailed(operation, ErrorCode::InvalidRequest, why);
        });
    };
    if (m_redirecting != Redirecting::No || !m_request || redirect.operation != operation) {
        // A server we were sent to sends us on again, or an answer to no request of ours.
        inbox.app().log().Write(LogLevel::Warning, "Ignored a redirect the client did not ask for");
        if (m_redirecting == Redirecting::Redeemed) {
            AbandonRedirect(inbox, ErrorCode::InvalidRequest, "The room's server sent the client on again");
        } else {
            fail("The server's redirect does not answer the request");
        }
        return;
    }
    // Checked before the cast to 16 bits below, where 70000 would silently become port 4464.
    if (redirect.port == 0 || redirect.port > 65535) {
        fail("The server's redirect names no port");
        return;
    }
    m_ticket = redirect.ticket;
    // The old session is set aside, not dropped, because falling back to the old link needs its
    // keys. The same key pair is presented to the new server, but session keys are derived anew
    // from its Welcome.
    m_previousCrypto = std::move(m_crypto);
    m_crypto = std::make_unique<wire::SessionCrypto>(wire::SessionCrypto::Role::Client);
    m_crypto->AdoptKeyPair(*m_previousCrypto);
    m_welcomed = false;
    m_redirecting = Redirecting::Connecting;
    // An empty host means the same machine as the first server, on another port.
    Queue(Outgoing{{},
                   wire::Delivery::Reliable,
                   wire::kRoomChannel,
                   Outgoing::Kind::Switch,
                   redirect.host.empty() ? m_host : redirect.host,
                   static_cast<std::uint16_t>(redirect.port)});
}

// Returns to the link from before the redirect, after a lost link, a failed join or a second
// redirect. The Revert is queued ahead of the held packets, so they reach the old server. That
// link was welcomed long ago, which lets pings resume at once.
void RelayWireConnection::AbandonRedirect(RelayInbox& inbox, ErrorCode code, const std::string& why) {
    Queue(Outgoing{{}, wire::Delivery::Reliable, wire::kRoomChannel, Outgoing::Kind::Revert, {}, 0});
    if (m_previousCrypto) {
        m_crypto = std::move(m_previousCrypto);
    }
    m_redirecting = Redirecting::No;
    m_welcomed = true;
    for (auto& held : m_heldForLink) {
        Queue(std::move(held));
    }
    m_heldForLink.clear();
    const wire::MessageType operation = m_lastJoin.load();
    inbox.Enqueue([&inbox, operation, code, why] { inbox.HandleOperationFailed(operation, code, why); });
}

void RelayWireConnection::SendSealed(const wire::Message& message) {
    // Without session keys the message is dropped and never sent in the clear.
    if (!m_crypto->ready()) {
        return;
    }
    Send(m_crypto->SealMessage(message));
}

void RelayWireConnection::JoinLobby() {
    Send(wire::JoinLobby{});
}

void RelayWireConnection::LeaveLobby() {
    Send(wire::LeaveLobby{});
}

void RelayWireConnection::CreateRoom(const std::string& name, const RoomOptions& options,
                                     const Table& playerProperties) {
    // Set before sending, as redirects and failures are matched against the latest kind of join.
    m_lastJoin = wire::MessageType::CreateRoom;
    wire::CreateRoom message{name, options, playerProperties};
    // Removes the role from the message's own copy, leaving the caller's table as it was. The
    // repeated request after a redirect lacks it too, since Remember comes afterwards.
    message.playerProperties.Erase(wire::kUserRoleKey);
    // A password makes the request sealed, and the flag makes sure its repeat on another server is
    // sealed as well.
    Remember(message, !options.password.empty());
    if (options.password.empty()) {
        Send(message);
    } else {
        SendSealed(message);
    }
}

void RelayWireConnection::JoinRoom(const std::string& name, const std::string& password,
                                   const Table& playerProperties) {
    m_lastJoin = wire::MessageType::JoinRoom;
    wire::JoinRoom message{name, password, playerProperties};
    message.playerProperties.Erase(wire::kUserRoleKey);
    Remember(message, !password.empty());
    if (password.empty()) {
        Send(message);
    } else {
        SendSealed(message);
    }
}

void RelayWireConnection::JoinRandomRoom(const Table& expected, int maxPlayers,
                                         const Table& playerProperties) {
    m_lastJoin = wire::MessageType::JoinRandom;
    wire::JoinRandom message{expected, wire::ClampToByte(maxPlayers), playerProperties};
    message.playerProperties.Erase(wire::kUserRoleKey);
    // There is no password in a random join, so neither the request nor its repeat is sealed.
    Remember(message, false);
    Send(message);
}

void RelayWireConnection::LeaveRoom() {
    Send(wire::LeaveRoom{});
}

// Sends nothing: the name is used in the next Hello, including the one sent to a server the client
// is redirected to.
void RelayWireConnection::SetNickName(const std::string& name) {
    m_identity.nickName = name;
}

void RelayWireConnection::SetPlayerProperties(int actorNumber, const Table& changes) {
    wire::SetPlayerProperties message{actorNumber, changes};
    // The role tag is the server's to write, after a staff login it checked itself.
    message.properties.Erase(wire::kUserRoleKey);
    // A change that held nothing but the role leaves an empty table, and no message is sent.
    if (!message.properties.empty()) {
        Send(message);
    }
}

void RelayWireConnection::SetRoomProperties(const Table& changes, std::optional<bool> open,
                                            std::optional<bool> visible) {
    Send(wire::SetRoomProperties{changes, open, visible});
}

void RelayWireConnection::SetMasterClient(int actorNumber) {
    Send(wire::SetMaster{actorNumber});
}

void RelayWireConnection::RaiseEvent(std::uint8_t code, const Value& content,
                                     const RaiseEventOptions& options, bool reliable) {
    const wire::RaiseEvent message{code,     content,        options.receivers, options.targetActors,
                                   reliable, options.caching};
    // The flag counts twice: it travels in the message and also picks the delivery on this link.
    // Unreliable events may be lost.
    Send(message, reliable ? wire::Delivery::Reliable : wire::Delivery::UnreliableSequenced);
}

void RelayWireConnection::Rpc(int viewId, const std::string& method, RpcTarget target, int targetActor,
                              std::uint32_t afterStream, const ValueList& args) {
    // The actor number matters only for RpcTarget::Player; with another target, a passed 5 is sent
    // as 0.
    Send(wire::SendRpc{viewId, method, target, target == RpcTarget::Player ? targetActor : 0, args,
                       afterStream});
}

void RelayWireConnection::Stream(int viewId, std::uint32_t sequence, const ValueList& values,
                                 const std::vector<std::int32_t>& where) {
    // Unsequenced delivery lets updates overtake each other or get lost, so the sequence number
    // travels along to tell newer from older. Their own channel keeps them apart from the room's
    // reliable traffic.
    Send(wire::SendStream{viewId, values, sequence, where}, wire::Delivery::Unsequenced,
         wire::kStreamChannel);
}

void RelayWireConnection::Instantiate(const RelayInstantiation& creation, bool cached) {
    wire::Instantiate message;
    message.templateName = creation.templateName;
    message.position = creation.position;
    message.rotation = creation.rotation;
    message.group = wire::ClampToByte(creation.group);
    message.data = creation.data;
    message.viewIds = creation.viewIds;
    // Owner 0 marks an object that belongs to the room and not to a player.
    message.sceneObject = creation.ownerActorNr == 0;
    message.cached = cached;
    Send(message);
}

void RelayWireConnection::Destroy(int viewId) {
    Send(wire::Destroy{viewId});
}

void RelayWireConnection::ChatJoin(const std::string& channel) {
    // Remembered even if Send drops or holds the request, because RejoinChannels works from this
    // list after a change of server.
    m_channels.insert(channel);
    Send(wire::ChatJoin{channel});
}

void RelayWireConnection::ChatLeave(const std::string& channel) {
    // Forgotten first, so that a later move to another server does not join the channel again.
    m_channels.erase(channel);
    Send(wire::ChatLeave{channel});
}

void RelayWireConnection::ChatSend(const std::string& channel, const std::string& text) {
    Send(wire::ChatSend{channel, text});
}

void RelayWireConnection::StaffLogin(const std::string& user, const std::string& password) {
    // Credentials go out only sealed; before the session keys exist, this sends nothing.
    SendSealed(wire::StaffLogin{user, password});
}

}  // namespace sky
