/*
 * Carries messages between peers over one or more ENet hosts and reports what happens as
 * TransportEvents. Send and SendToMany only gather messages in m_batcher; Service, Flush and the
 * orderly closing paths pass them to ENet through Enqueue, and Service then drains ENet's events.
 * m_peers maps the transport's ids to ENet peers, and each ENet peer's data field holds the id for
 * the way back. The connected and closing flags decide what may be sent and which cause a
 * disconnect is given.
 */
#include "platform/wire/EnetTransport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <stdexcept>

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fmt/format.h>

namespace sky::wire {

namespace {

// Set in the disconnect data of every deliberate disconnect, so a time-out (data 0) is told apart.
constexpr std::uint32_t kDeliberate = 0x80000000u;
// ENet's header has twelve bits for a peer id and reserves the highest value, which leaves ids 0
// to 4094.
constexpr std::size_t kEnetMaxPeers = 4095;
// Far above the codec's message bound; caps what a hostile peer can make us buffer.
constexpr std::size_t kMaxPacketBytes = 256 * 1024;
// Bounds, for each peer, the received data that ENet holds until it is delivered.
constexpr std::size_t kMaxWaitingBytes = 4 * 1024 * 1024;
// The events one Service hands over at most per host: a peer that sends faster than they are handled
// never keeps Service from returning; what is left waits for the next one.
constexpr std::size_t kMaxEventsPerDrain = 16384;

void InitializeEnet() {
    static std::once_flag once;
    // Safe to reach from several threads at once; if the initialization throws, the flag stays
    // unset and the next call tries again.
    std::call_once(once, [] {
        if (enet_initialize() != 0) {
            throw std::runtime_error("ENet failed to initialize");
        }
    });
}

// The peers of the host being serviced on this thread that announced a packet over kMaxPacketBytes.
thread_local std::vector<ENetPeer*>* t_oversized = nullptr;

// ENet's fields are in network order: the bytes 12 34 read as 0x1234. Reading byte by byte also
// works at any alignment.
std::uint16_t Get16(const enet_uint8* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

std::uint32_t Get32(const enet_uint8* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

// Looks at every datagram before ENet does. ENet drops a fragment of a packet over its size bound
// without a word, and the reliable channel then waits for it for ever: the sender is found here instead,
// by its fragments' announced total length, so the transport can report it.
int ENET_CALLBACK Intercept(ENetHost* host, ENetEvent* /*event*/) {
    const enet_uint8* data = host->receivedData;
    const enet_uint8* end = data + host->receivedDataLength;
    // The list exists only while Drain runs, and a datagram under two bytes cannot even hold the
    // header read next.
    if (t_oversized == nullptr || host->receivedDataLength < 2) {
        return 0;
    }
    const std::uint16_t header = Get16(data);
    const std::uint16_t flags = header & ENET_PROTOCOL_HEADER_FLAG_MASK;
    // Clearing the flag and session bits leaves the low twelve, the receiver's index for the peer.
    const std::uint16_t peerId =
        header &
        static_cast<std::uint16_t>(~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
    if ((flags & ENET_PROTOCOL_HEADER_FLAG_COMPRESSED) != 0 || peerId >= host->peerCount) {
        return 0;  // ENet drops these itself
    }
    // The header is two bytes, or four with the sent time. An ENet checksum would add more, so
    // this offset holds only while the hosts have none enabled.
    const enet_uint8* at = data + ((flags & ENET_PROTOCOL_HEADER_FLAG_SENT_TIME) != 0 ? 4 : 2);
    bool oversized = false;
    while (at + sizeof(ENetProtocolCommandHeader) <= end && !oversized) {
        const enet_uint8 command = at[0] & ENET_PROTOCOL_COMMAND_MASK;
        const std::size_t size = enet_protocol_command_size(at[0]);
        // Stops at a command that is unknown or cut off, because the position of whatever follows
        // it cannot be worked out.
        if (command >= ENET_PROTOCOL_COMMAND_COUNT || size == 0 || at + size > end) {
            break;
        }
        const enet_uint8* body = at + sizeof(ENetProtocolCommandHeader);
        std::size_t payload = 0;
        switch (command) {
            // A reliable send has its length right after the command header; the unreliable kinds
            // put a 16-bit sequence or group number before it, hence the offset of 2 below.
            case ENET_PROTOCOL_COMMAND_SEND_RELIABLE:
                payload = Get16(body);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE:
            case ENET_PROTOCOL_COMMAND_SEND_UNSEQUENCED:
                payload = Get16(body + 2);
                break;
            case ENET_PROTOCOL_COMMAND_SEND_FRAGMENT:
            case ENET_PROTOCOL_COMMAND_SEND_UNRELIABLE_FRAGMENT:
                // startSequenceNumber, dataLength, fragmentCount, fragmentNumber, totalLength, ...
                payload = Get16(body + 2);
                // The fields before totalLength take 2 + 2 + 4 + 4 = 12 bytes.
                oversized = Get32(body + 12) > kMaxPacketBytes;
                break;
            default:
                break;
        }
        at += size + payload;
    }
    if (oversized) {
        ENetPeer* peer = &host->peers[peerId];
        // The peer id is only what the datagram claims, so the source address must match too
        // before that peer is reported.
        const bool same = peer->address.host == host->receivedAddress.host &&
                          peer->address.port == host->receivedAddress.port;
        // A packet has many fragments; the search keeps the peer in the list once however many of
        // them arrive.
        if (same && peer->state == ENET_PEER_STATE_CONNECTED &&
            std::find(t_oversized->begin(), t_oversized->end(), peer) == t_oversized->end()) {
            t_oversized->push_back(peer);
        }
    }
    // Zero tells ENet to go on and handle the datagram as usual.
    return 0;
}

// HostOn and Client both call this before the host joins m_hosts, so no host is serviced with
// ENet's own, larger defaults.
void Harden(ENetHost* host) {
    host->maximumPacketSize = kMaxPacketBytes;
    host->maximumWaitingData = kMaxWaitingBytes;
    host->intercept = Intercept;
}

// A bound UDP socket. ENet binds its own sockets with SO_REUSEADDR, which lets a second server on the
// same machine take a port that one already serves (and steal its packets), so listening hosts get this
// socket instead. `sharePort` lets the transport's own hosts share one port (SO_REUSEPORT, which the
// kernel grants only to sockets of the same user that all ask for it).
int BoundSocket(const std::string& address, std::uint16_t port, bool sharePort) {
    // ENet reads until the socket has nothing left, so a blocking socket would hang Service there.
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        throw std::runtime_error(fmt::format("socket: {}", std::strerror(errno)));
    }
    const int on = 1;
    // ENet sizes the buffers only of sockets it opens itself, so this one has to ask for its own.
    const int buffer = 256 * 1024;
    if (sharePort) {
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    }
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof buffer);
    sockaddr_in sin{};
    sin.sin_family = AF_INET;
    sin.sin_port = htons(port);
    if (::inet_pton(AF_INET, address.c_str(), &sin.sin_addr) != 1) {
        ::close(fd);
        throw std::runtime_error(fmt::format("bad listen address {}", address));
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&sin), sizeof sin) != 0) {
        // The text is taken before close, which may overwrite errno.
        const std::string why = std::strerror(errno);
        ::close(fd);
        throw std::runtime_error(fmt::format("cannot bind {}:{}: {}", address, port, why));
    }
    return fd;
}

// Asks the system for the port in use, which is the only way to learn it after binding to port 0.
// Returns 0 when the query fails.
std::uint16_t BoundPort(ENetSocket socket) {
    ENetAddress bound{};
    if (enet_socket_get_address(socket, &bound) != 0) {
        return 0;
    }
    return bound.port;
}

// An ENet host serving on a socket bound by hand (ENet's own bind would share a held port).
ENetHost* HostOn(int fd, std::size_t peers) {
    ENetHost* host = enet_host_create(nullptr, peers, kChannelCount, 0, 0);
    // HostOn owns `fd` from the call on: it is closed here on failure, and otherwise
    // enet_host_destroy closes it with the host.
    if (!host) {
        ::close(fd);
        throw std::runtime_error("cannot create an ENet host");
    }
    // The socket ENet opened for itself is closed before the bound one takes its place, or its
    // descriptor would leak.
    enet_socket_destroy(host->socket);
    host->socket = fd;
    Harden(host);
    return host;
}

}  // namespace

