/*
 * Measures how many bits per second each of thirty loopback clients receives while every character
 * in the room keeps moving. Fill connects the devices one after another and gives each a character
 * whose RelayView observes both a RelayTransformView and a Walker. The Walker works on both ends:
 * the owner's instance moves the character, and the copies on other devices count the stream reads
 * that reach them. The test compares the transports' byte counters, and the counts for fighters
 * standing close together, before and after the same ten seconds of ticks.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "platform/engine/Clock.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayTransformView.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// Walks its owner's character round a small circle; on a copy, counts the updates that arrived.
class Walker : public Behaviour, public RelayObservable {
public:
    std::string TypeName() const override { return "Walker"; }
    // Copies return early, so their movement comes only from what is streamed to them.
    void Update() override {
        const RelayView* view = gameObject().GetComponent<RelayView>();
        if (view == nullptr || !view->isMine()) {
            return;
        }
        // The elapsed time is itself the angle in radians, so on a radius of 3 the character
        // covers 3 units a second and a lap takes about 6.3 seconds. Its pose is thus different at
        // each send.
        m_time += gameObject().world().app().clock().deltaTime();
        transform().SetLocalPosition(centre + 3.0f * Vector3(std::cos(m_time), 0.0f, std::sin(m_time)));
    }
    // Nothing is written when sending, so the counter puts no values of its own into the measured
    // traffic.
    void OnRelaySerializeView(RelayStream& stream, const RelayMessageInfo&) override {
        if (stream.isReading()) {
            ++updates;
        }
    }
    // Fill sets this on the owner's instance only; copies keep zero, which does no harm because
    // their Update returns before reading it.
    Vector3 centre{0.0f};
    int updates = 0;

private:
    float m_time = 0.0f;
};

// A full room of phones whose characters stream their pose at the client's default 10 Hz.
class StreamBandwidthTest : public LoopbackRoomFixture<Device> {
protected:
    static constexpr int kPlayers = 30;

    Device& AddPhone(const std::string& name) {
        devices.push_back(std::make_unique<Device>(name));
        Device& device = *devices.back();
        auto transport = net.Client();
        // The raw pointer is taken before the transport moves into the connection, and is good
        // only while that connection keeps the transport alive.
        links.push_back(transport.get());
        auto connection = std::make_unique<RelayWireConnection>(
            std::move(transport), "loopback", server->port(), RelayWireConnection::Mode::Stepped);
        // Registered before connecting, so the device can build both its own character and the
        // copies of others from the same recipe, with the observed components in the same order.
        device.app.templates().Register("runner", [](GameObject& root) {
            RelayView& view = root.AddComponent<RelayView>();
            view.spatial = true;
            view.AddObserved(root.AddComponent<RelayTransformView>());
            view.AddObserved(root.AddComponent<Walker>());
        });
        device.With([&] { return device.client().ConnectWith(std::move(connection), "1.0"); });
        return device;
    }

    // Fills the room; each player's character stands at `places[i]`.
    void Fill(const std::vector<Vector3>& places) {
        // Each device is in the room before the next one is added, so join order follows `i`;
        // UpdatesOf relies on this to work out view ids.
        for (int i = 0; i < kPlayers; ++i) {
            Device& d = AddPhone("p" + std::to_string(i));
            ASSERT_TRUE(TickUntil([&] { return d.client().inLobby(); }));
            if (i == 0) {
                RoomOptions options;
                options.maxPlayers = kPlayers;
                d.With([&] { return d.client().CreateRoom("field", options); });
            } else {
                d.With([&] { return d.client().JoinRoom("field"); });
            }
            ASSERT_TRUE(TickUntil([&] { return d.client().inRoom(); }));
            GameObject* character = d.With(
                [&] { return RelayNetwork::Instantiate("runner", places[i], Quaternion(1, 0, 0, 0)); });
            ASSERT_NE(character, nullptr);
            character->GetComponent<Walker>()->centre = places[i];
        }
        ASSERT_TRUE(TickUntil([&] {
            return std::all_of(devices.begin(), devices.end(),
                               [](const auto& d) { return d->client().playerList().size() == kPlayers; });
        }));
        Ticks(50);  // every copy made and moving
    }

    // Downstream bits per second of each phone over `seconds` of play, as its transport counted them.
    std::vector<double> DownstreamBitsPerSecond(int seconds) {
        std::vector<std::uint64_t> before;
        for (const auto* link : links) {
            before.push_back(link->traffic().bytesReceived);
        }
        Ticks(seconds * 50);
        std::vector<double> out;
        for (std::size_t i = 0; i < links.size(); ++i) {
            // For example, 80,000 bytes over 10 seconds give 64,000 bits per second, exactly the
            // limit the test allows.
            out.push_back(8.0 * static_cast<double>(links[i]->traffic().bytesReceived - before[i]) / seconds);
        }
        return out;
    }

    // `player` counts from 0 while the id blocks count from 1, so player 1's first view is 2 *
    // kMaxViewsPerPlayer + 1. The result is -1 when `at` has no such view.
    int UpdatesOf(Device& at, int player) {
        RelayView* view = at.client().FindView((player + 1) * RelayView::kMaxViewsPerPlayer + 1);
        return view ? view->gameObject().GetComponent<Walker>()->updates : -1;
    }

    std::vector<wire::LoopbackTransport*> links;
};

TEST_F(StreamBandwidthTest, AFullRoomStaysWithinAPhonesBudgetAndNearFightsGetEveryUpdate) {
    // Six players fight within a few metres of each other; the rest are spread over a 400 m map.
    std::mt19937 random(19);
    std::uniform_real_distribution<float> across(-200.0f, 200.0f);
    std::vector<Vector3> places;
    for (int i = 0; i < kPlayers; ++i) {
        places.push_back(i < 6 ? Vector3(4.0f * static_cast<float>(i), 0.0f, 0.0f)
                               : Vector3(across(random), 0.0f, across(random)));
    }
    Fill(places);
    std::vector<int> nearBefore;
    // Starts at 1 because device 0 owns fighter 0 and so reads no stream for it.
    for (int p = 1; p < 6; ++p) {
        nearBefore.push_back(UpdatesOf(*devices[0], p));
    }
    constexpr int kSeconds = 10;
    const auto bits = DownstreamBitsPerSecond(kSeconds);
    for (std::size_t i = 0; i < bits.size(); ++i) {
        EXPECT_LE(bits[i], 64000.0) << "phone " << i << " receives " << bits[i] / 1000.0 << " kbit/s";
    }
    RecordProperty("max_downstream_bits_per_second",
                   static_cast<int>(*std::max_element(bits.begin(), bits.end())));
    // The fight is smooth: every one of the 10 updates a second of each near fighter arrives.
    for (int p = 1; p < 6; ++p) {
        // 10 updates for 10 seconds make 100; two may fall outside the edges of the measured
        // window, so 98 are enough.
        EXPECT_GE(UpdatesOf(*devices[0], p) - nearBefore[p - 1], 10 * kSeconds - 2) << "fighter " << p;
    }
}

}  // namespace
