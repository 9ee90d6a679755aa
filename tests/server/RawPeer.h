#pragma once

// A test peer that speaks the protocol byte for byte, bypassing the client library: it can send what
// a well-behaved client never would.

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/relay/Messages.h"
#include "platform/relay/SessionCrypto.h"
#include "platform/relay/Transport.h"

namespace sky::server::test {

class RawPeer {
public:
    RawPeer(std::unique_ptr<relay::Transport> transport, const std::string& host, std::uint16_t port)
        : m_transport(std::move(transport)), m_crypto(relay::SessionCrypto::Role::Client) {
        m_peer = m_transport->Connect(host, port);
    }

    relay::Hello MakeHello(const std::string& appId, const std::string& version, const std::string& nickname) const {
        return relay::Hello{relay::kProtocolVersion, appId, version, nickname, "", m_crypto.publicKey()};
    }

    void Send(const relay::Message& m, relay::Delivery d = relay::Delivery::Reliable) { SendRaw(relay::Encode(m), d); }
    void SendRaw(const relay::Bytes& bytes, relay::Delivery d = relay::Delivery::Reliable) {
        m_transport->Send(m_peer, relay::kRoomChannel, bytes, d);
        m_transport->Flush();
    }
    // Seals the message with the session keys (after Welcome).
    void SendSealed(const relay::Message& m) { Send(m_crypto.SealMessage(m)); }

    void Pump(std::uint32_t waitMs = 0) {
        std::vector<relay::TransportEvent> events;
        m_transport->Service(events, waitMs);
        for (auto& e : events) {
            switch (e.type) {
                case relay::TransportEvent::Type::Connect: connected = true; break;
                case relay::TransportEvent::Type::Disconnect:
                    disconnected = true;
                    cause = e.cause;
                    code = e.code;
                    break;
                case relay::TransportEvent::Type::Receive: {
                    received.push_back(e.data);
                    relay::Message m = relay::Decode(e.data);
                    if (const auto* w = std::get_if<relay::Welcome>(&m)) {
                        userId = w->userId;
                        m_crypto.Derive(w->publicKey);
                    }
                    if (const auto* j = std::get_if<relay::RoomJoined>(&m)) {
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
        return static_cast<std::size_t>(
            std::count_if(inbox.begin(), inbox.end(), [](const auto& m) { return std::holds_alternative<T>(m); }));
    }
    // The types of the inbox in arrival order, without removing anything.
    std::vector<relay::MessageType> Types() const {
        std::vector<relay::MessageType> out;
        for (const auto& m : inbox) {
            out.push_back(relay::TypeOf(m));
        }
        return out;
    }

    relay::Transport& transport() { return *m_transport; }
    relay::PeerId peer() const { return m_peer; }

    std::vector<relay::Message> inbox;
    std::vector<relay::Bytes> received;  // every packet as it arrived, for byte scans
    bool connected = false;
    bool disconnected = false;
    relay::DisconnectCause cause = relay::DisconnectCause::None;
    std::uint32_t code = 0;
    std::string userId;
    std::int32_t actor = 0;

private:
    std::unique_ptr<relay::Transport> m_transport;
    relay::SessionCrypto m_crypto;
    relay::PeerId m_peer = relay::kNoPeer;
};

}  // namespace sky::server::test