std::unique_ptr<EnetTransport> EnetTransport::Listen(const EnetOptions& options) {
    InitializeEnet();
    // Each host is stored in `t` as soon as it is made, so if a later bind throws, the destructor
    // releases the ones already open.
    std::unique_ptr<EnetTransport> t(new EnetTransport());
    t->m_timeoutMs = options.timeoutMs;
    t->m_batcher = PacketBatcher(options.batchBytes);
    const std::size_t perHost = std::clamp<std::size_t>(options.peersPerHost, 1, kEnetMaxPeers);
    const std::size_t total = std::max<std::size_t>(options.maxPeers, 1);
    // The kernel spreads clients over the hosts by a hash of their address, not evenly: several hosts
    // get a quarter more room than the total asks.
    const std::size_t hosts = total <= perHost ? 1 : (total + total / 4 + perHost - 1) / perHost;

    // For 8000 peers at 4000 a host the sum above is (8000 + 2000 + 3999) / 4000 = 3 hosts. When
    // one host is enough it takes exactly the total and does not share its port.
    if (hosts == 1) {
        ENetHost* host = HostOn(BoundSocket(options.address, options.port, false), total);
        t->m_hosts.push_back(host);
        t->m_port = BoundPort(host->socket);
        return t;
    }

    // A port that anyone else holds is refused before the shared hosts bind it.
    if (options.port != 0) {
        ::close(BoundSocket(options.address, options.port, false));
    }
    std::uint16_t port = options.port;
    for (std::size_t i = 0; i < hosts; ++i) {
        const std::size_t peers = perHost;
        const int fd = BoundSocket(options.address, port, true);
        t->m_hosts.push_back(HostOn(fd, peers));
        // With port 0 the system chooses a port for the first host, and the remaining hosts must
        // then bind that same one.
        if (port == 0) {
            port = BoundPort(fd);
        }
    }
    t->m_port = port;
    return t;
}

