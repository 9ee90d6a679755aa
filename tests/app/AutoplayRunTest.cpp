#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

std::size_t Occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

// A run of the client with no script and no display walks the shipped autoplay script: name,
// agreements, the embedded server, the auto-match, the waiting room, the map, the aircraft, the jump,
// the parachute, the landing, the fight, the end screen and home, each step printed once, whether or not the
// log is echoed too.
struct Echo {
    const char* name;
    const char* arguments;
};

class AutoplayRunTest : public ::testing::TestWithParam<Echo> {};

TEST_P(AutoplayRunTest, AHeadlessRunWithoutAScriptWalksIntoAMatchAndBack) {
    const fs::path dir = fs::temp_directory_path() /
                         ("skydrop-autoplay-" + std::to_string(::getpid()) + "-" + GetParam().name);
    fs::create_directories(dir);
    // The settings file is read beside the default store; point both at a fresh directory.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + dir.string() +
                                " XDG_DATA_HOME=" + dir.string() + " " + std::string(SKYDROP_BIN) + " " +
                                GetParam().arguments + " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    fs::remove_all(dir);
    ASSERT_TRUE(WIFEXITED(status)) << output;
    EXPECT_EQ(WEXITSTATUS(status), 0) << output;
    for (const char* line :
         {"autoplay: typing the name", "autoplay: in the lobby", "autoplay: reached \"GAME\"",
          "autoplay: on the map \"gameplay\"", "autoplay: aboard the aircraft", "autoplay: jumped",
          "autoplay: the parachute is open", "autoplay: Skydiver landed at",
          "autoplay: Skydiver opens fire on", "is down; kills 1", "autoplay: Skydiver is down; place",
          "autoplay: the end screen", "autoplay: back in the main menu",
          "autoplay: a whole match headless, seed", "autoplay: the whole match ended after"}) {
        EXPECT_EQ(Occurrences(output, line), 1u) << line << "\n" << output;
    }
    for (const char* line : {"store (memory)", "passed (73 steps)"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
}

INSTANTIATE_TEST_SUITE_P(QuietOrEchoed, AutoplayRunTest,
                         ::testing::Values(Echo{"quiet", "--quiet"}, Echo{"echoed", ""}),
                         [](const ::testing::TestParamInfo<Echo>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
