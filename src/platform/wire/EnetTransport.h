#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/wire/PacketBatcher.h"
#include "platform/wire/Transport.h"

struct _ENetHost;
struct _ENetPeer;

namespace sky::wire {

struct EnetOptions {
    std::string address = "127.0.0.1";  // listening hosts: the address to bind ("0.0.0.0": every interface)
    std::uint16_t port = 0;             // listening hosts: 0 binds a free port
    std::size_t maxPeers = 64;
    // One ENet host takes at most 4,095 peers: above that a listening transport opens several hosts
    // on the same port (SO_REUSEPORT; the kernel keeps each client on one of them, chosen by a hash of
    // its address, so they get a quarter more room than maxPeers). The server caps the total itself.
    std::size_t peersPerHost = 4095;
    std::uint32_t timeoutMs = 10000;  // a silent peer is dropped after this long
    // The most a packet gathers of what a peer is owed between flushes (0: every message its own packet).
    std::size_t batchBytes = PacketBatcher::kDefaultPacketBytes;
};

// The real transport: ENet over UDP.
class EnetTransport final : public Transport {
public:
    // Throws std::runtime_error when the address cannot be bound.
    static std::unique_ptr<EnetTransport> Listen(const EnetOptions& options);
    // A client links to its lobby and, while following a redirect, to the room's server too.
    static std::unique_ptr<EnetTransport> Client(std::size_t maxPeers = 2, std::uint32_t timeoutMs = 10000,
                                                 std::size_t batchBytes = PacketBatcher::kDefaultPacketBytes);

    ~EnetTransport() override;
    EnetTransport(const EnetTransport&) = delete;
    EnetTransport& operator=(const EnetTransport&) = delete;

    std::uint16_t port() const override { return m_port; }
    PeerId Connect(const std::string& host, std::uint16_t port) override;
    void Disconnect(PeerId peer, std::uint32_t code = 0) override;
    // enet_peer_disconnect: the queues go, and ENet drops the peer's traffic from now on.
    void DisconnectNow(PeerId peer, std::uint32_t code) override;
    bool Send(PeerId peer, std::uint8_t channel, std::span<const std::uint8_t> bytes,
              Delivery delivery) override;
    // One reference-counted ENet packet for every peer.
    std::size_t SendToMany(std::span<const PeerId> peers, std::uint8_t channel,
                           std::span<const std::uint8_t> bytes, Delivery delivery) override;
    // An ENet packet over the caller's buffer, no copy: the packet keeps the buffer alive.
    bool SendShared(PeerId peer, std::uint8_t channel, std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                    Delivery delivery) override;
    std::size_t QueuedBytes(PeerId peer) const override;
    void Flush() override;
    void Service(std::vector<TransportEvent>& events, std::uint32_t maxWaitMs = 0) override;
    std::uint32_t RoundTripMs(PeerId peer) const override;
    std::string PeerAddress(PeerId peer) const override;
    TransportTraffic traffic() const override;

    std::size_t hostCount() const { return m_hosts.size(); }
    std::size_t peerCount() const { return m_peers.size(); }

private:
    struct PeerState {
        _ENetPeer* peer = nullptr;
        bool connected = false;
        bool closing = false;  // this side disconnected it
    };

    EnetTransport() = default;
    void Drain(std::vector<TransportEvent>& events);
    // Hands the gathered packets to ENet (which sends them at its next flush or service).
    void SendQueued();
    void SendQueued(PeerId peer);
    void Enqueue(PeerId peer, std::uint8_t channel, Delivery delivery, std::span<const std::uint8_t> packet);
    bool Sendable(PeerId peer) const;
    PeerId Adopt(_ENetPeer* peer);

    std::vector<_ENetHost*> m_hosts;
    std::uint16_t m_port = 0;
    std::uint32_t m_timeoutMs = 10000;
    PeerId m_nextPeer = 1;
    std::unordered_map<PeerId, PeerState> m_peers;
    std::vector<TransportEvent> m_pending;  // events this side made itself
    PacketBatcher m_batcher;
};

}  // namespace sky::wire