std::unique_ptr<EnetTransport> EnetTransport::Client(std::size_t maxPeers, std::uint32_t timeoutMs,
                                                     std::size_t batchBytes) {
    InitializeEnet();
    std::unique_ptr<EnetTransport> t(new EnetTransport());
    t->m_timeoutMs = timeoutMs;
    t->m_batcher = PacketBatcher(batchBytes);
    // No address is given, so the system picks the local port. Every Connect goes out through this
    // single host.
    ENetHost* host =
        enet_host_create(nullptr, std::clamp<std::size_t>(maxPeers, 1, kEnetMaxPeers), kChannelCount, 0, 0);
    if (!host) {
        throw std::runtime_error("cannot create an ENet client host");
    }
    Harden(host);
    t->m_hosts.push_back(host);
    return t;
}

EnetTransport::~EnetTransport() {
    // The batcher's messages must reach ENet before the flush, which knows only ENet's own queues.
    // Nothing waits for acknowledgements afterwards, so a reliable packet lost at this point is
    // not sent again.
    SendQueued();
    for (ENetHost* host : m_hosts) {
        enet_host_flush(host);
        enet_host_destroy(host);
    }
}

// Ids count up while ENet reuses its peer slots, so an id kept after a disconnect finds no entry
// instead of the slot's next user.
PeerId EnetTransport::Adopt(ENetPeer* peer) {
    const PeerId id = m_nextPeer++;
    peer->data = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    m_peers[id] = PeerState{peer, false, false};
    // ENet's minimum is lowered along with a short time-out: with m_timeoutMs at 2000 both bounds
    // are 2000, where the stock minimum of 5000 would exceed the maximum.
    enet_peer_timeout(peer, ENET_PEER_TIMEOUT_LIMIT,
                      std::min<std::uint32_t>(m_timeoutMs, ENET_PEER_TIMEOUT_MINIMUM), m_timeoutMs);
    return id;
}

PeerId EnetTransport::Connect(const std::string& host, std::uint16_t port) {
    ENetAddress address{};
    address.port = port;
    // Resolving a host name can block the calling thread. A name that does not resolve gives
    // kNoPeer, as does a host with no free peer slot.
    if (enet_address_set_host(&address, host.c_str()) != 0) {
        return kNoPeer;
    }
    ENetPeer* peer = enet_host_connect(m_hosts.front(), &address, kChannelCount, 0);
    if (!peer) {
        return kNoPeer;
    }
    // The id is valid at once, but Sendable refuses it until Service has reported the Connect
    // event.
    return Adopt(peer);
}

