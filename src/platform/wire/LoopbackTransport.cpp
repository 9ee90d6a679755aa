/*
 * Simulates a packet network in memory: hosts connect, exchange packets and lose contact on a
 * clock that moves only when Advance is called. The transports share one State, whose mutex each
 * method that touches it locks first. Send gathers messages in the host's outbox. Flush, or a
 * Service call by any host, turns them into packets with a due time in the receiver's inbox, and
 * the receiver's Service hands over those that are due. Loss and jitter come from a seeded
 * generator, so the same calls in the same order with the same seed give the same draws.
 */
#include "platform/wire/LoopbackTransport.h"

#include <algorithm>
#include <array>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "platform/wire/PacketBatcher.h"

namespace sky::wire {

namespace {

// Only Data carries a payload. The other kinds travel through the same inbox, so that connects,
// farewells and time-outs take their turn by due time among the data.
enum class PacketKind : std::uint8_t { Connect, Data, Disconnect, ConnectFailed, Timeout };

struct Packet {
    PacketKind kind = PacketKind::Data;
    // An id and not a pointer, because the link may be released while the packet is in flight;
    // Service looks it up and discards the packet when it is gone.
    std::uint32_t link = 0;
    int direction = 0;  // 0: connecting side to listening side, 1: back
    std::uint8_t channel = 0;
    bool reliable = true;
    bool unsequenced = false;         // delivered whenever it arrives, held behind nothing
    std::uint32_t reliableSeq = 0;    // reliable: its number; unreliable: the last reliable sent before it
    std::uint32_t unreliableSeq = 0;  // unreliable: its number since that reliable
    std::vector<std::uint8_t> data;
    // Set by Disconnect for the farewell; the other kinds leave it at 0.
    std::uint32_t code = 0;
};

// One direction of one channel of one link.
struct ChannelHalf {
    // The two sent counters advance in Transmit on the sending side, the two below in Service on
    // the receiving side. One structure can hold both because the two hosts share memory.
    std::uint32_t reliableSent = 0;
    std::uint32_t unreliableSent = 0;
    std::uint32_t reliableDelivered = 0;
    // Highest unreliable number delivered since the last reliable packet. It goes back to 0 with
    // each reliable delivery, matching the sender, which restarts its count after each reliable
    // packet.
    std::uint32_t lastUnreliable = 0;
};

struct Link {
    std::array<std::uint32_t, 2> endpoint{};  // [connecting, listening]
    // Each host numbers its peers itself, so the two ids of one link usually differ: a client's
    // third connection can be peer 3 to the client and peer 1 to a fresh listener.
    std::array<PeerId, 2> peer{};
    std::uint32_t id = 0;
    std::array<std::array<ChannelHalf, kChannelCount>, 2> channels{};           // by sending direction
    // The latest arrival time handed to a reliable packet, per channel. Later reliable and
    // sequenced packets and the farewell are never due before it, which is what keeps the order.
    std::array<std::array<std::uint64_t, kChannelCount>, 2> lastReliableDue{};  // by sending direction
    bool closed = false;                                                        // nothing new is sent
    bool cut = false;  // what is in flight is lost too
};

using InboxKey = std::pair<std::uint64_t, std::uint64_t>;  // due time, send order

// One host. The key in the endpoints map is its identity; the port only serves to find it from
// Connect.
struct Endpoint {
    // Stays 0 for hosts made by MakeClient, which is why Connect refuses to match port 0.
    std::uint16_t port = 0;
    std::size_t maxPeers = 0;
    PeerId nextPeer = 1;
    // Peer id to link id. A side holds a link as long as its entry is here, and Release deletes
    // the link when neither side has one.
    std::map<PeerId, std::uint32_t> links;
    // Sorted by due time, then by send order, so the first entry is the next to deliver and
    // packets due in the same millisecond arrive as they were sent.
    std::multimap<InboxKey, Packet> inbox;
    // Events this host caused itself by Disconnect; they skip the clock and come out at its next
    // Service, ahead of the inbox.
    std::deque<TransportEvent> local;
    // This host's own link conditions, for both directions of its links; none: the network's.
    std::optional<LoopbackOptions> conditions;
    PacketBatcher outbox;                      // what leaves at the host's next flush
    std::map<PeerId, std::uint32_t> acksOwed;  // reliable packets received, by peer, not yet acknowledged
    TransportTraffic traffic;
};

// The bytes ENet would put on the wire for what one flush sends one peer (see docs/protocol.md, "Bytes
// on the wire"): commands packed into datagrams of at most the MTU, each datagram with its ENet header
// and the IPv4 and UDP headers.
class DatagramModel {
public:
    static constexpr std::size_t kMtu = 1400;
    static constexpr std::size_t kProtocolHeader = 4;  // peer id and sent time
    static constexpr std::size_t kAcknowledge = 8;
    static constexpr std::size_t kSendReliable = 6;
    static constexpr std::size_t kSendUnreliable = 8;  // sequenced and unsequenced alike
    static constexpr std::size_t kSendFragment = 24;
    // The largest payload that fits one datagram as a fragment: 1400 - 4 - 24 = 1372 bytes. A
    // whole packet of that size fits too, since its command header is smaller than a fragment's.
    static constexpr std::size_t kFragmentAbove = kMtu - kProtocolHeader - kSendFragment;

