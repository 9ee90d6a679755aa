#pragma once

// A test peer that speaks the protocol byte for byte, bypassing the client library: it can send what
// a well-behaved client never would.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/wire/Messages.h"
#include "platform/wire/SessionCrypto.h"
#include "platform/wire/Transport.h"

namespace sky::server::test {

class RawPeer {
public:
    RawPeer(std::unique_ptr<wire::Transport> transport, const std::string& host, std::uint16_t port)
        : m_transport(std::move(transport)), m_crypto(wire::SessionCrypto::Role::Client) {
        m_peer = m_transport->Connect(host, port);
    }

    wire::Hello MakeHello(const std::string& appId, const std::string& version,
                          const std::string& nickname) const {
        return wire::Hello{wire::kProtocolVersion, appId, version, nickname, "", m_crypto.publicKey()};
    }

    void Send(const wire::Message& m, wire::Delivery d = wire::Delivery::Reliable,
              std::uint8_t channel = wire::kRoomChannel) {
        SendRaw(wire::Encode(m), d, channel);
    }
    void SendRaw(const wire::Bytes& bytes, wire::Delivery d = wire::Delivery::Reliable,
                 std::uint8_t channel = wire::kRoomChannel) {
        m_transport->Send(m_peer, channel, bytes, d);
        m_transport->Flush();
    }
    // Speaks with another peer's key pair: the same client on a second link (a redirect's).
    void AdoptKeys(const RawPeer& other) { m_crypto.AdoptKeyPair(other.m_crypto); }
    // Seals the message with the session keys (after Welcome).
    void SendSealed(const wire::Message& m) { Send(m_crypto.SealMessage(m)); }

    void Pump(std::uint32_t waitMs = 0) {
        std::vector<wire::TransportEvent> events;
        m_transport->Service(events, waitMs);
        for (auto& e : events) {
            switch (e.type) {
                case wire::TransportEvent::Type::Connect:
                    connected = true;
                    break;
                case wire::TransportEvent::Type::Disconnect:
                    disconnected = true;
                    cause = e.cause;
                    code = e.code;
                    break;
                case wire::TransportEvent::Type::Receive: {
                    wire::Message m;
                    try {
                        m = wire::Decode(e.data);
                    } catch (const wire::DecodeError&) {
                        ++undecodable;  // what a client would drop: a test looks at the count
                        received.push_back(std::move(e.data));
                        break;
                    }
                    if (keepBytes) {
                        received.push_back(e.data);
                    }
                    if (const auto* w = std::get_if<wire::Welcome>(&m)) {
                        userId = w->userId;
                        m_crypto.Derive(w->publicKey);
                    }
                    if (const auto* j = std::get_if<wire::RoomJoined>(&m)) {
                        actor = j->actor;
                    }
                    inbox.push_back(std::move(m));
                    break;
                }
            }
        }
    }

    // Removes and returns every message of type T in the inbox, oldest first.
    template <class T>
    std::vector<T> Take() {
        std::vector<T> out;
        auto it = inbox.begin();
        while (it != inbox.end()) {
            if (auto* m = std::get_if<T>(&*it)) {
                out.push_back(std::move(*m));
                it = inbox.erase(it);
            } else {
                ++it;
            }
        }
        return out;
    }
    template <class T>
    std::optional<T> TakeLast() {
        auto all = Take<T>();
        if (all.empty()) {
            return std::nullopt;
        }
        return std::move(all.back());
    }
    template <class T>
    std::size_t Count() const {
        return static_cast<std::size_t>(std::count_if(
            inbox.begin(), inbox.end(), [](const auto& m) { return std::holds_alternative<T>(m); }));
    }
    // The types of the inbox in arrival order, without removing anything.
    std::vector<wire::MessageType> Types() const {
        std::vector<wire::MessageType> out;
        for (const auto& m : inbox) {
            out.push_back(wire::TypeOf(m));
        }
        return out;
    }

    wire::Transport& transport() { return *m_transport; }
    wire::PeerId peer() const { return m_peer; }

    std::vector<wire::Message> inbox;
    std::vector<wire::Bytes> received;  // every packet as it arrived, for byte scans
    bool keepBytes = true;              // false: only the undecodable ones are kept
    std::size_t undecodable = 0;
    bool connected = false;
    bool disconnected = false;
    wire::DisconnectCause cause = wire::DisconnectCause::None;
    std::uint32_t code = 0;
    std::string userId;
    std::int32_t actor = 0;

private:
    std::unique_ptr<wire::Transport> m_transport;
    wire::SessionCrypto m_crypto;
    wire::PeerId m_peer = wire::kNoPeer;
};

}  // namespace sky::server::test