void EnetTransport::Disconnect(PeerId id, std::uint32_t code) {
    const auto it = m_peers.find(id);
    if (it == m_peers.end() || it->second.closing) {
        return;
    }
    if (!it->second.connected) {
        // ENet drops a connecting peer without an event: report it here.
        m_batcher.Forget(id);
        enet_peer_reset(it->second.peer);
        TransportEvent ev;
        ev.type = TransportEvent::Type::Disconnect;
        ev.peer = id;
        ev.cause = DisconnectCause::Local;
        // Held for the next Service, so the caller learns of this end the same way as of any
        // other.
        m_pending.push_back(std::move(ev));
        m_peers.erase(it);
        return;
    }
    // enet_peer_disconnect_later waits only for packets ENet already holds, so the gathered
    // messages must be handed over first.
    SendQueued(id);
    // The entry stays until ENet's disconnect event arrives, and this flag makes Drain report that
    // event as Local.
    it->second.closing = true;
    // The top bit is reserved, which leaves 31 bits for the code: 5 travels as 0x80000005, and 0
    // as 0x80000000.
    enet_peer_disconnect_later(it->second.peer, (code & ~kDeliberate) | kDeliberate);
}

void EnetTransport::DisconnectNow(PeerId id, std::uint32_t code) {
    const auto it = m_peers.find(id);
    // Unknown, connecting and closing peers have nothing to cut short, so Disconnect deals with
    // them.
    if (it == m_peers.end() || !it->second.connected || it->second.closing) {
        Disconnect(id, code);
        return;
    }
    // What was gathered for it goes too: ENet's disconnect drops the peer's own queues.
    m_batcher.Forget(id);
    it->second.closing = true;
    // Unlike the reset of a connecting peer, this still ends in an ENet event, and Drain removes
    // the entry then.
    enet_peer_disconnect(it->second.peer, (code & ~kDeliberate) | kDeliberate);
}

namespace {

enet_uint32 PacketFlags(Delivery delivery) {
    switch (delivery) {
        case Delivery::Reliable:
            return ENET_PACKET_FLAG_RELIABLE;
        case Delivery::UnreliableSequenced:
            return 0;
        case Delivery::UnreliableFragment:
            return ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
        case Delivery::Unsequenced:
            // ENet splits a packet too large for one datagram into reliable fragments unless the
            // fragment flag is set, so unsequenced delivery needs both flags.
            return ENET_PACKET_FLAG_UNSEQUENCED | ENET_PACKET_FLAG_UNRELIABLE_FRAGMENT;
    }
    return 0;
}

}  // namespace

bool EnetTransport::Sendable(PeerId id) const {
    const auto it = m_peers.find(id);
    return it != m_peers.end() && it->second.connected && !it->second.closing;
}

bool EnetTransport::Send(PeerId id, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                         Delivery delivery) {
    // True means only that the message was gathered; it leaves with the next SendQueued, and ENet
    // may still refuse it then.
    if (channel >= kChannelCount || bytes.size() > kMaxPacketBytes || !Sendable(id)) {
        return false;
    }
    m_batcher.Queue(id, channel, delivery, bytes);
    return true;
}

std::size_t EnetTransport::SendToMany(std::span<const PeerId> peers, std::uint8_t channel,
                                      std::span<const std::uint8_t> bytes, Delivery delivery) {
    if (channel >= kChannelCount || bytes.size() > kMaxPacketBytes) {
        return 0;
    }
    std::size_t sent = 0;
    for (const PeerId id : peers) {
        // Peers that cannot be sent to are skipped rather than failing the call, so the result may
        // be less than the size of `peers`.
        if (Sendable(id)) {
            m_batcher.Queue(id, channel, delivery, bytes);
            ++sent;
        }
    }
    return sent;
}

void EnetTransport::Enqueue(PeerId id, std::uint8_t channel, Delivery delivery,
                            std::span<const std::uint8_t> bytes) {
    const auto it = m_peers.find(id);
    // Closing is not tested here, because Disconnect hands over a peer's last messages through
    // this path.
    if (it == m_peers.end() || !it->second.connected) {
        return;
    }
    ENetPacket* packet = enet_packet_create(bytes.data(), bytes.size(), PacketFlags(delivery));
    // enet_peer_send takes the packet over only when it succeeds; after a failure it is still ours
    // to destroy.
    if (packet && enet_peer_send(it->second.peer, channel, packet) != 0) {
        enet_packet_destroy(packet);
    }
}

void EnetTransport::SendQueued() {
    m_batcher.Drain([this](PeerId id, std::uint8_t channel, Delivery delivery,
                           std::span<const std::uint8_t> bytes) { Enqueue(id, channel, delivery, bytes); });
}

void EnetTransport::SendQueued(PeerId peer) {
    m_batcher.DrainPeer(
        peer, [this](PeerId id, std::uint8_t channel, Delivery delivery,
                     std::span<const std::uint8_t> bytes) { Enqueue(id, channel, delivery, bytes); });
}

