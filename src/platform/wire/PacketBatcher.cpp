/*
 * Collects outgoing messages into framed runs per peer and channel, then hands each run to a sink
 * as one packet. Queue frames every message as it arrives, and Emit decides only at sending time
 * whether the frame can be dropped, so a run must keep enough to undo it. Unpack and Unbatch are
 * the receiving side; they tell a bare message from a batch with the same first-byte test Emit
 * uses, so the two ends must change together.
 */
#include "platform/wire/PacketBatcher.h"

#include <algorithm>

namespace sky::wire {

namespace {

// Seven bits go out per byte, lowest first, with the top bit set on all but the last. A length of
// 300 gives 0xAC 0x02: 300 & 0x7f is 44, plus 0x80 is 0xAC, and 300 >> 7 is 2. The do-while makes
// length 0 still take one byte.
void PutLength(std::vector<std::uint8_t>& out, std::size_t length) {
    do {
        auto byte = static_cast<std::uint8_t>(length & 0x7f);
        length >>= 7;
        if (length != 0) {
            byte |= 0x80;
        }
        out.push_back(byte);
    } while (length != 0);
}

// Must agree with PutLength for every length, because Queue sizes frames with it and Emit skips
// the first prefix by it: 127 takes one byte, 128 takes two.
std::size_t LengthBytes(std::size_t length) {
    std::size_t n = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++n;
    }
    return n;
}

// A message that can travel alone without a frame.
bool StandsAlone(std::span<const std::uint8_t> message) {
    return !message.empty() && message[0] != PacketBatcher::kBatchMarker;
}

}  // namespace

void PacketBatcher::Queue(PeerId peer, std::uint8_t channel, Delivery delivery,
                          std::span<const std::uint8_t> bytes) {
    if (channel >= kChannelCount) {
        return;
    }
    auto [it, added] = m_peers.try_emplace(peer);
    if (added) {
        m_order.push_back(peer);
    }
    std::vector<Run>& runs = it->second.channels[channel];
    const std::size_t framed = LengthBytes(bytes.size()) + bytes.size();
    // Only the last run is tried, since filling a gap in an earlier one would reorder the channel.
    // With a limit of 1200, a run of 1190 bytes still takes a 9-byte message (framed 10) but not a
    // 10-byte one (framed 11).
    if (runs.empty() || runs.back().delivery != delivery ||
        runs.back().bytes.size() + framed > m_packetBytes) {
        Run run;
        run.delivery = delivery;
        run.bytes.reserve(std::min(m_packetBytes, 1 + framed));
        run.bytes.push_back(kBatchMarker);
        run.firstFrame = LengthBytes(bytes.size());
        runs.push_back(std::move(run));
    }
    Run& run = runs.back();
    PutLength(run.bytes, bytes.size());
    run.bytes.insert(run.bytes.end(), bytes.begin(), bytes.end());
    ++run.count;
    ++m_queued;
}

void PacketBatcher::Emit(PeerId peer, PeerQueue& queue, const PacketSink& send) {
    for (std::uint8_t channel = 0; channel < kChannelCount; ++channel) {
        for (const Run& run : queue.channels[channel]) {
            const std::span<const std::uint8_t> all(run.bytes);
            // In bounds because a run is created together with its first message. For a 300-byte
            // message firstFrame is 2, so its bytes start at index 3. The span is that one message
            // only when count is 1.
            const std::span<const std::uint8_t> single = all.subspan(1 + run.firstFrame);
            if (run.count == 1 && StandsAlone(single)) {
                send(peer, channel, run.delivery, single);
            } else {
                send(peer, channel, run.delivery, all);
            }
        }
    }
}

void PacketBatcher::Drain(const PacketSink& send) {
    // Taken out first: `send` may queue again (a transport that fails a packet), into a fresh round.
    auto peers = std::move(m_peers);
    auto order = std::move(m_order);
    m_peers.clear();
    m_order.clear();
    m_queued = 0;
    for (const PeerId peer : order) {
        Emit(peer, peers.at(peer), send);
    }
}

void PacketBatcher::DrainPeer(PeerId peer, const PacketSink& send) {
    const auto it = m_peers.find(peer);
    if (it == m_peers.end()) {
        return;
    }
    PeerQueue queue = std::move(it->second);
    Forget(peer);
    Emit(peer, queue, send);
}

void PacketBatcher::Forget(PeerId peer) {
    const auto it = m_peers.find(peer);
    if (it == m_peers.end()) {
        return;
    }
    for (const auto& runs : it->second.channels) {
        for (const Run& run : runs) {
            m_queued -= run.count;
        }
    }
    m_peers.erase(it);
    // A peer left here without a map entry would make at() in Drain throw.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), peer), m_order.end());
}

bool PacketBatcher::Unpack(std::span<const std::uint8_t> packet,
                           std::vector<std::vector<std::uint8_t>>& out) {
    if (StandsAlone(packet)) {
        out.emplace_back(packet.begin(), packet.end());
        return true;
    }
    if (packet.empty()) {
        return false;
    }
    const std::size_t before = out.size();
    std::size_t at = 1;
    while (at < packet.size()) {
        std::size_t length = 0;
        int shift = 0;
        bool ended = false;
        // At most four length bytes are read, which bounds a length to 28 bits; a fourth byte that
        // still has its top bit set leaves ended false.
        while (at < packet.size() && shift < 28) {
            const std::uint8_t byte = packet[at++];
            length |= static_cast<std::size_t>(byte & 0x7f) << shift;
            shift += 7;
            if ((byte & 0x80) == 0) {
                ended = true;
                break;
            }
        }
        // Comparing with what remains, rather than adding length to at, cannot wrap, as at never
        // passes the packet's end. The resize drops this call's messages and keeps what the caller
        // already had in out.
        if (!ended || length > packet.size() - at) {
            out.resize(before);
            return false;
        }
        const auto frame = packet.subspan(at, length);
        out.emplace_back(frame.begin(), frame.end());
        at += length;
    }
    if (out.size() == before) {
        return false;  // a marker and nothing after it
    }
    return true;
}

void PacketBatcher::Unbatch(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> packet,
                            std::vector<TransportEvent>& events) {
    std::vector<std::vector<std::uint8_t>> messages;
    if (!Unpack(packet, messages)) {
        messages.assign(1, {});
    }
    for (auto& message : messages) {
        TransportEvent ev;
        ev.type = TransportEvent::Type::Receive;
        ev.peer = peer;
        ev.channel = channel;
        ev.data = std::move(message);
        events.push_back(std::move(ev));
    }
}

}  // namespace sky::wire
