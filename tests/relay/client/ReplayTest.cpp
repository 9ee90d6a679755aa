/*
 * Records a short match on a loopback server, then plays the file back to a separate device
 * through RelayReplayConnection. PlayAMatch produces the record, RecordFile finds it, and Watch
 * connects a client to the playback as if it were a server. The tests then compare the watcher's
 * state and callbacks with what was played, once for a whole record and once for one that lost its
 * end.
 */
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/relay/RelayReplayConnection.h"
#include "relay/client/RoomFixture.h"

using namespace sky;

namespace {

// A room played by two devices on a server that records it; a third device watches the record.
class ReplayTest : public RoomFixture {
protected:
    ReplayTest() {
        // The process id and the test name keep runs and tests that share the temporary directory
        // apart.
        dir = std::filesystem::temp_directory_path() /
              ("skydrop-replay-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A leftover directory with the same name would give RecordFile an old record to find.
        std::filesystem::remove_all(dir);
        server::ServerConfig config;
        config.appId = "skydrop-dev";
        config.recordDir = dir.string();
        // Replaces the server that the base fixture built, since that one has no record directory.
        // Devices ask for the server's port when they connect, so those added from here on reach
        // the new one.
        server = std::make_unique<server::RoomServer>(config, net.Listen(0));
        // The clock was set on the replaced server, so the new one needs it again to run on the
        // network's simulated time.
        server->SetClock([this] { return static_cast<std::int64_t>(net.nowMs()); });
    }
    ~ReplayTest() override { std::filesystem::remove_all(dir); }

    // Ana makes a box, calls it, streams it, changes the room; Bob joins and leaves. Returns the box.
    int PlayAMatch() {
        Device& ana = InLobby("ana");
        Device& bob = InLobby("bob");
        RoomOptions options;
        options.properties = {{"GameMode", "BR"}};
        Create(ana, "arena", options);
        Join(bob, "arena");
        int viewId = 0;
        ana.With([&] {
            GameObject* box = ana.client().Instantiate("box", Vector3(1, 2, 3), Quaternion(1, 0, 0, 0));
            RelayView& view = *box->GetComponent<RelayView>();
            viewId = view.viewID();
            // AllBuffered also runs on ana's own box, while Others below leaves her out.
            view.RPC("Hit", RpcTarget::AllBuffered, 1, "first");
            view.RPC("Ping", RpcTarget::Others);
            box->GetComponent<RpcReceiver>()->counter = 42;
            return 0;
        });
        // 25 ticks of 20 ms are half a second. The three waits make the match last at least 1.5
        // seconds, long enough for the test to catch the playback unfinished.
        Ticks(25);
        ana.With([&] { return ana.client().room()->SetCustomProperties({{"RoomTime", 99.5}}); });
        Ticks(25);
        bob.With([&] { return bob.client().LeaveRoom(); });
        Ticks(25);
        return viewId;
    }

    std::filesystem::path RecordFile() const {
        // Returns the first entry found, which is enough because a test plays one room; an empty
        // directory gives an empty path.
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            return entry.path();
        }
        return {};
    }

    // A device that watches `replay`: connected, in the recorded room.
    Device& Watch(std::unique_ptr<RelayReplayConnection> replay) {
        // The device joins the fixture's list so that Tick steps it. The list holds pointers, so
        // the reference stays valid when it grows.
        devices.push_back(std::make_unique<Device>("watcher"));
        Device& watcher = *devices.back();
        watcher.With([&] { return watcher.client().ConnectWith(std::move(replay), "1.0"); });
        EXPECT_TRUE(TickUntil([&] { return watcher.client().isConnectedAndReady(); }));
        // The name asked for does not choose the room: the watcher ends up in the recorded one.
        watcher.With([&] { return watcher.client().JoinRoom("anything"); });
        EXPECT_TRUE(TickUntil([&] { return watcher.client().inRoom(); }));
        return watcher;
    }

    std::filesystem::path dir;
};

TEST_F(ReplayTest, AWatcherOfTheRecordSeesTheRoomAsAMemberSawIt) {
    const int viewId = PlayAMatch();
    std::string error;
    auto replay = RelayReplayConnection::Open(RecordFile().string(), error);
    ASSERT_NE(replay, nullptr) << error;
    EXPECT_EQ(replay->header().roomName, "arena");
    // Taken before the move below, because the watcher's client owns the connection from then on.
    RelayReplayConnection* playback = replay.get();
    Device& watcher = Watch(std::move(replay));
    EXPECT_EQ(watcher.client().room()->name(), "arena");

    // Time runs: the recording plays at its own pace, not at once.
    EXPECT_FALSE(playback->finished());
    // 200 ticks are 4 seconds of simulated time, ample for a match of about a second and a half.
    ASSERT_TRUE(TickUntil([&] { return playback->finished(); }, 200));
    // Gives the client time to dispatch the last messages after the playback has handed them over.
    Ticks(2);
    EXPECT_TRUE(playback->error().empty()) << playback->error();
    EXPECT_TRUE(watcher.Heard("OnPlayerEnteredRoom ana"));
    EXPECT_TRUE(watcher.Heard("OnPlayerLeftRoom bob"));
    EXPECT_EQ(watcher.client().room()->Property("GameMode")->AsString(), "BR");
    EXPECT_FLOAT_EQ(watcher.client().room()->Property("RoomTime")->AsFloat(), 99.5f);
    RelayView* box = watcher.client().FindView(viewId);
    ASSERT_NE(box, nullptr);
    const RpcReceiver& receiver = *box->gameObject().GetComponent<RpcReceiver>();
    // Ping went to Others and still appears, because the watcher is not the player who sent it.
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{"Hit 1 first", "Ping"}));
    EXPECT_EQ(receiver.counter, 42) << "stream updates play too";
    EXPECT_FLOAT_EQ(box->transform().position().y, 2.0f);
    EXPECT_FALSE(watcher.client().isMasterClient());
}

TEST_F(ReplayTest, ACutRecordPlaysUpToTheCutAndSaysWhere) {
    PlayAMatch();
    std::ifstream in(RecordFile(), std::ios::binary);
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The record now ends in the middle of its data, which must be reported without losing what
    // came before.
    bytes.resize(bytes.size() - 3);
    std::string error;
    auto replay = RelayReplayConnection::FromBytes(bytes, error);
    ASSERT_NE(replay, nullptr) << error;
    RelayReplayConnection* playback = replay.get();
    // Drops the pacing, so 20 ticks are enough here where the paced playback is allowed 200.
    playback->RunToEnd();
    Device& watcher = Watch(std::move(replay));
    ASSERT_TRUE(TickUntil([&] { return playback->finished(); }, 20));
    Ticks(2);
    EXPECT_NE(playback->error().find("cut off"), std::string::npos) << playback->error();
    EXPECT_NE(playback->error().find("offset"), std::string::npos) << playback->error();
    EXPECT_TRUE(watcher.Heard("OnPlayerEnteredRoom ana")) << "what came before the cut played";

    // Empty input is refused when opened, with a null result and a reason, unlike the cut record,
    // which opens and fails only at the cut.
    EXPECT_EQ(RelayReplayConnection::FromBytes({}, error), nullptr);
    EXPECT_NE(error.find("not a match record"), std::string::npos) << error;
}

}  // namespace
