/*
 * Writes and replays the input files of the room fuzzer. An input is a row of records, each made
 * of a selector byte, a length and an encoded message. When asked through the environment, one
 * test writes seeds into the corpus directory; the other feeds every regular file found there to
 * the harness and expects no problem in the calm room.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "relay/MessageSamples.h"
#include "server/RoomFuzzHarness.h"

namespace sky::server::test {

namespace {

std::filesystem::path CorpusDir() {
    return std::filesystem::path(SKYDROP_FUZZ_ROOM_CORPUS);
}

// The length takes two bytes, low byte first: 300 bytes are written as 44 and 1. It can express at
// most 65535, so a message has to stay within that.
void Record(std::vector<std::uint8_t>& out, std::uint8_t selector, const wire::Message& m) {
    const wire::Bytes bytes = wire::Encode(m);
    out.push_back(selector);
    out.push_back(static_cast<std::uint8_t>(bytes.size()));
    out.push_back(static_cast<std::uint8_t>(bytes.size() >> 8));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

// Writes the seed inputs: every message type from a welcomed peer, and a whole room's life.
TEST(FuzzCorpus, WriteSeedsWhenAsked) {
    // Only the presence of the variable counts, not its value. Otherwise the test skips and leaves
    // the corpus as it is.
    if (!std::getenv("SKYDROP_WRITE_FUZZ_SEEDS")) {
        GTEST_SKIP() << "set SKYDROP_WRITE_FUZZ_SEEDS=1 to write fuzz/corpus/room seeds";
    }
    using namespace sky::wire;
    const auto dir = CorpusDir();
    std::filesystem::create_directories(dir);
    auto write = [&](const std::string& name, const std::vector<std::uint8_t>& data) {
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
    };
    for (const auto& sample : wire::test::AllSamples()) {
        std::vector<std::uint8_t> data;
        // Creates a room under the same selector first, so that the sample is not the first thing
        // the harness is given.
        Record(data, 0, CreateRoom{"f", {}, {}});
        Record(data, 0, sample.message);
        write("seed-" + sample.name, data);
    }
    std::vector<std::uint8_t> life;
    Record(life, 0, CreateRoom{"f", {}, {}});
    Record(life, 1, JoinRoom{"f", "", {}});
    // The records below address this object by its id, 1001. It is destroyed twice at the end,
    // first under selector 1 and then under 0, which made it.
    Record(
        life, 0,
        Instantiate{"Player", Vector3(1.0f), Quaternion(1.0f, 0.0f, 0.0f, 0.0f), 0, {}, {1001}, false, true});
    Record(life, 1, SendRpc{1001, "Hit", RpcTarget::AllBuffered, 0, ValueList{Value(5)}});
    Record(life, 0x80, SendStream{1001, ValueList{Value(Vector3(2.0f))}});
    Record(life, 1, RaiseEvent{101, Value(1), ReceiverGroup::All, {}, true, EventCaching::AddToRoomCache});
    Record(life, 0, SetRoomProperties{Table{{"bots", Value(3)}}, false, true});
    Record(life, 1, SetPlayerProperties{1, Table{{"kills", Value(1)}}});
    Record(life, 2, Hello{kProtocolVersion, "fuzz", "1.0", "late", "", PublicKey{}});
    Record(life, 3, Ping{});
    Record(life, 1, Destroy{1001});
    Record(life, 0, Destroy{1001});
    Record(life, 1, LeaveRoom{});
    Record(life, 0, JoinRoom{"calm", "", {}});
    Record(life, 0, JoinRandom{});
    write("seed-room-life", life);
}

// Replays every input of the fuzz corpus (fuzz/corpus/room) through the same harness the fuzzer
// runs, under the regular compiler and sanitizers.
TEST(FuzzCorpus, EveryInputLeavesTheOtherRoomUntouched) {
    const std::filesystem::path dir = CorpusDir();
    ASSERT_TRUE(std::filesystem::is_directory(dir)) << dir;
    std::size_t inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as a
        // function declaration.
        const std::vector<std::uint8_t> data((std::istreambuf_iterator<char>(in)),
                                             std::istreambuf_iterator<char>());
        // A new harness for each file, so that no input depends on those replayed before it and a
        // failure belongs to the file named.
        RoomFuzzHarness harness;
        harness.Feed(data);
        EXPECT_EQ(harness.CalmRoomProblem(), "") << entry.path().filename();
        ++inputs;
    }
    // An empty directory would pass the loop without testing anything.
    EXPECT_GT(inputs, 0u);
}

}  // namespace sky::server::test