bool EnetTransport::SendShared(PeerId id, std::uint8_t channel,
                               std::shared_ptr<const std::vector<std::uint8_t>> bytes, Delivery delivery) {
    const auto it = m_peers.find(id);
    if (!bytes || it == m_peers.end() || !it->second.connected || it->second.closing ||
        channel >= kChannelCount) {
        return false;
    }
    // What was gathered for the peer goes first, so the shared packet keeps its place in the order.
    SendQueued(id);
    // ENet never writes a packet's data; NO_ALLOCATE only tells it the buffer is not its own.
    ENetPacket* packet = enet_packet_create(const_cast<std::uint8_t*>(bytes->data()), bytes->size(),
                                            PacketFlags(delivery) | ENET_PACKET_FLAG_NO_ALLOCATE);
    if (!packet) {
        return false;
    }
    // This heap-held reference keeps the buffer alive until ENet is done with the packet, resends
    // included, and the callback then drops it. Moving empties `bytes`, so the packet has to be
    // created from it beforehand.
    packet->userData = new std::shared_ptr<const std::vector<std::uint8_t>>(std::move(bytes));
    packet->freeCallback = [](ENetPacket* done) {
        delete static_cast<std::shared_ptr<const std::vector<std::uint8_t>>*>(done->userData);
    };
    if (enet_peer_send(it->second.peer, channel, packet) != 0) {
        // Destroying the packet runs freeCallback, so the reference in userData is released on
        // this path too.
        enet_packet_destroy(packet);
        return false;
    }
    return true;
}

// Counts what ENet has still to send plus the reliable data sent but not yet acknowledged;
// messages waiting in m_batcher are not included.
std::size_t EnetTransport::QueuedBytes(PeerId id) const {
    const auto it = m_peers.find(id);
    if (it == m_peers.end()) {
        return 0;
    }
    ENetPeer* peer = it->second.peer;
    std::size_t total = 0;
    for (ENetList* list : {&peer->outgoingCommands, &peer->sentReliableCommands}) {
        for (ENetListIterator node = enet_list_begin(list); node != enet_list_end(list);
             node = enet_list_next(node)) {
            // The cast relies on the list node being the first member of ENetOutgoingCommand. Its
            // size is added for each command, so many small packets weigh more than their payload
            // alone.
            total += reinterpret_cast<const ENetOutgoingCommand*>(node)->fragmentLength +
                     sizeof(ENetOutgoingCommand);
        }
    }
    return total;
}

void EnetTransport::Flush() {
    // Has to precede the flush, or messages still in the batcher would stay behind.
    SendQueued();
    for (ENetHost* host : m_hosts) {
        enet_host_flush(host);
    }
}

TransportTraffic EnetTransport::traffic() const {
    TransportTraffic t;
    for (const ENetHost* host : m_hosts) {
        t.datagramsSent += host->totalSentPackets;
        // ENet counts only the UDP payload, so the header cost is added for each datagram: 10
        // datagrams with 1000 bytes in all count as 1000 + 10 * kIpUdpHeaderBytes.
        t.bytesSent += host->totalSentData + TransportTraffic::kIpUdpHeaderBytes * host->totalSentPackets;
        t.datagramsReceived += host->totalReceivedPackets;
        t.bytesReceived +=
            host->totalReceivedData + TransportTraffic::kIpUdpHeaderBytes * host->totalReceivedPackets;
    }
    return t;
}

