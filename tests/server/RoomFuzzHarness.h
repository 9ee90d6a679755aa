#pragma once

// Feeds a byte stream as messages from several raw peers into a real room server over the loopback
// transport, and checks that a room none of them can reach stays exactly as it was. Shared by the
// libFuzzer target (fuzz/RoomFuzz.cpp) and the corpus replay test, so keep it free of std::views.
//
// Input: records of [selector u8][length u16 little-endian][payload]. selector & 3 picks a peer
// (0 and 1 have said Hello, 2 has not; 3 advances the clock by 100 ms instead of sending); bit 7
// sends the payload unreliably.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/server/RoomServer.h"
#include "platform/wire/LoopbackTransport.h"
#include "server/RawPeer.h"

namespace sky::server::test {

class RoomFuzzHarness {
public:
    static constexpr const char* kApp = "fuzz";

    RoomFuzzHarness() {
        ServerConfig config;
        config.appId = kApp;
        config.maxCachePerRoom = 64;
        config.maxRooms = 32;
        m_server = std::make_unique<RoomServer>(config, m_network.Listen(7350, 64));
        m_server->SetClock([this] { return static_cast<std::int64_t>(m_network.nowMs()); });
        m_calmHost = NewPeer(true);
        m_calmGuest = NewPeer(true);
        wire::RoomOptions options;
        options.password = "calm-password";  // out of reach: raw peers cannot seal
        options.properties = wire::Table{{"round", wire::Value(1)}};
        m_calmHost->SendSealed(wire::CreateRoom{"calm", options, {}});
        Settle();
        m_calmGuest->SendSealed(wire::JoinRoom{"calm", "calm-password", {}});
        Settle();
        m_calmHost->SendSealed(wire::CreateRoom{"x", {}, {}});  // refused: already in a room
        m_calmHost->Send(wire::Instantiate{
            "Player", Vector3(0.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0, {}, {1001}, false, true});
        Settle();
        m_before = m_server->FindRoom("1.0", "calm");
        m_calmHost->inbox.clear();
        m_calmGuest->inbox.clear();
        for (int i = 0; i < 3; ++i) {
            m_rogues[static_cast<std::size_t>(i)] = NewPeer(i < 2);
        }
    }

    void Feed(std::span<const std::uint8_t> data) {
        std::size_t at = 0;
        while (at + 3 <= data.size()) {
            const std::uint8_t selector = data[at];
            std::size_t length = data[at + 1] | (static_cast<std::size_t>(data[at + 2]) << 8);
            at += 3;
            length = std::min(length, data.size() - at);
            const wire::Bytes payload(data.begin() + static_cast<std::ptrdiff_t>(at),
                                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
            at += length;
            const std::size_t slot = selector & 3;
            if (slot == 3) {
                m_network.Advance(100);
            } else {
                auto& rogue = m_rogues[slot];
                if (rogue->disconnected) {
                    rogue = NewPeer(slot < 2);
                }
                rogue->SendRaw(payload, (selector & 0x80) ? wire::Delivery::UnreliableSequenced
                                                          : wire::Delivery::Reliable);
            }
            Settle(2);
        }
        Settle();
    }

    // Empty when the calm room is untouched; otherwise what changed.
    std::string CalmRoomProblem() const {
        const auto now = m_server->FindRoom("1.0", "calm");
        if (!now || !m_before) {
            return "the calm room is gone";
        }
        if (now->actors != m_before->actors || now->master != m_before->master) {
            return "the calm room's members changed";
        }
        if (!(now->properties == m_before->properties) || now->isOpen != m_before->isOpen ||
            now->isVisible != m_before->isVisible || now->cacheSize != m_before->cacheSize) {
            return "the calm room's state changed";
        }
        if (m_calmHost->disconnected || m_calmGuest->disconnected) {
            return "a calm member was disconnected";
        }
        if (!m_calmHost->inbox.empty() || !m_calmGuest->inbox.empty()) {
            return std::string("a calm member received ") +
                   wire::MessageTypeName(wire::TypeOf(
                       !m_calmHost->inbox.empty() ? m_calmHost->inbox.front() : m_calmGuest->inbox.front()));
        }
        return "";
    }

    RoomServer& server() { return *m_server; }

private:
    std::unique_ptr<RawPeer> NewPeer(bool hello) {
        auto p = std::make_unique<RawPeer>(m_network.Client(), "127.0.0.1", 7350);
        Settle(1, p.get());
        if (hello) {
            p->Send(p->MakeHello(kApp, "1.0", "peer"));
            Settle(2, p.get());
        }
        p->inbox.clear();
        return p;
    }

    void Settle(int rounds = 3, RawPeer* extra = nullptr) {
        for (int i = 0; i < rounds; ++i) {
            m_server->Step();
            for (RawPeer* p : {m_calmHost.get(), m_calmGuest.get(), extra}) {
                if (p) {
                    p->Pump();
                }
            }
            for (auto& r : m_rogues) {
                if (r) {
                    r->Pump();
                    r->inbox.clear();
                    r->received.clear();
                }
            }
        }
    }

    wire::LoopbackNetwork m_network;
    std::unique_ptr<RoomServer> m_server;
    std::unique_ptr<RawPeer> m_calmHost;
    std::unique_ptr<RawPeer> m_calmGuest;
    std::array<std::unique_ptr<RawPeer>, 3> m_rogues;
    std::optional<RoomState> m_before;
};

}  // namespace sky::server::test
