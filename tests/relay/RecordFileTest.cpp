/*
 * Writes a small record to a real file, then feeds its bytes, whole, cut or altered, to the
 * reader. WriteSample gives both the bytes and the offset at which each frame starts, and the
 * tests derive from these offsets what the reader must return. Next hands out frames until it
 * meets the end, a cut or damage, and ReadAll collects them together with that final status. A bad
 * file header is caught earlier: no reader is created and a reason is given.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/wire/RecordFile.h"

namespace sky::wire {
namespace {

// frameOffsets[i] is where frame i begins, so the first entry is also the length of the file
// header, and a frame ends where the next one begins.
struct Written {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint64_t> frameOffsets;
};

// Three frames of different sizes (one empty), written to a real file and read back as bytes.
Written WriteSample() {
    // The test's name is part of the file name, so tests of this suite running side by side do not
    // overwrite each other's file.
    const auto path = (std::filesystem::temp_directory_path() /
                       ("record-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".skyrec"))
                          .string();
    RecordHeader header;
    header.protocolVersion = 3;
    header.gameVersion = "1.4";
    header.roomName = "Sala 7";
    header.startUnixMs = 1'766'620'800'000;
    std::string error;
    Written out;
    {
        // The writer lives only in this inner scope, so it is gone before the file is read back
        // and removed.
        auto writer = RecordWriter::Create(path, header, error);
        EXPECT_NE(writer, nullptr) << error;
        const std::vector<std::vector<std::uint8_t>> messages = {
            {1, 2, 3}, {}, std::vector<std::uint8_t>(300, 7)};
        // Times run 0.5, 0.75, 1.0. These are exact in binary, so no rounding builds up over the
        // additions.
        double t = 0.5;
        for (const auto& m : messages) {
            // Must be read before Write, while the count still stands at the start of this frame.
            out.frameOffsets.push_back(writer->bytesWritten());
            EXPECT_TRUE(writer->Write(t, m));
            t += 0.25;
        }
        EXPECT_TRUE(writer->Flush());
    }
    std::ifstream in(path, std::ios::binary);
    out.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return out;
}

// Stops at the first status that is not Frame and leaves it in last, which tells a proper end from
// a cut or damage.
std::vector<RecordFrame> ReadAll(RecordReader& reader, RecordReader::Status& last) {
    std::vector<RecordFrame> frames;
    RecordFrame frame;
    while ((last = reader.Next(frame)) == RecordReader::Status::Frame) {
        frames.push_back(frame);
    }
    return frames;
}

TEST(RecordFileTest, FramesComeBackWithTheirTimesAndTheHeader) {
    const Written w = WriteSample();
    std::string error;
    auto reader = RecordReader::FromBytes(w.bytes, error);
    ASSERT_NE(reader, nullptr) << error;
    EXPECT_EQ(reader->header().roomName, "Sala 7");
    EXPECT_EQ(reader->header().gameVersion, "1.4");
    EXPECT_EQ(reader->header().protocolVersion, 3u);
    EXPECT_EQ(reader->header().startUnixMs, 1'766'620'800'000);
    RecordReader::Status last{};
    const auto frames = ReadAll(*reader, last);
    EXPECT_EQ(last, RecordReader::Status::End);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].message, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_TRUE(frames[1].message.empty());
    EXPECT_EQ(frames[2].message.size(), 300u);
    EXPECT_DOUBLE_EQ(frames[2].serverTime, 1.0);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].offset, w.frameOffsets[i]);
    }
}

// Every cut after the header keeps exactly the frames that ended before it, and says where it stopped.
TEST(RecordFileTest, ACutFileReadsUpToItsLastWholeFrame) {
    const Written w = WriteSample();
    // Begins right behind the file header and ends one byte short of the full file, so the last
    // frame is incomplete at each cut.
    for (std::size_t cut = w.frameOffsets[0]; cut < w.bytes.size(); ++cut) {
        std::vector<std::uint8_t> part(w.bytes.begin(), w.bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        std::string error;
        auto reader = RecordReader::FromBytes(part, error);
        ASSERT_NE(reader, nullptr) << error;
        RecordReader::Status last{};
        const auto frames = ReadAll(*reader, last);
        std::size_t whole = 0;
        // Counts the frames that end at or before the cut. With a 20-byte frame header, frame 0
        // takes 23 bytes: a cut 30 bytes behind the file header leaves one whole frame and stops
        // inside frame 1.
        while (whole + 1 < w.frameOffsets.size() && w.frameOffsets[whole + 1] <= cut) {
            ++whole;
        }
        const bool onBoundary = cut == w.frameOffsets[whole];
        EXPECT_EQ(frames.size(), whole) << "cut at " << cut;
        // A cut exactly between two frames looks the same as a shorter record, so it counts as a
        // normal end.
        EXPECT_EQ(last, onBoundary ? RecordReader::Status::End : RecordReader::Status::Truncated) << cut;
        if (!onBoundary) {
            EXPECT_NE(reader->error().find("offset " + std::to_string(w.frameOffsets[whole])),
                      std::string::npos)
                << reader->error();
        }
    }
}

TEST(RecordFileTest, AFlippedByteStopsReadingAtItsFrame) {
    const Written w = WriteSample();
    struct Case {
        std::size_t frame;
        std::size_t byteInFrame;  // < 20: the frame header; beyond: the message
    };
    // Covers bytes of the frame header and of the message. Frame 1 has no message, so its byte 19
    // is also its last; byte 60 of frame 2 is message byte 40.
    for (const Case c : {Case{0, 0}, Case{0, 5}, Case{1, 19}, Case{2, 3}, Case{2, 60}, Case{0, 21}}) {
        std::vector<std::uint8_t> bytes = w.bytes;
        const std::size_t at = w.frameOffsets[c.frame] + c.byteInFrame;
        bytes[at] ^= 0x10;
        std::string error;
        auto reader = RecordReader::FromBytes(bytes, error);
        ASSERT_NE(reader, nullptr) << error;
        RecordReader::Status last{};
        const auto frames = ReadAll(*reader, last);
        // Frames before the damaged one are still returned: damage in frame 2 yields two frames,
        // damage in frame 0 none.
        EXPECT_EQ(frames.size(), c.frame) << at;
        EXPECT_EQ(last, RecordReader::Status::Damaged) << at;
        EXPECT_NE(reader->error().find("offset " + std::to_string(w.frameOffsets[c.frame])),
                  std::string::npos)
            << reader->error();
        RecordFrame again;
        // Damage is final: a further call repeats the status and does not search for the next
        // intact frame.
        EXPECT_EQ(reader->Next(again), RecordReader::Status::Damaged);
    }
}

TEST(RecordFileTest, ABadHeaderIsRefusedWithAReason) {
    const Written w = WriteSample();
    std::string error;
    EXPECT_EQ(RecordReader::FromBytes({'n', 'o', 'p', 'e'}, error), nullptr);
    EXPECT_NE(error.find("not a match record"), std::string::npos);

    // Each case alters a fresh copy, so a reason can only come from its own change.
    std::vector<std::uint8_t> damaged = w.bytes;
    damaged[20] ^= 1;  // inside the game version
    EXPECT_EQ(RecordReader::FromBytes(damaged, error), nullptr);
    EXPECT_NE(error.find("damaged"), std::string::npos) << error;

    std::vector<std::uint8_t> future = w.bytes;
    // This changes the header just as the case above does, yet the reason must name the version
    // and not damage, so that a newer format is reported as such.
    future[8] = 9;  // format version
    EXPECT_EQ(RecordReader::FromBytes(future, error), nullptr);
    EXPECT_NE(error.find("format version 9"), std::string::npos) << error;

    EXPECT_EQ(RecordReader::Open("/nonexistent/dir/x.skyrec", error), nullptr);
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

}  // namespace
}  // namespace sky::wire