    // Adds a command to the open datagram, or starts a new one when it would pass the MTU.
    // Acknowledgements of 8 bytes fit 174 times after the 4 byte header (4 + 1392 = 1396); the
    // 175th opens a second datagram.
    void Command(std::size_t bytes) {
        if (m_open == 0 || m_open + bytes > kMtu) {
            ++m_datagrams;
            m_bytes += TransportTraffic::kIpUdpHeaderBytes + kProtocolHeader;
            m_open = kProtocolHeader;
        }
        m_open += bytes;
        m_bytes += bytes;
    }
    void Packet(std::size_t payload, bool reliable) {
        if (payload > kFragmentAbove) {
            // A payload of 3000 bytes becomes fragments of 1372, 1372 and 256 bytes. The first two
            // fill a datagram to exactly 1400 bytes each, so the three commands need three
            // datagrams when nothing was open before.
            for (std::size_t at = 0; at < payload; at += kFragmentAbove) {
                Command(kSendFragment + std::min(kFragmentAbove, payload - at));
            }
            return;
        }
        Command((reliable ? kSendReliable : kSendUnreliable) + payload);
    }
    std::uint64_t datagrams() const { return m_datagrams; }
    std::uint64_t bytes() const { return m_bytes; }

private:
    // Bytes in the datagram being filled, without the IP and UDP headers, which do not count
    // against the MTU here; 0 only before the first command.
    std::size_t m_open = 0;
    std::uint64_t m_datagrams = 0;
    std::uint64_t m_bytes = 0;
};

}  // namespace

// Owned jointly by the network and its transports, so a transport still works after the network
// object is gone. The methods below take no lock: the caller must hold the mutex, which is not
// recursive.
struct LoopbackNetwork::State {
    std::mutex mutex;
    LoopbackOptions options;
    std::mt19937 random;
    std::uint64_t now = 0;
    // Grows with each packet put in an inbox and breaks ties between equal due times.
    std::uint64_t order = 0;
    std::uint32_t nextEndpoint = 1;
    std::uint32_t nextLink = 1;
    std::uint16_t nextPort = 40000;
    std::map<std::uint32_t, Endpoint> endpoints;
    std::map<std::uint32_t, Link> links;
    std::uint64_t sent = 0;
    std::uint64_t dropped = 0;

    explicit State(const LoopbackOptions& o) : options(o), random(o.seed) {}

    // Puts a packet in flight towards the link's `direction` receiver.
    void Post(Link& link, Packet packet, std::uint64_t due) {
        // The receiver sits at the opposite index of the sending direction. If that host has been
        // destroyed, the packet vanishes without being counted as dropped.
        const auto it = endpoints.find(link.endpoint[1 - packet.direction]);
        if (it == endpoints.end()) {
            return;
        }
        it->second.inbox.emplace(InboxKey{due, order++}, std::move(packet));
    }

