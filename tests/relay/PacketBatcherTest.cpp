/*
 * Checks how queued messages are joined into packets and taken apart again. Queue collects
 * messages by peer, channel and delivery mode, and Drain hands out the finished packets and leaves
 * the batcher empty. A joined packet starts with a zero marker byte, and each message follows
 * behind its length; a message alone goes without this frame unless its own bytes could be
 * mistaken for one. The last test runs the same batching inside the loopback transport, where
 * Flush sends the packets and the traffic counters give their size on the wire.
 */
#include <gtest/gtest.h>

#include "platform/wire/LoopbackTransport.h"
#include "platform/wire/PacketBatcher.h"

namespace sky::wire::test {

namespace {

using Bytes = std::vector<std::uint8_t>;

// Holds its own copy of the bytes, because Drain passes only a view of them to its callback.
struct Sent {
    PeerId peer;
    std::uint8_t channel;
    Delivery delivery;
    Bytes bytes;
};

std::vector<Sent> DrainAll(PacketBatcher& b) {
    std::vector<Sent> out;
    b.Drain([&](PeerId peer, std::uint8_t channel, Delivery delivery, std::span<const std::uint8_t> bytes) {
        out.push_back({peer, channel, delivery, Bytes(bytes.begin(), bytes.end())});
    });
    return out;
}

// A failed unpack is reported but does not stop the test; the caller then compares whatever came
// out.
std::vector<Bytes> Unpacked(const Bytes& packet) {
    std::vector<Bytes> out;
    EXPECT_TRUE(PacketBatcher::Unpack(packet, out));
    return out;
}

}  // namespace

// Seven messages become five packets, grouped by peer and then by channel. Message 2 was queued
// second but leaves last, because it belongs to peer 2; order is kept only within one peer and
// channel.
TEST(PacketBatcher, OnePacketPerPeerChannelAndModeInQueuedOrder) {
    PacketBatcher b;
    b.Queue(1, kRoomChannel, Delivery::Reliable, Bytes{0x91, 1});
    b.Queue(2, kRoomChannel, Delivery::Reliable, Bytes{0x91, 2});
    b.Queue(1, kStreamChannel, Delivery::Unsequenced, Bytes{0x91, 3});
    b.Queue(1, kRoomChannel, Delivery::Reliable, Bytes{0x91, 4});
    b.Queue(1, kStreamChannel, Delivery::Unsequenced, Bytes{0x91, 5});
    // A change of mode on a channel starts a new packet, so the channel's order holds.
    b.Queue(1, kRoomChannel, Delivery::UnreliableSequenced, Bytes{0x91, 6});
    // Back to the first mode, but this must not join the packet with 1 and 4: it would then
    // overtake message 6 on the same channel.
    b.Queue(1, kRoomChannel, Delivery::Reliable, Bytes{0x91, 7});
    EXPECT_EQ(b.queuedMessages(), 7u);
    const auto sent = DrainAll(b);
    EXPECT_TRUE(b.empty());
    ASSERT_EQ(sent.size(), 5u);
    EXPECT_EQ(sent[0].peer, 1u);
    EXPECT_EQ(sent[0].channel, kRoomChannel);
    EXPECT_EQ(Unpacked(sent[0].bytes), (std::vector<Bytes>{{0x91, 1}, {0x91, 4}}));
    EXPECT_EQ(sent[1].delivery, Delivery::UnreliableSequenced);
    EXPECT_EQ(sent[1].bytes, (Bytes{0x91, 6})) << "a message alone travels unframed";
    EXPECT_EQ(sent[2].bytes, (Bytes{0x91, 7}));
    EXPECT_EQ(sent[3].channel, kStreamChannel);
    EXPECT_EQ(Unpacked(sent[3].bytes), (std::vector<Bytes>{{0x91, 3}, {0x91, 5}}));
    EXPECT_EQ(sent[4].peer, 2u);
}

// The limit is 100 bytes. Two small messages take 1 + 2 * 41 = 83, while a third would make 124,
// so it starts a new packet. That one cannot take the 300 bytes either and leaves alone, unframed,
// as 40 bytes.
TEST(PacketBatcher, PacketsStayWithinTheLimitAndLargeMessagesGoAlone) {
    PacketBatcher b(100);
    const Bytes small(40, 0x92);
    const Bytes large(300, 0x93);
    b.Queue(1, 0, Delivery::Reliable, small);
    b.Queue(1, 0, Delivery::Reliable, small);
    b.Queue(1, 0, Delivery::Reliable, small);  // 1 + 3 * 41 > 100
    // Larger than the limit by itself: it is sent whole in its own packet, not split or refused.
    b.Queue(1, 0, Delivery::Reliable, large);
    b.Queue(1, 0, Delivery::Reliable, small);
    const auto sent = DrainAll(b);
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(Unpacked(sent[0].bytes).size(), 2u);
    EXPECT_LE(sent[0].bytes.size(), 100u);
    EXPECT_EQ(sent[1].bytes, small);
    EXPECT_EQ(sent[2].bytes, large);
    EXPECT_EQ(sent[3].bytes, small);
}

TEST(PacketBatcher, EveryPacketReadsBackAsWhatWasQueued) {
    // Messages that could be taken for a batch travel framed even alone.
    const std::vector<std::vector<Bytes>> cases = {
        {{}},
        {{0x00}},
        {{0x00, 0x05, 0x01}},
        {{}, {0x00}, {0x91, 0x01}},
        {Bytes(200, 0x94), Bytes(1, 0x95)},  // a two-byte length
    };
    for (const auto& messages : cases) {
        PacketBatcher b;
        for (const Bytes& m : messages) {
            b.Queue(7, 0, Delivery::Reliable, m);
        }
        const auto sent = DrainAll(b);
        // Even the longest case fits one packet: 1 + (2 + 200) + (1 + 1) = 205 bytes. The length
        // 200 needs two bytes because one carries only seven bits.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Unpacked(sent[0].bytes), messages);
    }
}

TEST(PacketBatcher, MalformedBatchesAreRefusedWhole) {
    const std::vector<Bytes> cases = {
        {0x00},                    // a marker and nothing
        {0x00, 0x05, 0x01},        // a frame longer than the packet
        {0x00, 0x01, 0x91, 0x80},  // a length that never ends
        {0x00, 0xff, 0xff, 0xff, 0xff, 0x7f},
    };
    for (const Bytes& packet : cases) {
        // Starts with one entry of its own, so the size check shows that a refused batch adds
        // nothing and also leaves earlier contents alone. The third case matters most here, as its
        // first frame is valid and only the second is broken.
        std::vector<Bytes> out{{0x42}};
        EXPECT_FALSE(PacketBatcher::Unpack(packet, out));
        EXPECT_EQ(out.size(), 1u) << "nothing of a refused batch is kept";
        std::vector<TransportEvent> events;
        // Unlike Unpack, this still yields one event for a bad packet, so the receiver notices
        // that something arrived.
        PacketBatcher::Unbatch(3, 0, packet, events);
        ASSERT_EQ(events.size(), 1u);
        EXPECT_TRUE(events[0].data.empty()) << "delivered as garbage for the decoder to refuse";
    }
}

TEST(PacketBatcher, LoopbackSendsOnePacketAFlushAndCountsItsDatagrams) {
    LoopbackNetwork net;
    auto server = net.Listen(7350);
    auto client = net.Client();
    const PeerId toServer = client->Connect("127.0.0.1", 7350);
    std::vector<TransportEvent> events;
    // Service appends to the list. The server goes first, so events[0] is its own connect event
    // and holds its id for the client.
    server->Service(events);
    client->Service(events);
    ASSERT_EQ(events.size(), 2u);
    const PeerId toClient = events[0].peer;
    // The handshake may already have counted, so only the difference is compared below.
    const auto before = net.packetsSent();
    for (std::uint8_t i = 1; i <= 20; ++i) {
        server->Send(toClient, kStreamChannel, Bytes{0x91, i}, Delivery::Unsequenced);
        server->Send(toClient, kRoomChannel, Bytes{0x92, i, i}, Delivery::Reliable);
    }
    server->Flush();
    EXPECT_EQ(net.packetsSent() - before, 2u) << "one packet a channel and mode";
    events.clear();
    client->Service(events);
    ASSERT_EQ(events.size(), 40u);
    // One counter per channel: order is checked within each channel, not between the two.
    std::uint8_t nextRoom = 1;
    std::uint8_t nextStream = 1;
    for (const auto& ev : events) {
        if (ev.channel == kRoomChannel) {
            EXPECT_EQ(ev.data, (Bytes{0x92, nextRoom, nextRoom}));
            ++nextRoom;
        } else {
            EXPECT_EQ(ev.data, (Bytes{0x91, nextStream}));
            ++nextStream;
        }
    }
    // One datagram: 28 (IPv4, UDP) + 4 (ENet header) + a reliable command (6) with 1 + 20 * 4 bytes and
    // an unreliable one (8) with 1 + 20 * 3 bytes.
    const TransportTraffic down = client->traffic();
    EXPECT_EQ(down.datagramsReceived, 1u);
    // Adds up to 188 bytes. A room message is 3 bytes plus one for its length, a stream message 2
    // plus one.
    EXPECT_EQ(down.bytesReceived, 28u + 4u + 6u + 81u + 8u + 61u);
    // Both totals equal this one datagram, so the traffic counters do not include the handshake.
    EXPECT_EQ(server->traffic().bytesSent, down.bytesReceived);
    // The client owes one acknowledgement for the reliable packet, sent at its next flush.
    client->Flush();
    EXPECT_EQ(client->traffic().bytesSent, 28u + 4u + 8u);
    (void)toServer;
}

}  // namespace sky::wire::test
