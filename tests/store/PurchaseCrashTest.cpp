/*
 * Kills a helper process while it is buying and checks that the store file holds each purchase
 * either whole or not at all. PrepareStore writes a fresh file with the starting coins,
 * PurchaseChild runs the helper and follows its progress by the words it prints, and CheckStore
 * reopens the file and compares coins with items. One full run measures how long the purchases
 * take, then a hundred trials each kill a new helper at a random moment within about that time.
 * The helper must be gone before the file is opened again.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "core/StoreKeys.h"
#include "platform/engine/PersistentStore.h"
#include "store/CartValues.h"
#include "store/StoreFixture.h"

extern char** environ;

namespace {

constexpr int kCarts = 8;
// Eight carts at 60 cost 480 of the 1000 coins, so the balance cannot run out and a full run
// leaves 520.
constexpr int kCartPrice = 60;
constexpr int kStartCoins = 1000;

// The helper that buys on the file, with its standard output on a pipe.
class PurchaseChild {
public:
    explicit PurchaseChild(const std::filesystem::path& file) {
        int fds[2];
        if (pipe(fds) != 0) {
            throw std::runtime_error("pipe");
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child, standard output becomes the pipe's write end and the read end is closed.
        // The parent keeps the opposite end.
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const std::string path = SKYDROP_PURCHASE_CHILD;
        const std::string fileArg = file.string();
        const std::string carts = std::to_string(kCarts);
        std::array<char*, 4> argv{const_cast<char*>(path.c_str()), const_cast<char*>(fileArg.c_str()),
                                  const_cast<char*>(carts.c_str()), nullptr};
        const int spawned = posix_spawn(&m_pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The parent must give up its copy of the write end. While it stayed open, read would not
        // report the end of the output after the child exits, and WaitFor would sit until its
        // deadline.
        close(fds[1]);
        m_out = fds[0];
        // posix_spawn reports failure through its return value. Throwing from a constructor skips
        // the destructor, so the read end is closed here.
        if (spawned != 0) {
            close(m_out);
            throw std::runtime_error("cannot start " + path);
        }
    }
    ~PurchaseChild() {
        // Still positive when a failed ASSERT left the test before Wait. The child is then killed
        // and reaped here, so it does not outlive the test.
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            Wait();
        }
        close(m_out);
    }
    PurchaseChild(const PurchaseChild&) = delete;
    PurchaseChild& operator=(const PurchaseChild&) = delete;

    // Reads until `word` arrives; false when the output ends or ten seconds pass first.
    bool WaitFor(const std::string& word) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        // The search covers everything received so far, so a word split over two reads is found,
        // and one that arrived with an earlier word is found without reading again.
        while (m_read.find(word) == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd poll_fd{m_out, POLLIN, 0};
            // Each poll gets only the time left until the deadline, so output that trickles in
            // cannot stretch the ten seconds.
            if (left.count() <= 0 || poll(&poll_fd, 1, static_cast<int>(left.count())) <= 0) {
                return false;
            }
            char buffer[64];
            const ssize_t got = read(m_out, buffer, sizeof buffer);
            if (got <= 0) {
                return false;
            }
            m_read.append(buffer, static_cast<std::size_t>(got));
        }
        return true;
    }
    // Call this before Wait, which sets m_pid to -1: to kill(), that value means every process the
    // caller may signal.
    void Kill() { kill(m_pid, SIGKILL); }
    // The exit status, once the child has gone.
    int Wait() {
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return status;
    }

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_read;
};

void PrepareStore(const std::filesystem::path& file) {
    std::error_code ignored;
    // A killed run can leave the -wal and -shm companions behind. They go together with the main
    // file, so that a trial does not start from an earlier trial's log. Files that do not exist
    // are no error.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        std::filesystem::remove(file.string() + suffix, ignored);
    }
    auto store = sky::PersistentStore::Open(file);
    store->SetInt(StoreKeys::moeda.name, kStartCoins);
    store->Close();
}

// How many carts the file shows bought; fails the test when the coins and the items disagree.
int CheckStore(const std::filesystem::path& file, const int trial) {
    auto store = sky::PersistentStore::Open(file);
    int bought = 0;
    for (int i = 0; i < kCarts; ++i) {
        const int hat = store->GetInt(StoreKeys::BoughtItemKey(BuyType::hat, i));
        const int mask = store->GetInt(StoreKeys::BoughtItemKey(BuyType::mask, i));
        const int shoes = store->GetInt(StoreKeys::BoughtItemKey(BuyType::shoes, i));
        EXPECT_TRUE(hat == mask && mask == shoes) << "trial " << trial << ": cart " << i << " half bought";
        // At cart i, bought equals i only if all the carts before it were bought. With cart 2
        // missing and cart 3 bought, bought is 2 at i = 3 and the check fails.
        EXPECT_TRUE(hat == 0 || bought == i) << "trial " << trial << ": cart " << i << " bought out of order";
        bought += hat;
    }
    // Three whole carts must leave 1000 - 3 * 60 = 820 coins.
    EXPECT_EQ(store->GetInt(StoreKeys::moeda.name), kStartCoins - kCartPrice * bought)
        << "trial " << trial << ": coins and items disagree";
    store->Close();
    return bought;
}

TEST(PurchaseCrashTest, AKilledPurchaseLeavesTheOldBalanceAndNoItemOrTheNewBalanceAndTheItem) {
    StoreTempDir dir;
    const std::filesystem::path file = dir.path() / "store.db";

    // One uninterrupted run gives the span in which the kills are spread.
    PrepareStore(file);
    std::chrono::microseconds span{};
    {
        PurchaseChild child(file);
        ASSERT_TRUE(child.WaitFor("ready"));
        const auto begin = std::chrono::steady_clock::now();
        ASSERT_TRUE(child.WaitFor("done"));
        span =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - begin);
        ASSERT_EQ(child.Wait(), 0);
    }
    ASSERT_EQ(CheckStore(file, -1), kCarts);

    std::mt19937 random(20261224);
    // The range runs a tenth past the measured span, so some kills may land after the last
    // purchase: a span of 20000 microseconds gives delays from 0 to 22000.
    std::uniform_int_distribution<long> delay(0, span.count() + span.count() / 10);
    int cutShort = 0;
    for (int trial = 0; trial < 100; ++trial) {
        PrepareStore(file);
        {
            PurchaseChild child(file);
            ASSERT_TRUE(child.WaitFor("ready")) << "trial " << trial;
            // The kill lands at a moment drawn over the purchases' span.
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            child.Kill();
            // Waiting makes sure the killed process has really ended before CheckStore opens its
            // file.
            child.Wait();
        }
        const int bought = CheckStore(file, trial);
        cutShort += bought < kCarts ? 1 : 0;
        // CheckStore reports with EXPECT, which does not stop the test, so the loop ends itself at
        // the first trial that fails.
        if (::testing::Test::HasFailure()) {
            return;
        }
    }
    ::testing::Test::RecordProperty("cut_short", cutShort);
}

}  // namespace
