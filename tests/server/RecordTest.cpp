/*
 * Checks the recordings the server writes for its rooms when recordDir is set. The RecordTest
 * fixture gives each test a directory of its own and starts the server on it; the tests then drive
 * rooms with raw peers, list the files with Files, and decode them with Read or open them with
 * RecordReader. One test follows the frames of a room in order, the other looks at how room names
 * become file names.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "platform/wire/Messages.h"
#include "platform/wire/RecordFile.h"
#include "server/ServerFixture.h"

namespace sky::server::test {
namespace {

using namespace sky::wire;

class RecordTest : public ServerTest {
protected:
    // The process id and test name keep parallel runs apart, and leftovers under the same name are
    // removed first. The directory has to be chosen before Start, which takes it from the config.
    RecordTest() {
        dir = std::filesystem::temp_directory_path() /
              ("skydrop-record-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        ServerConfig config;
        config.recordDir = dir.string();
        Start(std::move(config));
    }
    // Runs before the base fixture is destroyed, so the files are removed while its server may
    // still have them open.
    ~RecordTest() override { std::filesystem::remove_all(dir); }

    // Lists every entry at any depth, directories included, so a stray subdirectory would also
    // upset the tests' counts. The order is unspecified, and a missing directory gives an empty
    // list.
    std::vector<std::filesystem::path> Files() const {
        std::vector<std::filesystem::path> files;
        if (std::filesystem::exists(dir)) {
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir)) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    // Decodes frames until Next returns something other than a frame; the empty error text then
    // tells a plain end from a damaged file. If the file does not open, the test is marked as
    // failed and the result is empty. When times is given, it gets one entry per message, at the
    // same index.
    std::vector<Message> Read(const std::filesystem::path& file, std::vector<double>* times = nullptr) {
        std::string error;
        auto reader = RecordReader::Open(file.string(), error);
        EXPECT_NE(reader, nullptr) << error;
        std::vector<Message> messages;
        if (!reader) {
            return messages;
        }
        EXPECT_EQ(reader->header().protocolVersion, kProtocolVersion);
        RecordFrame frame;
        while (reader->Next(frame) == RecordReader::Status::Frame) {
            messages.push_back(Decode(frame.message));
            if (times != nullptr) {
                times->push_back(frame.serverTime);
            }
        }
        EXPECT_TRUE(reader->error().empty()) << reader->error();
        return messages;
    }

    std::filesystem::path dir;
};

template <class M>
const M* As(const Message& message) {
    return std::get_if<M>(&message);
}

TEST_F(RecordTest, ARoomsTrafficIsRecordedOnceInTheOrderItWasRelayed) {
    RawPeer& a = Host("a", "duel");
    RawPeer& b = Member("b", "duel");
    a.Send(SetRoomProperties{Table{{"RoomTime", Value(12.5)}}, std::nullopt, std::nullopt});
    // The peers have separate links, so settling after each step is what fixes the order the
    // record is compared with.
    Settle();
    b.Send(RaiseEvent{7, Value(3), ReceiverGroup::All, {}, true, EventCaching::DoNotCache});
    Settle();
    a.Send(
        Instantiate{"PlayerDelta", {1.0f, 2.0f, 3.0f}, {1.0f, 0.0f, 0.0f, 0.0f}, 0, {}, {1001}, false, true});
    Settle();
    a.Send(SendRpc{1001, "Fire", RpcTarget::Others, 0, {Value(1)}, 0});
    Settle();
    a.Send(SendStream{1001, {Value(4.0f)}, 1, {}});
    Settle();
    b.Send(LeaveRoom{});
    Settle();

    const auto files = Files();
    ASSERT_EQ(files.size(), 1u);
    // The file is readable while the room still runs: every step hands its frames to the system.
    std::vector<double> times;
    const std::vector<Message> recorded = Read(files.front(), &times);
    // One opening RoomJoined, two joins, five actions and one leave make nine. The event sent to
    // All counts once, although the room had two members.
    ASSERT_EQ(recorded.size(), 9u);
    const RoomJoined* start = As<RoomJoined>(recorded[0]);
    ASSERT_NE(start, nullptr);
    EXPECT_EQ(start->name, "duel");
    EXPECT_EQ(start->actor, 0) << "the record watches; it is no member";
    EXPECT_TRUE(start->players.empty());
    EXPECT_EQ(As<PlayerJoined>(recorded[1])->player.nickname, "a");
    EXPECT_EQ(As<PlayerJoined>(recorded[2])->player.nickname, "b");
    EXPECT_EQ(As<RoomPropertiesChanged>(recorded[3])->properties, (Table{{"RoomTime", Value(12.5)}}));
    EXPECT_EQ(As<CustomEvent>(recorded[4])->sender, b.actor);
    EXPECT_EQ(As<Instantiated>(recorded[5])->templateName, "PlayerDelta");
    EXPECT_EQ(As<Rpc>(recorded[6])->method, "Fire")
        << "a call to the others is kept though its sender got none";
    EXPECT_EQ(As<Stream>(recorded[7])->viewId, 1001);
    EXPECT_EQ(As<PlayerLeft>(recorded[8])->actor, b.actor);
    for (std::size_t i = 1; i < times.size(); ++i) {
        // Frames recorded at the same moment may share a time, so equal values are accepted.
        EXPECT_GE(times[i], times[i - 1]);
    }
}

TEST_F(RecordTest, ARoomNameNeverLeavesTheDirectoryAndEachRoomGetsItsOwnFile) {
    Host("a", "../../escape/me");
    Host("b", "..");
    Host("c", "sala 3");
    Settle();
    const auto files = Files();
    // Three entries in all also means that no subdirectory was made from the slashes in the first
    // name.
    ASSERT_EQ(files.size(), 3u);
    for (const auto& file : files) {
        EXPECT_EQ(file.parent_path(), dir) << file;
        EXPECT_EQ(file.extension(), ".skyrec") << file;
        const std::string name = file.filename().string();
        EXPECT_EQ(name.find(".."), std::string::npos) << name;
        EXPECT_EQ(name.find(' '), std::string::npos) << name;
    }
    // The room keeps its own name inside.
    bool found = false;
    // Directory order is not fixed, so each header is read until the name turns up.
    for (const auto& file : files) {
        std::string error;
        auto reader = RecordReader::Open(file.string(), error);
        ASSERT_NE(reader, nullptr) << error;
        found = found || reader->header().roomName == "../../escape/me";
    }
    EXPECT_TRUE(found);
    // This is where the first name would lead if it were joined to the directory: for /tmp/x it is
    // /escape.
    EXPECT_FALSE(std::filesystem::exists(dir.parent_path().parent_path() / "escape"));
}

}  // namespace
}  // namespace sky::server::test