    // The conditions of a link: those of a host that has its own (the connecting side first), else the
    // network's.
    const LoopbackOptions& ConditionsOf(const Link& link) const {
        // The first host with conditions supplies all of them; they are not merged with the other
        // side's or the network's.
        for (const std::uint32_t id : link.endpoint) {
            const auto it = endpoints.find(id);
            if (it != endpoints.end() && it->second.conditions) {
                return *it->second.conditions;
            }
        }
        return options;
    }

    // Reliable packets are never lost or jittered, and never overtake each other even when the
    // delay shrinks. Sent at 0 with a delay of 100, one is due at 100; if the delay then falls to
    // 10, one sent at 20 is also due at 100, not at 30, and send order puts it second.
    std::uint64_t ReliableDue(Link& link, int direction, std::uint8_t channel) {
        const std::uint64_t due =
            std::max(now + ConditionsOf(link).delayMs, link.lastReliableDue[direction][channel]);
        link.lastReliableDue[direction][channel] = due;
        return due;
    }

    // After everything reliable in flight in that direction, on every channel.
    std::uint64_t FarewellDue(Link& link, int direction) {
        std::uint64_t due = now + options.delayMs;
        for (const auto d : link.lastReliableDue[direction]) {
            due = std::max(due, d);
        }
        return due;
    }

    // Nobody sends this packet: it is placed in the inbox of the side that is to notice the
    // silence, timeoutMs from now.
    void ScheduleTimeout(std::uint32_t linkId, int side) {
        Link& link = links.at(linkId);
        Packet p;
        p.kind = PacketKind::Timeout;
        p.link = linkId;
        p.direction = 1 - side;  // delivered to `side`
        Post(link, std::move(p), now + options.timeoutMs);
    }

    // Forgets a link once neither side holds it; packets still in flight for it are then dropped.
    void Release(std::uint32_t linkId) {
        const auto it = links.find(linkId);
        if (it == links.end()) {
            return;
        }
        for (int side = 0; side < 2; ++side) {
            const Endpoint* e = Find(it->second.endpoint[side]);
            if (e) {
                const auto held = e->links.find(it->second.peer[side]);
                // The link id is compared as well as the peer, so an entry counts as a hold only
                // if it stands for this very link.
                if (held != e->links.end() && held->second == linkId) {
                    return;
                }
            }
        }
        links.erase(it);
    }

    // Puts one packet of `endpoint`'s on its way to `peer`; false when the link is gone.
    bool Transmit(std::uint32_t endpoint, PeerId peer, std::uint8_t channel,
                  std::span<const std::uint8_t> bytes, Delivery delivery) {
        const Endpoint& self = endpoints.at(endpoint);
        const auto found = self.links.find(peer);
        if (found == self.links.end()) {
            return false;
        }
        Link& link = links.at(found->second);
        // The peer id is compared too because a host can connect to its own port; both endpoint
        // entries are then equal and only the peer tells the sides apart.
        const int side = link.endpoint[0] == endpoint && link.peer[0] == peer ? 0 : 1;
        ++sent;
        // A closed link still takes the packet and reports success, as the sender may not have
        // heard of the closing yet; the packet counts as both sent and dropped.
        if (link.closed) {
            ++dropped;
            return true;
        }
        ChannelHalf& half = link.channels[side][channel];
        Packet p;
        p.kind = PacketKind::Data;
        p.link = found->second;
        p.direction = side;
        p.channel = channel;
        p.data.assign(bytes.begin(), bytes.end());
        if (delivery == Delivery::Reliable) {
            p.reliable = true;
            p.reliableSeq = ++half.reliableSent;
            // Unreliable numbers restart after each reliable packet, so a sequenced packet is
            // placed by the pair of reliable number and number since then: after reliable 5 come
            // (5,1), (5,2), and after reliable 6 comes (6,1).
            half.unreliableSent = 0;
            Post(link, std::move(p), ReliableDue(link, side, channel));
            return true;
        }
        p.reliable = false;
        p.unsequenced = delivery == Delivery::Unsequenced;
        p.reliableSeq = half.reliableSent;
        p.unreliableSeq = p.unsequenced ? 0 : ++half.unreliableSent;
        const LoopbackOptions& conditions = ConditionsOf(link);
        // The packet has already taken its sequence number, so a loss leaves a gap; the receiver
        // accepts it, since it only asks for a larger number than the last. With no loss
        // configured, no random number is drawn.
        if (conditions.loss > 0.0 &&
            std::uniform_real_distribution<double>(0.0, 1.0)(random) < conditions.loss) {
            ++dropped;
            return true;
        }
        std::uint64_t due = now + conditions.delayMs;
        // Jitter is added to the delay, both ends included: delay 50 and jitter 20 give 50 to 70
        // ms. This is how one unreliable packet can overtake another.
        if (conditions.jitterMs > 0) {
            due += std::uniform_int_distribution<std::uint32_t>(0, conditions.jitterMs)(random);
        }
        // A sequenced packet never arrives before the reliable packet it follows.
        if (!p.unsequenced) {
            due = std::max(due, link.lastReliableDue[side][channel]);
        }
        Post(link, std::move(p), due);
        return true;
    }

