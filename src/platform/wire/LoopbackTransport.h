#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/wire/Transport.h"

namespace sky::wire {

struct LoopbackOptions {
    std::uint32_t delayMs = 0;  // one-way delay of every packet
    // Unreliable traffic only (reliable packets always arrive, in order, after delayMs):
    double loss = 0.0;               // chance that a packet is lost
    std::uint32_t jitterMs = 0;      // extra random delay in [0, jitterMs]: reorders packets in flight
    std::uint32_t timeoutMs = 5000;  // a severed or vanished peer is reported after this long
    std::uint32_t seed = 1;
};

class LoopbackTransport;

// An in-process network of loopback hosts with ENet's per-channel rules: reliable packets arrive in
// order; an unreliable packet is dropped when it is older than the channel's last delivered unreliable
// packet or than a reliable packet delivered after it was sent; an unsequenced one is delivered whenever
// it arrives. Reliable packets get the delay, unreliable ones the delay and jitter, and may be lost.
// Time moves only by Advance, so runs are
// deterministic; with no delay a packet is ready at the receiver's next Service.
class LoopbackNetwork {
public:
    explicit LoopbackNetwork(LoopbackOptions options = {});
    ~LoopbackNetwork();
    LoopbackNetwork(const LoopbackNetwork&) = delete;
    LoopbackNetwork& operator=(const LoopbackNetwork&) = delete;

    // A listening host on `port` (0: the next free port); throws std::runtime_error when taken.
    std::unique_ptr<LoopbackTransport> Listen(std::uint16_t port = 0, std::size_t maxPeers = 4095);
    // A host that only connects out.
    std::unique_ptr<LoopbackTransport> Client();
    // One whose links, both ways, have conditions of their own: a phone on a poor network among
    // well-connected peers.
    std::unique_ptr<LoopbackTransport> Client(const LoopbackOptions& conditions);

    void Advance(std::uint32_t ms);
    std::uint64_t nowMs() const;

    // Changes the link conditions for packets sent from now on.
    void SetOptions(const LoopbackOptions& options);

    // Packets sent so far, and of them the unreliable ones lost in flight or dropped as stale.
    std::uint64_t packetsSent() const;
    std::uint64_t packetsDropped() const;
    // Links still held by at least one side.
    std::size_t linkCount() const;

    struct State;

private:
    std::unique_ptr<LoopbackTransport> MakeClient(const std::optional<LoopbackOptions>& conditions);

    std::shared_ptr<State> m_state;
};

class LoopbackTransport final : public Transport {
public:
    LoopbackTransport(std::shared_ptr<LoopbackNetwork::State> state, std::uint32_t endpoint);
    ~LoopbackTransport() override;

    std::uint16_t port() const override;
    PeerId Connect(const std::string& host, std::uint16_t port) override;
    void Disconnect(PeerId peer, std::uint32_t code = 0) override;
    bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
              Delivery delivery) override;
    void Flush() override;
    // The bytes of the packets on their way to the peer.
    std::size_t QueuedBytes(PeerId peer) const override;
    void Service(std::vector<TransportEvent>& events, std::uint32_t maxWaitMs = 0) override;
    std::uint32_t RoundTripMs(PeerId peer) const override;
    std::string PeerAddress(PeerId peer) const override;
    // Datagrams and bytes as ENet would frame what this host sent and was sent (docs/protocol.md, "Bytes
    // on the wire"); what a lost packet would have taken counts as received all the same.
    TransportTraffic traffic() const override;

    // Cuts the link to the peer without a word: both sides see a Timeout after the network's timeout.
    void Sever(PeerId peer);

private:
    std::shared_ptr<LoopbackNetwork::State> m_state;
    std::uint32_t m_endpoint;
};

}  // namespace sky::wire
