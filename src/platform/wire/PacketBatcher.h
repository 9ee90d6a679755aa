#pragma once

// What a host owes each peer between two flushes, gathered into as few packets as the delivery rules
// allow. Messages queued for one peer on one channel in a row with the same delivery mode share a
// packet up to a size that fits one datagram; a change of mode starts a new packet, so the order of a
// channel's messages is the order they were queued in. A message larger than the limit goes alone (the
// transport fragments it).
//
// A packet holding one message is that message's bytes, unchanged. A packet holding several starts
// with the byte 0x00, then each message as its length (unsigned LEB128) and its bytes. A single message
// that is empty or itself starts with 0x00 is framed too, so every packet reads back unambiguously.
// No room-protocol message starts with 0x00 (each is a msgpack array).

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

#include "platform/wire/Transport.h"

namespace sky::wire {

class PacketBatcher {
public:
    // Payload bytes a packet may hold without being split: ENet's default MTU (1,400) less its protocol
    // header, a fragment command and room for acknowledgements in the same datagram.
    static constexpr std::size_t kDefaultPacketBytes = 1200;
    static constexpr std::uint8_t kBatchMarker = 0x00;

    explicit PacketBatcher(std::size_t packetBytes = kDefaultPacketBytes) : m_packetBytes(packetBytes) {}

    void Queue(PeerId peer, std::uint8_t channel, Delivery delivery, std::span<const std::uint8_t> bytes);
    // Hands every gathered packet to `send`, peer by peer, each peer's channels in order, and forgets
    // them.
    using PacketSink =
        std::function<void(PeerId, std::uint8_t channel, Delivery, std::span<const std::uint8_t>)>;
    void Drain(const PacketSink& send);
    // As Drain, for one peer only (before it is disconnected).
    void DrainPeer(PeerId peer, const PacketSink& send);
    // Forgets what is queued for a peer that went away.
    void Forget(PeerId peer);
    bool empty() const { return m_peers.empty(); }
    std::size_t queuedMessages() const { return m_queued; }

    // The messages of a received packet, appended to `out`; false (and nothing appended) when a batch is
    // malformed.
    static bool Unpack(std::span<const std::uint8_t> packet, std::vector<std::vector<std::uint8_t>>& out);
    // A Receive event per message of a packet from `peer`; a malformed batch gives one Receive with no
    // bytes, which no decoder takes (the receiver refuses the peer as it would any garbage).
    static void Unbatch(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> packet,
                        std::vector<TransportEvent>& events);

private:
    struct Run {
        Delivery delivery = Delivery::Reliable;
        std::vector<std::uint8_t> bytes;  // the marker, then each message framed
        std::size_t count = 0;
        std::size_t firstFrame = 0;  // bytes of the first message's length prefix
    };
    struct PeerQueue {
        std::vector<Run> channels[kChannelCount];
    };

    void Emit(PeerId peer, PeerQueue& queue, const PacketSink& send);

    std::size_t m_packetBytes;
    std::unordered_map<PeerId, PeerQueue> m_peers;
    std::vector<PeerId> m_order;  // peers in the order they were first queued for: a repeatable drain
    std::size_t m_queued = 0;
};

}  // namespace sky::wire