    // Sends what an endpoint gathered, counting the datagrams as ENet would make them for each peer,
    // with the acknowledgements it owes that peer.
    void SendQueued(std::uint32_t endpoint) {
        Endpoint* self = Find(endpoint);
        if (!self || (self->outbox.empty() && self->acksOwed.empty())) {
            return;
        }
        std::map<PeerId, DatagramModel> datagrams;
        // Acknowledgements go into the model before the data, so that they share datagrams with
        // whatever follows for the same peer.
        for (const auto& [peer, acks] : self->acksOwed) {
            for (std::uint32_t i = 0; i < acks; ++i) {
                datagrams[peer].Command(DatagramModel::kAcknowledge);
            }
        }
        self->acksOwed.clear();
        self->outbox.Drain(
            [&](PeerId peer, std::uint8_t channel, Delivery delivery, std::span<const std::uint8_t> bytes) {
                // A packet whose link this host no longer holds adds nothing to the traffic; one
                // lost on the way does, because it left the host.
                if (Transmit(endpoint, peer, channel, bytes, delivery)) {
                    datagrams[peer].Packet(bytes.size(), delivery == Delivery::Reliable);
                }
            });
        for (const auto& [peer, model] : datagrams) {
            // Both hosts' counters rise here, at sending time, and not when Service delivers.
            self->traffic.datagramsSent += model.datagrams();
            self->traffic.bytesSent += model.bytes();
            auto [link, side] = LinkOf(endpoint, peer);
            Endpoint* other = link ? Find(link->endpoint[1 - side]) : nullptr;
            if (other && !link->cut) {
                other->traffic.datagramsReceived += model.datagrams();
                other->traffic.bytesReceived += model.bytes();
            }
        }
    }

    void SendAllQueued() {
        for (auto& [id, e] : endpoints) {
            SendQueued(id);
        }
    }

    Endpoint* Find(std::uint32_t endpoint) {
        const auto it = endpoints.find(endpoint);
        return it == endpoints.end() ? nullptr : &it->second;
    }

