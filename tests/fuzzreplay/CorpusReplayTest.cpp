// Replays the room server's fuzz corpus with the regular compiler: every seed (and every input the
// fuzzer kept and someone committed) must run clean, so a fault the fuzzer once found stays fixed.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "RoomScriptHarness.h"

namespace {

namespace fs = std::filesystem;
using sky::fuzz::FuzzScript;
using sky::fuzz::RunRoomFuzz;

std::vector<fs::path> CorpusFiles() {
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(SKYDROP_FUZZ_CORPUS)) {
        if (entry.is_regular_file()) {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::uint8_t> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(FuzzCorpusReplay, EverySeedRunsClean) {
    const auto files = CorpusFiles();
    ASSERT_GE(files.size(), 10u) << "the seed corpus is missing: " << SKYDROP_FUZZ_CORPUS;
    for (const auto& file : files) {
        const auto input = ReadFile(file);
        EXPECT_EQ(RunRoomFuzz(input), "") << file.filename();
    }
}

TEST(FuzzCorpusReplay, EmptyAndJunkInputsRunClean) {
    EXPECT_EQ(RunRoomFuzz({}), "");
    std::vector<std::uint8_t> junk(2048);
    for (std::size_t i = 0; i < junk.size(); ++i) {
        junk[i] = static_cast<std::uint8_t>((i * 2654435761u) >> 13);
    }
    EXPECT_EQ(RunRoomFuzz(junk), "");
}

// The harness must be able to see a disturbed room, or a clean run proves nothing: a peer that knows
// the password joins the private room, and the harness reports it.
TEST(FuzzCorpusReplay, HarnessNoticesAJoinOfTheGuardedRoom) {
    FuzzScript script;
    script.Hello(0, "intruder").Step();
    script.Seal(0, sky::wire::JoinRoom{"calm-private", "kW3v-9qLx-Tb7e-Zr2m-Hy6d", {}}).Step(2);
    const std::string found = RunRoomFuzz(script.bytes());
    EXPECT_NE(found.find("changed its members"), std::string::npos) << found;
    EXPECT_NE(found.find("received PlayerJoined"), std::string::npos) << found;
}

}  // namespace
