/*
 * Runs the built game client as a child process and judges it from outside, by its exit status,
 * its printed text and the files it leaves. The statuses seen here are 0 for a good run, 1 for a
 * script whose expectation failed and 2 for a start that was refused. Each test works in a new
 * temporary directory and names a store inside it, so runs do not meet in the default store.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct ClientRun {
    // Stays at -1 when the client was never started, a value that no test expects.
    int status = -1;
    std::string output;
};

// Runs the game client with `arguments` (already shell-safe: test-made paths only), both streams captured.
ClientRun RunClient(const std::string& arguments) {
    const std::string command = std::string(SKYDROP_BIN) + " " + arguments + " 2>&1";
    ClientRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return run;
    }
    std::array<char, 4096> buffer{};
    std::size_t got = 0;
    // Reads to the end of the stream before pclose, as closing the pipe early would break the
    // client's remaining writes.
    while ((got = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        run.output.append(buffer.data(), got);
    }
    const int status = pclose(pipe);
    // WEXITSTATUS has a meaning only after a normal exit; any other ending is reported as -1.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A file that cannot be opened yields an empty string, which the wait for the store holder relies
// on. Binary mode keeps the bytes as they are for the comparison of dumps.
std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class HeadlessRunTest : public ::testing::Test {
protected:
    HeadlessRunTest() {
        dir = fs::temp_directory_path() / ("skydrop-app-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier process with the same id may have left behind, such as an old
        // store.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    ~HeadlessRunTest() override { fs::remove_all(dir); }

    std::string Script(const char* name) const { return std::string(SKYDROP_SCRIPTS) + "/" + name; }

    fs::path dir;
};

TEST_F(HeadlessRunTest, DefaultRunStepsTheFirstSceneAndSaysSo) {
    const ClientRun run = RunClient("--headless --frames 600 --quiet --store " + (dir / "s.db").string());
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("scene \"MainMenu\""), std::string::npos) << run.output;
    // 600 frames in 10.00 s pins the default frame time at 1/60 s.
    EXPECT_NE(run.output.find("stepped 600 frames, 10.00 s of game time"), std::string::npos) << run.output;
    EXPECT_TRUE(fs::exists(dir / "s.db"));
}

TEST_F(HeadlessRunTest, SameScriptTwiceGivesByteIdenticalDumps) {
    for (const char* name : {"a", "b"}) {
        // Each run gets a store of its own, so the second does not start from what the first
        // saved.
        const fs::path store = dir / (std::string(name) + ".db");
        const ClientRun run = RunClient("--headless --quiet --store " + store.string() + " --script " +
                                        Script("smoke.json") + " --dump " + (dir / name).string() + ".json");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("passed (10 steps)"), std::string::npos) << run.output;
    }
    const std::string first = ReadFile(dir / "a.json");
    // Two missing dumps would both read as empty and compare equal, so the content is checked
    // first.
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFile(dir / "b.json"));
    const nlohmann::json dump = nlohmann::json::parse(first);
    EXPECT_EQ(dump["scene"], "MainMenu");
    EXPECT_EQ(dump["objects"][0]["name"], "UpdateManager");
}

TEST_F(HeadlessRunTest, FailedExpectationExitsNonZeroWithStepAndReason) {
    const ClientRun run = RunClient("--headless --quiet --store " + (dir / "s.db").string() + " --script " +
                                    Script("failing.json"));
    // Status 1 tells a script that ran and failed from a command line that was refused, which
    // gives 2.
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.output.find("failed at step 2: scene is \"MainMenu\", expected \"GAME\""),
              std::string::npos)
        << run.output;
}

TEST_F(HeadlessRunTest, BadArgumentsAreRefusedWithAClearMessage) {
    const std::string store = " --store " + (dir / "s.db").string();
    const struct {
        std::string arguments;
        const char* message;
    } cases[] = {
        {"--headless --frames -5" + store, "--frames must be 0 or more, not -5"},
        {"--headless --frames 1 --frame-time 0" + store,
         "--frame-time must be a positive number of seconds, not 0"},
        {"--headless --frames 1 --frame-time -0.5" + store, "--frame-time must be a positive number"},
        {"--headless --frames 1 --settings " + (dir / "missing.json").string() + store, "no settings file"},
        {"--headless --window --script " + Script("smoke.json") + store,
         "--window and --headless exclude each other"},
        {"--window --frames 1" + store, "--window plays a --script in the window; name the script"},
    };
    for (const auto& c : cases) {
        const ClientRun run = RunClient(c.arguments);
        EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.output;
        EXPECT_NE(run.output.find(c.message), std::string::npos) << c.arguments << "\n" << run.output;
        // The "stepped" summary must be absent: the client has to refuse before it runs any frame,
        // not complain afterwards.
        EXPECT_EQ(run.output.find("stepped"), std::string::npos) << c.arguments << "\n" << run.output;
    }
    // Without --settings the default file beside the store may be absent.
    EXPECT_EQ(RunClient("--headless --quiet --frames 1" + store).status, 0);
}

TEST_F(HeadlessRunTest, StoreInUseIsAClearError) {
    const fs::path store = dir / "s.db";
    const fs::path holderOut = dir / "holder.txt";
    // A long first run holds the store while the second one starts.
    const std::string holder = std::string(SKYDROP_BIN) + " --headless --quiet --frames 100000000 --store " +
                               store.string() + " >" + holderOut.string() + " 2>&1 & echo $!";
    // The shell puts the client in the background, prints its process id and exits. The client's
    // own output goes to a file, so it does not hold this pipe open and pclose returns at once.
    FILE* pipe = popen(holder.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    long pid = 0;
    ASSERT_EQ(std::fscanf(pipe, "%ld", &pid), 1);
    pclose(pipe);
    // The holder announces itself once its store is open; wait for that, within a deadline.
    bool holding = false;
    // Up to 3000 attempts of 10 ms each, about 30 s. Until the holder's file exists, ReadFile
    // returns an empty string and the wait goes on.
    for (int attempt = 0; attempt < 3000 && !holding; ++attempt) {
        holding = ReadFile(holderOut).find("headless, store") != std::string::npos;
        if (!holding) {
            ::usleep(10 * 1000);
        }
    }
    ClientRun second;
    // If the holder never got ready, the second client is not started and `second` keeps its -1.
    if (holding) {
        second = RunClient("--headless --quiet --frames 1 --store " + store.string());
    }
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // Asserted only after the kill. A fatal failure leaves the test at once, and the holder, with
    // 100000000 frames to go, would be left running.
    ASSERT_TRUE(holding) << ReadFile(holderOut);
    EXPECT_EQ(second.status, 2) << second.output;
    EXPECT_NE(second.output.find("in use"), std::string::npos) << second.output;
}

}  // namespace
