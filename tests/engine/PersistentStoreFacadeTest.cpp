#include "platform/engine/App.h"
#include "platform/engine/PersistentStore.h"
#include "platform/engine/Store.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace sky {
namespace {

namespace fs = std::filesystem;

class PersistentStoreFacadeTest : public testing::Test {
protected:
    PersistentStoreFacadeTest() {
        std::string pattern = (fs::temp_directory_path() / "skydrop-facade-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("mkdtemp failed");
        }
        m_dir = pattern;
    }
    ~PersistentStoreFacadeTest() override {
        std::error_code ignored;
        fs::remove_all(m_dir, ignored);
    }

    App::Options Options() const { return {.storePath = m_dir / "store.db", .consoleLog = false}; }

    fs::path m_dir;
};

TEST_F(PersistentStoreFacadeTest, StaticsReachTheCurrentAppsStoreAndItsFileAfterQuit) {
    {
        App app(Options());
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
        app.Step(1.0 / 60.0);
        EXPECT_FALSE(app.store().hasPending());
        Store::SetInt("#moeda$", 80);
        Store::Flush();
        EXPECT_FALSE(app.store().hasPending());
    }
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

TEST_F(PersistentStoreFacadeTest, EachAppHasItsOwnStore) {
    App first({.consoleLog = false});
    App second({.consoleLog = false});
    {
        const App::Scope scope(first);
        Store::SetInt("slot1", 3);
    }
    const App::Scope scope(second);
    EXPECT_FALSE(Store::HasKey("slot1"));
    EXPECT_TRUE(second.store().inMemory());
    EXPECT_EQ(first.store().GetInt("slot1"), 3);
}

}  // namespace
}  // namespace sky