    // The link and this side's index for an endpoint's peer.
    std::pair<Link*, int> LinkOf(std::uint32_t endpoint, PeerId peer) {
        // An unknown host or peer gives a null link. The index is then 0 as well, so callers must
        // test the pointer before using the side.
        Endpoint* e = Find(endpoint);
        if (!e) {
            return {nullptr, 0};
        }
        const auto it = e->links.find(peer);
        if (it == e->links.end()) {
            return {nullptr, 0};
        }
        Link& link = links.at(it->second);
        return {&link, link.endpoint[0] == endpoint && link.peer[0] == peer ? 0 : 1};
    }
};

LoopbackNetwork::LoopbackNetwork(LoopbackOptions options) : m_state(std::make_shared<State>(options)) {}

LoopbackNetwork::~LoopbackNetwork() = default;

// Opens a host that others can reach by port. A port already in use throws before anything is
// added to the state.
std::unique_ptr<LoopbackTransport> LoopbackNetwork::Listen(std::uint16_t port, std::size_t maxPeers) {
    std::lock_guard lock(m_state->mutex);
    auto taken = [&](std::uint16_t p) {
        return std::any_of(m_state->endpoints.begin(), m_state->endpoints.end(),
                           [p](const auto& e) { return e.second.port == p; });
    };
    if (port == 0) {
        // Tries 40000, 40001 and so on until one is free. The 16 bit counter wraps to 0 after
        // 65535, and 0 is passed over because it marks a host without a port.
        do {
            port = m_state->nextPort++;
        } while (taken(port) || port == 0);
    } else if (taken(port)) {
        throw std::runtime_error(fmt::format("loopback port {} is taken", port));
    }
    const std::uint32_t id = m_state->nextEndpoint++;
    Endpoint& e = m_state->endpoints[id];
    e.port = port;
    e.maxPeers = maxPeers;
    // The lock is still held here, so the transport's constructor must not lock the mutex.
    return std::make_unique<LoopbackTransport>(m_state, id);
}

std::unique_ptr<LoopbackTransport> LoopbackNetwork::Client() {
    return MakeClient(std::nullopt);
}

std::unique_ptr<LoopbackTransport> LoopbackNetwork::Client(const LoopbackOptions& conditions) {
    return MakeClient(conditions);
}

std::unique_ptr<LoopbackTransport> LoopbackNetwork::MakeClient(
    const std::optional<LoopbackOptions>& conditions) {
    std::lock_guard lock(m_state->mutex);
    const std::uint32_t id = m_state->nextEndpoint++;
    Endpoint& e = m_state->endpoints[id];
    e.maxPeers = 4095;
    // A client with its own conditions keeps their loss, jitter and data delay when SetOptions
    // changes the network's; one without follows the change.
    e.conditions = conditions;
    return std::make_unique<LoopbackTransport>(m_state, id);
}

// Only moves the clock. What has become due is delivered when the receiving host next calls
// Service.
void LoopbackNetwork::Advance(std::uint32_t ms) {
    std::lock_guard lock(m_state->mutex);
    m_state->now += ms;
}

std::uint64_t LoopbackNetwork::nowMs() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->now;
}

// Applies to packets sent from now on; those in flight keep their due time. The generator is
// reseeded only when the seed changes, so altering the loss in the middle of a run does not
// restart the random sequence.
void LoopbackNetwork::SetOptions(const LoopbackOptions& options) {
    std::lock_guard lock(m_state->mutex);
    const auto seed = m_state->options.seed;
    m_state->options = options;
    if (options.seed != seed) {
        m_state->random.seed(options.seed);
    }
}

std::uint64_t LoopbackNetwork::packetsSent() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->sent;
}

std::uint64_t LoopbackNetwork::packetsDropped() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->dropped;
}

// Includes closed links and failed attempts until both sides have let go of them.
std::size_t LoopbackNetwork::linkCount() const {
    std::lock_guard lock(m_state->mutex);
    return m_state->links.size();
}

LoopbackTransport::LoopbackTransport(std::shared_ptr<LoopbackNetwork::State> state, std::uint32_t endpoint)
    : m_state(std::move(state)), m_endpoint(endpoint) {}

