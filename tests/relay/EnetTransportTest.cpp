/*
 * Runs real ENet transports against each other over the loopback address and checks the events
 * they report. Nothing happens in the background: PumpUntil services each transport in turn and
 * appends its events to that transport's own list until a condition holds. The tests cover
 * delivery and disconnect codes, a server that spreads its peers over several hosts on one port,
 * and a port that is already taken.
 */
#include <algorithm>
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "platform/wire/Codec.h"
#include "platform/wire/EnetTransport.h"

namespace sky::wire::test {

namespace {

using Type = TransportEvent::Type;

// Services every transport until `done` holds or the deadline passes.
bool PumpUntil(std::vector<Transport*> transports, std::vector<std::vector<TransportEvent>*> sinks,
               const std::function<bool()>& done,
               std::chrono::milliseconds deadline = std::chrono::seconds(5)) {
    // The condition is tested before the clock, so one that already holds succeeds without
    // servicing anything. Transport i writes to sink i, so both lists need the same length and
    // order. Events pile up across calls, which is why callers wait for total counts.
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        for (std::size_t i = 0; i < transports.size(); ++i) {
            transports[i]->Service(*sinks[i], 1);
        }
    }
    return true;
}

std::size_t Count(const std::vector<TransportEvent>& events, Type type) {
    return static_cast<std::size_t>(
        std::count_if(events.begin(), events.end(), [type](const auto& e) { return e.type == type; }));
}

}  // namespace

TEST(EnetTransport, ConnectsSendsInOrderAndReportsTheDisconnectCode) {
    // Port 0 lets the system choose a free port, which is then read back for the client. A fixed
    // number could clash with another process.
    auto server = EnetTransport::Listen({.port = 0, .maxPeers = 8});
    ASSERT_NE(server->port(), 0);
    auto client = EnetTransport::Client();
    const PeerId peer = client->Connect("127.0.0.1", server->port());
    ASSERT_NE(peer, kNoPeer);
    std::vector<TransportEvent> se, ce;
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, {&se, &ce},
                          [&] { return Count(se, Type::Connect) == 1 && Count(ce, Type::Connect) == 1; }));
    for (std::uint8_t i = 0; i < 20; ++i) {
        EXPECT_TRUE(client->Send(peer, 0, Bytes{i}, Delivery::Reliable));
    }
    // A large unreliable packet crosses too, fragmented without turning reliable.
    EXPECT_TRUE(client->Send(peer, 0, Bytes(5000, 7), Delivery::UnreliableFragment));
    // Twenty small packets and the large one make 21.
    ASSERT_TRUE(
        PumpUntil({server.get(), client.get()}, {&se, &ce}, [&] { return Count(se, Type::Receive) == 21; }));
    std::uint8_t next = 0;
    for (const auto& e : se) {
        // The large packet is told apart by its size and left out, because an unreliable packet
        // has no fixed place among the reliable ones.
        if (e.type == Type::Receive && e.data.size() == 1) {
            EXPECT_EQ(e.data[0], next++);
        }
    }
    // The first event on the server is the Connect, and it carries the server's own id for this
    // client. The variable peer is the client's id for the server and means nothing here.
    const PeerId onServer = se.front().peer;
    server->Disconnect(onServer, 5);
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, {&se, &ce},
                          [&] { return Count(ce, Type::Disconnect) == 1; }));
    const auto& bye = ce.back();
    EXPECT_EQ(bye.cause, DisconnectCause::Remote);
    EXPECT_EQ(bye.code, 5u);
    // The side that asked for the disconnect gets an event as well, with the cause Local instead
    // of Remote.
    ASSERT_TRUE(PumpUntil({server.get(), client.get()}, {&se, &ce},
                          [&] { return Count(se, Type::Disconnect) == 1; }));
    EXPECT_EQ(se.back().cause, DisconnectCause::Local);
}

TEST(EnetTransport, SeveralHostsShareOnePortBeyondOneHostsPeers) {
    auto server = EnetTransport::Listen({.port = 0, .maxPeers = 8, .peersPerHost = 2});
    // Eight peers at two per host fill four hosts, and the server is expected to open one more
    // than that.
    EXPECT_EQ(server->hostCount(), 5u);
    constexpr std::size_t kClients = 8;
    std::vector<std::unique_ptr<EnetTransport>> clients;
    // Sized once at the start, because pointers to its elements are stored below and a
    // reallocation would leave them dangling. Entry 0 belongs to the server and entry i + 1 to
    // client i.
    std::vector<std::vector<TransportEvent>> sinks(kClients + 1);
    std::vector<Transport*> all{server.get()};
    std::vector<std::vector<TransportEvent>*> allSinks{&sinks[0]};
    for (std::size_t i = 0; i < kClients; ++i) {
        clients.push_back(EnetTransport::Client(1, 1000));
        clients.back()->Connect("127.0.0.1", server->port());
        all.push_back(clients.back().get());
        allSinks.push_back(&sinks[i + 1]);
    }
    // Every client connects or (when the kernel put it on a full host) fails within its time-out.
    ASSERT_TRUE(PumpUntil(all, allSinks, [&] {
        for (std::size_t i = 1; i < sinks.size(); ++i) {
            if (sinks[i].empty()) {
                return false;
            }
        }
        // The two ends can report the same connection in different rounds. Waiting for equal
        // counts keeps the checks below from running halfway through a handshake.
        return Count(sinks[0], Type::Connect) == [&] {
            std::size_t n = 0;
            for (std::size_t i = 1; i < sinks.size(); ++i) {
                n += Count(sinks[i], Type::Connect);
            }
            return n;
        }();
    }));
    // All eight on one of five hosts is a 1-in-80,000 hash draw: more than one host's worth connect.
    EXPECT_GT(Count(sinks[0], Type::Connect), 2u);
    EXPECT_EQ(server->peerCount(), Count(sinks[0], Type::Connect));
}

TEST(EnetTransport, BindingATakenPortFails) {
    auto first = EnetTransport::Listen({.port = 0});
    // The first server is still alive and holds the port, so the second Listen has to throw.
    EXPECT_THROW(EnetTransport::Listen({.port = first->port()}), std::runtime_error);
}

}  // namespace sky::wire::test
