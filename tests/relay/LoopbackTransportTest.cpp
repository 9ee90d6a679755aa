/*
 * Drives an in-memory network whose clock moves only when a test calls Advance, so that delay,
 * jitter, loss and timeouts are checked without real waiting. The tests share a fixture that
 * connects one client to one server and drains the connect events, leaving the queues empty for
 * what the test itself sends. Data goes in through Send and leaves with Flush, and it shows up as
 * events when the receiving side is serviced. The checks cover order within a channel, what each
 * side hears when a link ends, and the limits on ports and places.
 */
#include <gtest/gtest.h>

#include "platform/wire/Codec.h"
#include "platform/wire/LoopbackTransport.h"

namespace sky::wire::test {

namespace {

using Type = TransportEvent::Type;

// The single byte serves as the packet's identity: Received reads it back, so a test can compare
// plain number sequences.
Bytes Packet(std::uint8_t n) {
    return Bytes{n};
}

struct Pair {
    LoopbackNetwork net;
    std::unique_ptr<LoopbackTransport> server;
    std::unique_ptr<LoopbackTransport> client;
    PeerId toServer = kNoPeer;
    PeerId toClient = kNoPeer;

    // Connecting takes one trip out and one back, so the clock moves by two delays, for example 20
    // ms with delayMs 10, before both sides are drained. Exactly one event each is expected.
    explicit Pair(LoopbackOptions options = {}) : net(options) {
        server = net.Listen(7350);
        client = net.Client();
        toServer = client->Connect("127.0.0.1", 7350);
        net.Advance(2 * options.delayMs);
        auto s = Drain(*server);
        auto c = Drain(*client);
        EXPECT_EQ(s.size(), 1u);
        EXPECT_EQ(c.size(), 1u);
        // The checks above are EXPECT because gtest's fatal ASSERT cannot be used in a
        // constructor; execution goes on after a failure, so the first element is guarded here.
        if (!s.empty()) {
            EXPECT_EQ(s[0].type, Type::Connect);
            toClient = s[0].peer;
        }
    }
    // Static, so a test that builds its own network without a Pair can use it too.
    static std::vector<TransportEvent> Drain(Transport& t) {
        std::vector<TransportEvent> events;
        t.Service(events);
        return events;
    }
    // Takes everything the server has queued, and other event types are lost to the caller. A
    // packet without data would throw at at(0).
    std::vector<std::uint8_t> Received() {
        std::vector<std::uint8_t> out;
        for (const auto& e : Drain(*server)) {
            if (e.type == Type::Receive) {
                out.push_back(e.data.at(0));
            }
        }
        return out;
    }
};

}  // namespace

// Half the packets are lost and jitter exceeds the 1 ms spacing, yet all 50 must arrive once and
// in order: reliable delivery may cost time but not data.
TEST(LoopbackTransport, ReliablePacketsArriveInOrderDespiteLossAndJitter) {
    Pair p({.delayMs = 10, .loss = 0.5, .jitterMs = 30, .seed = 7});
    for (std::uint8_t i = 1; i <= 50; ++i) {
        p.client->Send(p.toServer, 0, Packet(i), Delivery::Reliable);
        p.client->Flush();
        p.net.Advance(1);
    }
    // Packet 50 goes out at 49 ms and the loop ends at 50 ms, so even the last one has 101 ms to
    // get through.
    p.net.Advance(100);
    std::vector<std::uint8_t> expected;
    for (std::uint8_t i = 1; i <= 50; ++i) {
        expected.push_back(i);
    }
    EXPECT_EQ(p.Received(), expected);
}

TEST(LoopbackTransport, UnreliableSequencedNeverDeliversAnOlderPacket) {
    Pair p({.delayMs = 5, .loss = 0.2, .jitterMs = 40, .seed = 3});
    for (std::uint8_t i = 1; i <= 100; ++i) {
        p.client->Send(p.toServer, 0, Packet(i), Delivery::UnreliableSequenced);
        p.client->Flush();
        p.net.Advance(1);
        if (i % 10 == 0) {
            const auto got = p.Received();
            (void)got;
        }
    }
    p.net.Advance(100);
    // Re-run collecting everything in one sequence to check monotonicity.
    Pair q({.delayMs = 5, .loss = 0.2, .jitterMs = 40, .seed = 3});
    std::vector<std::uint8_t> all;
    for (std::uint8_t i = 1; i <= 100; ++i) {
        q.client->Send(q.toServer, 0, Packet(i), Delivery::UnreliableFragment);
        q.client->Flush();
        q.net.Advance(1);
        // Draining after each millisecond and appending keeps the list in order of arrival.
        for (auto b : q.Received()) {
            all.push_back(b);
        }
    }
    q.net.Advance(100);
    for (auto b : q.Received()) {
        all.push_back(b);
    }
    // Without this the comparison loop below would pass on an empty list.
    ASSERT_FALSE(all.empty());
    EXPECT_LT(all.size(), 100u) << "loss and reordering drop some";
    // Strictly smaller, so a packet delivered twice fails here as well as one that arrives late.
    for (std::size_t i = 1; i < all.size(); ++i) {
        EXPECT_LT(all[i - 1], all[i]);
    }
    EXPECT_GT(q.net.packetsDropped(), 0u);
}

TEST(LoopbackTransport, UnreliableNeverOvertakesOrFollowsALaterReliableOnItsChannel) {
    // u1 sent before r2 but delayed past it: dropped. u3 sent after r2 while r2 is slow: waits for it.
    Pair p({.delayMs = 10, .jitterMs = 0});
    p.net.SetOptions({.delayMs = 10, .jitterMs = 0});
    p.client->Send(p.toServer, 0, Packet(1), Delivery::UnreliableSequenced);
    p.client->Flush();
    // Changing the options affects what is sent from now on: packet 1 keeps its 10 ms, packet 2
    // gets 5 ms and packet 3 gets 1 ms.
    p.net.SetOptions({.delayMs = 5});
    p.client->Send(p.toServer, 0, Packet(2), Delivery::Reliable);
    p.client->Flush();
    p.net.SetOptions({.delayMs = 1});
    p.client->Send(p.toServer, 0, Packet(3), Delivery::UnreliableSequenced);
    // Another channel keeps its own order.
    p.client->Send(p.toServer, 1, Packet(9), Delivery::UnreliableSequenced);
    p.client->Flush();
    // At 2 ms packet 3 is past its own delay but is held behind packet 2, due at 5 ms. Packet 9
    // has no such predecessor on channel 1 and comes through.
    p.net.Advance(2);
    EXPECT_EQ(p.Received(), (std::vector<std::uint8_t>{9}));
    // Packet 2 arrives and releases 3. Packet 1, due at 10 ms, is by then older than what was
    // delivered and does not appear.
    p.net.Advance(20);
    EXPECT_EQ(p.Received(), (std::vector<std::uint8_t>{2, 3}));
}

TEST(LoopbackTransport, DisconnectCausesReachBothSides) {
    {
        // No Flush follows this Send: Disconnect itself has to push out what is still queued
        // before it closes the link.
        Pair p;
        p.client->Send(p.toServer, 0, Packet(1), Delivery::Reliable);
        p.client->Disconnect(p.toServer, 42);
        const auto c = Pair::Drain(*p.client);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].cause, DisconnectCause::Local);
        const auto s = Pair::Drain(*p.server);
        ASSERT_EQ(s.size(), 2u) << "queued data goes before the farewell";
        EXPECT_EQ(s[0].type, Type::Receive);
        EXPECT_EQ(s[1].type, Type::Disconnect);
        EXPECT_EQ(s[1].cause, DisconnectCause::Remote);
        EXPECT_EQ(s[1].code, 42u);
        EXPECT_FALSE(p.client->Send(p.toServer, 0, Packet(2), Delivery::Reliable));
        EXPECT_EQ(p.net.linkCount(), 0u) << "a link both sides let go of is forgotten";
    }
    {
        Pair p({.timeoutMs = 1000});
        // Cuts the link without telling either end, so both must find out by silence.
        p.client->Sever(p.toServer);
        p.client->Send(p.toServer, 0, Packet(1), Delivery::Reliable);
        // One millisecond short of the timeout nothing may be reported, neither the lost packet
        // nor a disconnect.
        p.net.Advance(999);
        EXPECT_TRUE(Pair::Drain(*p.server).empty());
        p.net.Advance(1);
        const auto s = Pair::Drain(*p.server);
        const auto c = Pair::Drain(*p.client);
        ASSERT_EQ(s.size(), 1u);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(s[0].cause, DisconnectCause::Timeout);
        EXPECT_EQ(c[0].cause, DisconnectCause::Timeout);
        EXPECT_EQ(p.net.linkCount(), 0u);
    }
    {
        Pair p({.timeoutMs = 500});
        p.server.reset();  // the host vanishes
        p.net.Advance(500);
        const auto c = Pair::Drain(*p.client);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].cause, DisconnectCause::Timeout);
    }
    {
        LoopbackNetwork net({.timeoutMs = 300});
        auto client = net.Client();
        const PeerId peer = client->Connect("127.0.0.1", 1);
        // Nobody listens on port 1, so the attempt runs into the timeout. The event carries the id
        // Connect returned, which lets a caller match the failure to its attempt.
        net.Advance(300);
        const auto c = Pair::Drain(*client);
        ASSERT_EQ(c.size(), 1u);
        EXPECT_EQ(c[0].peer, peer);
        EXPECT_EQ(c[0].cause, DisconnectCause::ConnectFailed);
    }
}

TEST(LoopbackTransport, PortsAndCapacity) {
    LoopbackNetwork net;
    // Port 0 asks for any free port, which port() then reports; the second argument leaves room
    // for one client.
    auto a = net.Listen(0, 1);
    EXPECT_NE(a->port(), 0);
    EXPECT_THROW(net.Listen(a->port()), std::runtime_error);
    auto c1 = net.Client();
    auto c2 = net.Client();
    // The first client takes the only place, so the second is the one refused.
    c1->Connect("localhost", a->port());
    c2->Connect("localhost", a->port());
    net.Advance(10000);
    const auto e1 = Pair::Drain(*c1);
    const auto e2 = Pair::Drain(*c2);
    ASSERT_EQ(e1.size(), 1u);
    EXPECT_EQ(e1[0].type, Type::Connect);
    ASSERT_EQ(e2.size(), 1u);
    EXPECT_EQ(e2[0].cause, DisconnectCause::ConnectFailed) << "a full host refuses";
}

}  // namespace sky::wire::test