LoopbackTransport::~LoopbackTransport() {
    std::lock_guard lock(m_state->mutex);
    Endpoint* self = m_state->Find(m_endpoint);
    if (!self) {
        return;
    }
    // The host vanishes without a word: its peers time out.
    for (const auto& [peer, linkId] : self->links) {
        Link& link = m_state->links.at(linkId);
        const int side = link.endpoint[0] == m_endpoint && link.peer[0] == peer ? 0 : 1;
        // A closed link needs no new time-out: a farewell, a failed attempt or an earlier Sever
        // has already put the news in an inbox.
        if (!link.closed) {
            m_state->ScheduleTimeout(linkId, 1 - side);
        }
        link.closed = link.cut = true;
    }
    // The ids are copied because erasing the endpoint destroys the map they come from. The
    // endpoint has to go first, or Release would still find this side holding each link.
    std::vector<std::uint32_t> held;
    for (const auto& [peer, linkId] : self->links) {
        held.push_back(linkId);
    }
    m_state->endpoints.erase(m_endpoint);
    for (const std::uint32_t linkId : held) {
        m_state->Release(linkId);
    }
}

std::uint16_t LoopbackTransport::port() const {
    std::lock_guard lock(m_state->mutex);
    const Endpoint* e = m_state->Find(m_endpoint);
    return e ? e->port : 0;
}

// Returns a peer id at once; the outcome arrives through Service, as a Connect event or a
// Disconnect with cause ConnectFailed. The id takes one of the host's places meanwhile. At time 0
// with a network delay of 50, the listener sees its Connect at 50 and the caller at 100.
PeerId LoopbackTransport::Connect(const std::string& host, std::uint16_t port) {
    std::lock_guard lock(m_state->mutex);
    auto& st = *m_state;
    Endpoint& self = st.endpoints.at(m_endpoint);
    if (self.links.size() >= self.maxPeers) {
        return kNoPeer;
    }
    const std::uint32_t linkId = st.nextLink++;
    Link& link = st.links[linkId];
    link.id = linkId;
    link.endpoint[0] = m_endpoint;
    link.peer[0] = self.nextPeer++;
    self.links[link.peer[0]] = linkId;

    std::uint32_t target = 0;
    const bool local = host.empty() || host == "127.0.0.1" || host == "localhost" || host == "loopback";
    for (const auto& [id, e] : st.endpoints) {
        if (local && e.port == port && port != 0) {
            target = id;
        }
    }
    Endpoint* other = target ? st.Find(target) : nullptr;
    if (!other || other->links.size() >= other->maxPeers) {
        // Nothing answers: the attempt fails after the time-out.
        link.endpoint[1] = m_endpoint;
        // Both ends are now this host, and closed makes Transmit drop whatever is sent while the
        // attempt lasts.
        link.closed = link.cut = true;
        Packet p;
        p.kind = PacketKind::ConnectFailed;
        p.link = linkId;
        // Direction 1 makes Service work out side 0, the connecting side, whose peer id the caller
        // holds.
        p.direction = 1;
        self.inbox.emplace(InboxKey{st.now + st.options.timeoutMs, st.order++}, std::move(p));
        return link.peer[0];
    }
    link.endpoint[1] = target;
    // The listening side holds the link from here on, before its Connect event is delivered, so
    // pending connections count towards its maxPeers.
    link.peer[1] = other->nextPeer++;
    other->links[link.peer[1]] = linkId;

    Packet hello;
    hello.kind = PacketKind::Connect;
    hello.link = linkId;
    hello.direction = 0;
    st.Post(link, hello, st.FarewellDue(link, 0));
    Packet answer;
    answer.kind = PacketKind::Connect;
    answer.link = linkId;
    answer.direction = 1;
    const std::uint64_t due = st.now + 2ull * st.options.delayMs;
    // Raises every channel to the answer's arrival time, so that reliable and sequenced packets
    // from the listening side cannot reach the caller before its Connect event.
    for (auto& d : link.lastReliableDue[1]) {
        d = std::max(d, due);
    }
    st.Post(link, answer, due);
    return link.peer[0];
}

