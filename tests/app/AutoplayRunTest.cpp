#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// A run of the client with no script and no display walks the shipped autoplay script: name,
// agreements, the embedded server, the auto-match, "GAME" and back, each step printed.
TEST(AutoplayRunTest, AHeadlessRunWithoutAScriptWalksIntoAMatchAndBack) {
    const fs::path dir = fs::temp_directory_path() / ("skydrop-autoplay-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // The settings file is read beside the default store; point both at a fresh directory.
    const std::string command = "env -u DISPLAY -u WAYLAND_DISPLAY HOME=" + dir.string() +
                                " XDG_DATA_HOME=" + dir.string() + " " + std::string(SKYDROP_BIN) +
                                " --quiet 2>&1";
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
         {"store (memory)", "autoplay: typing the name", "autoplay: in the lobby",
          "autoplay: reached \"GAME\"", "autoplay: back in the main menu", "passed (35 steps)"}) {
        EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
    }
}

}  // namespace