void EnetTransport::Drain(std::vector<TransportEvent>& events) {
    std::vector<ENetPeer*> oversized;
    // Intercept runs inside enet_host_service and has no argument for the list, so it reaches it
    // through this thread's pointer.
    t_oversized = &oversized;
    for (ENetHost* host : m_hosts) {
        ENetEvent ev;
        std::size_t drained = 0;
        // The count is tested before the call, so at the cap no event is taken from ENet and then
        // lost.
        while (drained++ < kMaxEventsPerDrain && enet_host_service(host, &ev, 0) > 0) {
            TransportEvent out;
            PeerId id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(ev.peer->data));
            switch (ev.type) {
                case ENET_EVENT_TYPE_CONNECT:
                    // A peer that came in by itself has no id yet, while one started by Connect
                    // got its id from Adopt.
                    if (id == kNoPeer) {
                        id = Adopt(ev.peer);
                    }
                    m_peers[id].connected = true;
                    out.type = TransportEvent::Type::Connect;
                    out.peer = id;
                    events.push_back(std::move(out));
                    break;
                case ENET_EVENT_TYPE_RECEIVE:
                    if (id != kNoPeer) {
                        PacketBatcher::Unbatch(id, ev.channelID, {ev.packet->data, ev.packet->dataLength},
                                               events);
                    }
                    // The packet dies here, so the events added above must not point into its
                    // data.
                    enet_packet_destroy(ev.packet);
                    break;
                case ENET_EVENT_TYPE_DISCONNECT: {
                    const auto it = m_peers.find(id);
                    if (it == m_peers.end()) {
                        break;
                    }
                    out.type = TransportEvent::Type::Disconnect;
                    out.peer = id;
                    // A close asked for here is Local whatever the event carries, and a peer that
                    // never connected is a failed attempt. Only after those two does the data tell
                    // Remote from Timeout: 0x80000005 is Remote with code 5, and 0 is Timeout.
                    if (it->second.closing) {
                        out.cause = DisconnectCause::Local;
                    } else if (!it->second.connected) {
                        out.cause = DisconnectCause::ConnectFailed;
                    } else if (ev.data & kDeliberate) {
                        out.cause = DisconnectCause::Remote;
                        out.code = ev.data & ~kDeliberate;
                    } else {
                        out.cause = DisconnectCause::Timeout;
                    }
                    // ENet reuses this slot for a later connection; with the old id left in it,
                    // that connection would skip Adopt and have no ENet peer in its entry.
                    ev.peer->data = nullptr;
                    m_batcher.Forget(id);
                    m_peers.erase(it);
                    events.push_back(std::move(out));
                    break;
                }
                case ENET_EVENT_TYPE_NONE:
                    break;
            }
        }
    }
    // Cleared before `oversized` goes out of scope, since Intercept takes a non-null pointer as a
    // live list.
    t_oversized = nullptr;
    for (ENetPeer* peer : oversized) {
        const PeerId id = static_cast<PeerId>(reinterpret_cast<std::uintptr_t>(peer->data));
        const auto it = m_peers.find(id);
        // The peer may have disconnected after it was noted, which cleared its data, or may
        // already be closing.
        if (id == kNoPeer || it == m_peers.end() || it->second.closing) {
            continue;
        }
        TransportEvent out;
        out.type = TransportEvent::Type::Receive;
        out.peer = id;
        // The event carries no bytes, and what to do with the peer is left to the caller. The list
        // lasts for one Drain, so a peer that goes on sending such fragments is reported again by
        // later ones.
        out.oversized = true;
        events.push_back(std::move(out));
    }
}

void EnetTransport::Service(std::vector<TransportEvent>& events, std::uint32_t maxWaitMs) {
    SendQueued();
    // Taken before the pending events are added, so those too make Service return without waiting.
    const std::size_t before = events.size();
    for (auto& ev : m_pending) {
        events.push_back(std::move(ev));
    }
    m_pending.clear();
    Drain(events);
    if (events.size() != before || maxWaitMs == 0) {
        return;
    }
    // enet_host_service can wait on only one host, so poll watches all the sockets together. A
    // call may return with no events before maxWaitMs is over: with 1000 the wait still ends after
    // 50.
    std::vector<pollfd> fds;
    fds.reserve(m_hosts.size());
    for (ENetHost* host : m_hosts) {
        fds.push_back(pollfd{host->socket, POLLIN, 0});
    }
    // ENet's own timers (resends, pings) need a service at least this often.
    ::poll(fds.data(), fds.size(), static_cast<int>(std::min<std::uint32_t>(maxWaitMs, 50)));
    // Runs even when poll timed out, because this is also what drives ENet's timers.
    Drain(events);
}

std::uint32_t EnetTransport::RoundTripMs(PeerId id) const {
    const auto it = m_peers.find(id);
    // ENet's smoothed estimate; until something has been acknowledged it is ENet's starting value,
    // not a measurement.
    return it == m_peers.end() ? 0 : it->second.peer->roundTripTime;
}

std::string EnetTransport::PeerAddress(PeerId id) const {
    const auto it = m_peers.find(id);
    if (it == m_peers.end()) {
        return "?";
    }
    char ip[64] = {};
    enet_address_get_host_ip(&it->second.peer->address, ip, sizeof ip);
    return fmt::format("{}:{}", ip, it->second.peer->address.port);
}

}  // namespace sky::wire