// Sends what is queued for the peer, then a farewell that arrives behind the reliable packets.
// This side forgets the peer immediately and gets its own event at the next Service. An unknown
// peer, or a second call, does nothing.
void LoopbackTransport::Disconnect(PeerId peer, std::uint32_t code) {
    std::lock_guard lock(m_state->mutex);
    auto& st = *m_state;
    auto [link, side] = st.LinkOf(m_endpoint, peer);
    if (!link) {
        return;
    }
    Endpoint& self = st.endpoints.at(m_endpoint);
    // Must come before the entry in links is erased, since Transmit finds the link through it.
    self.outbox.DrainPeer(
        peer, [&](PeerId to, std::uint8_t channel, Delivery delivery, std::span<const std::uint8_t> bytes) {
            st.Transmit(m_endpoint, to, channel, bytes, delivery);
        });
    self.acksOwed.erase(peer);
    self.links.erase(peer);
    const std::uint32_t linkId = link->id;
    TransportEvent ev;
    ev.type = TransportEvent::Type::Disconnect;
    ev.peer = peer;
    ev.cause = DisconnectCause::Local;
    ev.code = code;
    self.local.push_back(std::move(ev));
    // The other side left first, the link was severed or the attempt had failed. No farewell is
    // due, and once the link is released, news still in flight for it is discarded, so the caller
    // sees only the Local event.
    if (link->closed) {
        st.Release(linkId);
        return;
    }
    Packet p;
    p.kind = PacketKind::Disconnect;
    p.link = link->id;
    p.direction = side;
    p.code = code;
    link->closed = true;  // nothing more is sent after the farewell
    st.Post(*link, std::move(p), st.FarewellDue(*link, side));
}

std::size_t LoopbackTransport::QueuedBytes(PeerId peer) const {
    std::lock_guard lock(m_state->mutex);
    auto& st = *m_state;
    auto [link, side] = st.LinkOf(m_endpoint, peer);
    if (!link) {
        return 0;
    }
    const auto receiver = st.endpoints.find(link->endpoint[1 - side]);
    if (receiver == st.endpoints.end()) {
        return 0;
    }
    std::size_t total = 0;
    // Sums the payloads in flight from this side by walking the receiver's whole inbox, so the
    // cost grows with all the traffic that host is waiting for.
    for (const auto& [key, packet] : receiver->second.inbox) {
        if (packet.link == link->id && packet.direction == side) {
            total += packet.data.size();
        }
    }
    return total;
}

// True means the message was gathered, not that it will arrive. It leaves at this host's Flush or
// at the next Service of any host on the network.
bool LoopbackTransport::Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                             Delivery delivery) {
    std::lock_guard lock(m_state->mutex);
    auto& st = *m_state;
    if (channel >= kChannelCount) {
        return false;
    }
    Endpoint& self = st.endpoints.at(m_endpoint);
    if (self.links.find(peer) == self.links.end()) {
        return false;
    }
    self.outbox.Queue(peer, channel, delivery, bytes);
    return true;
}

void LoopbackTransport::Flush() {
    std::lock_guard lock(m_state->mutex);
    m_state->SendQueued(m_endpoint);
}

TransportTraffic LoopbackTransport::traffic() const {
    std::lock_guard lock(m_state->mutex);
    const Endpoint* e = m_state->Find(m_endpoint);
    return e ? e->traffic : TransportTraffic{};
}

