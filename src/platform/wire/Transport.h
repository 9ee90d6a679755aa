#pragma once

// The packet transport under the room protocol: hosts, peers, channels and delivery modes with ENet's
// rules. EnetTransport is the real one over UDP; LoopbackTransport runs in-process for tests.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace sky::wire {

using PeerId = std::uint32_t;
inline constexpr PeerId kNoPeer = 0;

// Calls, events and state changes travel reliably on the room channel; stream updates on a channel of
// their own, so a late or lost reliable packet never holds them back (the room's per-view numbers
// keep their order with the calls, see Stream).
inline constexpr std::uint8_t kRoomChannel = 0;
inline constexpr std::uint8_t kStreamChannel = 1;
inline constexpr std::uint8_t kChannelCount = 2;

enum class Delivery : std::uint8_t {
    Reliable,             // resent until acknowledged; ordered within the channel
    UnreliableSequenced,  // may be lost; never delivered after a newer packet of the channel
    UnreliableFragment,   // as UnreliableSequenced, and split without becoming reliable above the MTU
    Unsequenced,  // may be lost, duplicated never, delivered in any order; split unreliably above the MTU
};

// Why a peer went away, as either side learns it.
enum class DisconnectCause : std::uint8_t {
    None,
    Local,          // this side called Disconnect
    Remote,         // the other side disconnected (with its code in TransportEvent::code)
    Timeout,        // the peer stopped answering
    ConnectFailed,  // an outgoing connection was never established
};

const char* DisconnectCauseName(DisconnectCause cause);

// What a host put on the wire and took off it: datagrams, and their bytes with every header counted
// (IPv4 20 and UDP 8 bytes a datagram, then the transport's own headers and commands).
struct TransportTraffic {
    static constexpr std::uint64_t kIpUdpHeaderBytes = 28;
    std::uint64_t datagramsSent = 0;
    std::uint64_t bytesSent = 0;
    std::uint64_t datagramsReceived = 0;
    std::uint64_t bytesReceived = 0;
};

struct TransportEvent {
    enum class Type : std::uint8_t { Connect, Receive, Disconnect };
    Type type = Type::Receive;
    PeerId peer = kNoPeer;
    std::uint8_t channel = 0;
    std::vector<std::uint8_t> data;  // Receive
    // Receive: the peer sent a packet over the transport's size bound, which the transport refused
    // unread (data is empty). Its channel is stuck behind it: the receiver should disconnect the peer.
    bool oversized = false;
    DisconnectCause cause = DisconnectCause::None;  // Disconnect
    std::uint32_t code = 0;                         // Disconnect: the remote side's code
};

class Transport {
public:
    virtual ~Transport() = default;

    // The bound port of a listening host (the chosen one when created on port 0); 0 for a client host.
    virtual std::uint16_t port() const = 0;

    // Starts connecting; the Connect (or a Disconnect with ConnectFailed) event follows from Service.
    // Returns kNoPeer when no peer slot is free.
    virtual PeerId Connect(const std::string& host, std::uint16_t port) = 0;
    // Sends what is queued for the peer, then disconnects it with `code`; a Disconnect event with
    // cause Local follows.
    virtual void Disconnect(PeerId peer, std::uint32_t code = 0) = 0;
    // Disconnects the peer at once with `code`, dropping what is queued for it and whatever it still
    // sends: for a peer that floods. A Disconnect event with cause Local follows.
    virtual void DisconnectNow(PeerId peer, std::uint32_t code) { Disconnect(peer, code); }
    // Queues a message; false for an unknown peer or a message the transport cannot take. What a peer is
    // owed on one channel in one delivery mode leaves, at the next Flush or Service, in as few packets
    // as fit (see PacketBatcher); the receiver gets the messages one by one, in order.
    virtual bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
                      Delivery delivery) = 0;
    // Queues one packet for several peers; a transport may share one buffer among them. Returns how
    // many peers took it.
    virtual std::size_t SendToMany(std::span<const PeerId> peers, std::uint8_t channel,
                                   std::span<const std::uint8_t> bytes, Delivery delivery) {
        std::size_t sent = 0;
        for (const PeerId peer : peers) {
            sent += Send(peer, channel, bytes, delivery) ? 1 : 0;
        }
        return sent;
    }
    // Queues a packet whose bytes the caller shares with the transport rather than copies: one buffer
    // sent to many peers over time (a room's cache to each joiner) stays one buffer. The transport
    // holds `bytes` until the packet is gone.
    virtual bool SendShared(PeerId peer, std::uint8_t channel,
                            std::shared_ptr<const std::vector<std::uint8_t>> bytes, Delivery delivery) {
        return Send(peer, channel, *bytes, delivery);
    }
    // What the transport holds for the peer and has not had acknowledged: queued and unacknowledged
    // packets with their bookkeeping, in bytes (0 for an unknown peer). Costs a walk of the peer's
    // queue: a caller asks when its own count says the queue may be long. A transport that keeps no
    // queue of its own holds nothing.
    virtual std::size_t QueuedBytes(PeerId /*peer*/) const { return 0; }
    // Sends queued packets now.
    virtual void Flush() = 0;
    // Delivers what arrived into `events` (appended), waiting up to `maxWaitMs` for the first one.
    virtual void Service(std::vector<TransportEvent>& events, std::uint32_t maxWaitMs = 0) = 0;
    // The peer's smoothed round-trip time in milliseconds (0 for an unknown peer).
    virtual std::uint32_t RoundTripMs(PeerId peer) const = 0;
    // A printable address of the peer, for logs.
    virtual std::string PeerAddress(PeerId peer) const = 0;
    // Everything this host sent and received so far.
    virtual TransportTraffic traffic() const = 0;
};

}  // namespace sky::wire
