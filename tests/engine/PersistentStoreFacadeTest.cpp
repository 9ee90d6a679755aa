/*
 * Drives the static Store calls through a running App and checks that they reach that app's own
 * store. The tests make an App current with a Scope, write through Store, and then look at the
 * same data through app.store() or through a second App opened later on the same file. Stepping
 * the app is what saves pending changes between explicit flushes, so the disk-full test steps
 * frames while saving is impossible and again once it is possible.
 */
#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/Store.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace sky {
namespace {

namespace fs = std::filesystem;

class PersistentStoreFacadeTest : public testing::Test {
protected:
    PersistentStoreFacadeTest() {
        std::string pattern = (fs::temp_directory_path() / "skydrop-facade-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so the buffer must be writable and holds the
        // real directory name afterwards.
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_dir = pattern;
    }
    ~PersistentStoreFacadeTest() override {
        // The error_code overload reports failure without throwing, which a destructor must not
        // do.
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    App::Options Options() const { return {.storePath = m_dir / "store.db", .consoleLog = false}; }

    fs::path m_dir;
};

TEST_F(PersistentStoreFacadeTest, StaticsReachTheCurrentAppsStoreAndItsFileAfterQuit) {
    {
        App app(Options());
        // Declared after the app so that it is destroyed first, while the app it refers to still
        // exists.
        const App::Scope scope(app);
        Store::SetInt("#moeda$", 120);
        Store::SetFloat("qorv.settings.volume", 0.25f);
        Store::SetString("PlayerName", "Guest42");
        Store::SetInt("Kick", 1);
        EXPECT_EQ(Store::GetInt("#moeda$"), 120);
        EXPECT_EQ(app.store().GetInt("#moeda$"), 120);
        EXPECT_TRUE(Store::HasKey("PlayerName"));
        Store::DeleteKey("Kick");
        EXPECT_FALSE(Store::HasKey("Kick"));
        // One step is enough to save what the statics changed, with no Flush.
        app.Step(1.0 / 60.0);
        EXPECT_FALSE(app.store().hasPending());
        Store::SetInt("#moeda$", 80);
        Store::Flush();
        EXPECT_FALSE(app.store().hasPending());
    }
    // The first app had to end with its block, because a store file accepts one opener at a time.
    App app(Options());
    const App::Scope scope(app);
    EXPECT_EQ(Store::GetInt("#moeda$"), 80);
    EXPECT_EQ(Store::GetFloat("qorv.settings.volume", 1.0f), 0.25f);
    EXPECT_EQ(Store::GetString("PlayerName"), "Guest42");
    EXPECT_EQ(Store::GetInt("Kick", -1), -1);
    EXPECT_EQ(Store::GetString("missing", "fallback"), "fallback");
    Store::DeleteAll();
    EXPECT_FALSE(Store::HasKey("#moeda$"));
}

long WarningsAbout(const Logger& log, const std::string_view fragment) {
    const auto& lines = log.Lines();
    return std::count_if(lines.begin(), lines.end(), [fragment](const LogLine& line) {
        return line.level == LogLevel::Warning && line.text.find(fragment) != std::string::npos;
    });
}

TEST_F(PersistentStoreFacadeTest, AFullDiskWarnsOnceKeepsTheGameGoingAndSavesEverythingOnceThereIsRoom) {
    // Eight of these make 128 KiB of new data, which cannot be saved while the page limit is 0.
    const std::string bulk(16 * 1024, 'x');
    {
        App app(Options());
        const App::Scope scope(app);
        Store::SetString("PlayerName", "Guest42");
        Store::SetInt("isAgreement", 1);
        Store::Flush();
        app.store().LimitPages(0);

        for (int i = 0; i < 8; ++i) {
            Store::SetString(fmt::format("bulk{}", i), bulk);
        }
        const std::int64_t framesBefore = app.clock().frameCount();
        for (int frame = 0; frame < 30; ++frame) {
            ASSERT_NO_THROW(app.Step(1.0 / 60.0));
            // Changes made while saving fails must be readable at once and must be the values
            // saved later: "Guest43" replaces the "Guest42" already on disk.
            if (frame == 10) {
                Store::SetInt("#moeda$", 120);
                Store::SetString("PlayerName", "Guest43");
            }
        }
        EXPECT_EQ(app.clock().frameCount(), framesBefore + 30);
        EXPECT_TRUE(app.store().hasPending());
        // Saving stays impossible for all 30 steps, but the log gets a single warning and not one
        // per frame.
        EXPECT_EQ(WarningsAbout(app.log(), "could not save"), 1);
        EXPECT_EQ(Store::GetInt("#moeda$"), 120);

        app.store().LimitPages(1 << 20);
        app.Step(1.0 / 60.0);
        EXPECT_FALSE(app.store().hasPending());
        EXPECT_TRUE(app.log().Contains("saved again"));
    }
    App app(Options());
    const App::Scope scope(app);
    EXPECT_EQ(Store::GetInt("isAgreement"), 1);
    EXPECT_EQ(Store::GetString("PlayerName"), "Guest43");
    EXPECT_EQ(Store::GetInt("#moeda$"), 120);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Store::GetString(fmt::format("bulk{}", i)), bulk) << i;
    }
}

TEST_F(PersistentStoreFacadeTest, EachAppHasItsOwnStore) {
    App first({.consoleLog = false});
    App second({.consoleLog = false});
    {
        const App::Scope scope(first);
        Store::SetInt("slot1", 3);
    }
    const App::Scope scope(second);
    EXPECT_FALSE(Store::HasKey("slot1"));
    // Without a storePath the app keeps its store in memory, so the two apps share no file.
    EXPECT_TRUE(second.store().inMemory());
    EXPECT_EQ(first.store().GetInt("slot1"), 3);
}

}  // namespace
}  // namespace sky