// Never waits, whatever the second argument says, because time stands still until Advance is
// called.
void LoopbackTransport::Service(std::vector<TransportEvent>& events, std::uint32_t) {
    std::lock_guard lock(m_state->mutex);
    auto& st = *m_state;
    // Packets leave when their host flushes; every host's leave here too, so that with no delay a packet
    // is ready at the receiver's next Service as on an ENet host that serviced in between.
    st.SendAllQueued();
    Endpoint& self = st.endpoints.at(m_endpoint);
    while (!self.local.empty()) {
        events.push_back(std::move(self.local.front()));
        self.local.pop_front();
    }
    while (!self.inbox.empty() && self.inbox.begin()->first.first <= st.now) {
        Packet p = std::move(self.inbox.begin()->second);
        // Taken out before it is handled, so each way through the loop, the early continues
        // included, moves on to the next packet.
        self.inbox.erase(self.inbox.begin());
        const auto linkIt = st.links.find(p.link);
        if (linkIt == st.links.end()) {
            continue;
        }
        Link& link = linkIt->second;
        const int side = 1 - p.direction;  // this endpoint's side of the link
        const PeerId peer = link.peer[side];
        // False once this side has disconnected: the link may live on until the farewell arrives,
        // but packets for this side are discarded, and only data counts as dropped.
        const bool known = self.links.count(peer) != 0 && self.links.at(peer) == p.link;
        if (!known) {
            if (p.kind == PacketKind::Data) {
                ++st.dropped;
            }
            continue;
        }
        TransportEvent ev;
        ev.peer = peer;
        switch (p.kind) {
            case PacketKind::Connect:
                ev.type = TransportEvent::Type::Connect;
                break;
            case PacketKind::ConnectFailed:
            case PacketKind::Timeout:
            case PacketKind::Disconnect:
                ev.type = TransportEvent::Type::Disconnect;
                ev.cause = p.kind == PacketKind::Disconnect
                               ? DisconnectCause::Remote
                               : (p.kind == PacketKind::Timeout ? DisconnectCause::Timeout
                                                                : DisconnectCause::ConnectFailed);
                ev.code = p.code;
                // The entry has to go before Release, which otherwise sees the link as held. After
                // Release the link may no longer exist, so nothing below may use the reference.
                self.links.erase(peer);
                st.Release(p.link);
                break;
            case PacketKind::Data: {
                if (link.cut) {
                    ++st.dropped;
                    continue;
                }
                ChannelHalf& half = link.channels[p.direction][p.channel];
                if (p.reliable) {
                    // Counted per packet and not per message; the next SendQueued of this host
                    // pays them off.
                    ++self.acksOwed[peer];
                    half.reliableDelivered = p.reliableSeq;
                    half.lastUnreliable = 0;
                } else if (p.unsequenced) {
                    // no ordering to keep
                } else if (p.reliableSeq != half.reliableDelivered ||
                           p.unreliableSeq <= half.lastUnreliable) {
                    ++st.dropped;  // stale: a later packet of the channel was delivered first
                    continue;
                } else {
                    half.lastUnreliable = p.unreliableSeq;
                }
                // One packet may hold several messages, so the events are appended here and the
                // loop continues past the single push_back below.
                PacketBatcher::Unbatch(peer, p.channel, p.data, events);
                continue;
            }
        }
        events.push_back(std::move(ev));
    }
}

std::uint32_t LoopbackTransport::RoundTripMs(PeerId peer) const {
    std::lock_guard lock(m_state->mutex);
    auto [link, side] = m_state->LinkOf(m_endpoint, peer);
    return link ? 2 * m_state->options.delayMs : 0;
}

std::string LoopbackTransport::PeerAddress(PeerId peer) const {
    std::lock_guard lock(m_state->mutex);
    auto [link, side] = m_state->LinkOf(m_endpoint, peer);
    if (!link) {
        return "loopback:?";
    }
    const Endpoint* other = m_state->Find(link->endpoint[1 - side]);
    // The port is 0 for a client or a host that is gone; the number after # is the id the other
    // side uses for this link. A fresh listener's first client sees it as loopback:40000#1 if it
    // listens on 40000.
    return fmt::format("loopback:{}#{}", other ? other->port : 0, link->peer[1 - side]);
}

// Breaks the link without a farewell. Both sides keep their peer until their time-out arrives;
// until then sends are accepted and dropped, and data already in flight is discarded on arrival.
void LoopbackTransport::Sever(PeerId peer) {
    std::lock_guard lock(m_state->mutex);
    auto& st = *m_state;
    auto [link, side] = st.LinkOf(m_endpoint, peer);
    // Testing cut keeps a second call, from either side, from scheduling another pair of
    // time-outs.
    if (!link || link->cut) {
        return;
    }
    link->closed = link->cut = true;
    st.ScheduleTimeout(link->id, side);
    st.ScheduleTimeout(link->id, 1 - side);
}

}  // namespace sky::wire
