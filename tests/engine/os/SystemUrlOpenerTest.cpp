/*
 * Checks which links count as web links, and that opening one reports success or failure by
 * whether the opener command could be started.
 */
#include <gtest/gtest.h>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/os/SystemUrlOpener.h"
#include "platform/engine/render/Application.h"

namespace {

using sky::SystemUrlOpener;

TEST(SystemUrlOpenerTest, OnlyCleanWebLinksAreHandedOver) {
    // The scheme may be in capitals, but something must follow it, and a space or line break
    // anywhere refuses the link.
    const std::pair<const char*, bool> cases[] = {
        {"https://skydrop.example.com/terms", true},
        {"HTTP://skydrop.example.com/privacy?x=1", true},
        {"https://", false},
        {"mailto:someone@example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--new-window", false},
        {"-https://example.com", false},
        {"", false},
    };
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(SystemUrlOpener::IsWebLink(url), ok) << url;
    }
}

class SystemUrlOpenerAppTest : public EngineTest {};

TEST_F(SystemUrlOpenerAppTest, StartsTheOpenerAndReportsOneThatCannotStart) {
    // The standard command true exits at once, so the start succeeds without opening anything.
    EXPECT_TRUE(SystemUrlOpener("true").Open("https://skydrop.example.com/terms"));
    // The same command would start, so this failure comes from the ftp scheme.
    EXPECT_FALSE(SystemUrlOpener("true").Open("ftp://skydrop.example.com/terms"));
    EXPECT_FALSE(SystemUrlOpener("/nonexistent/opener").Open("https://skydrop.example.com/terms"));
    EXPECT_TRUE(app.log().Contains("Cannot start /nonexistent/opener"));
}

TEST_F(SystemUrlOpenerAppTest, InstalledOpenerServesApplicationOpenUrl) {
    SystemUrlOpener::Install(app, "/nonexistent/opener");
    sky::Application::OpenURL("https://skydrop.example.com/privacy");
    // The test takes no result from OpenURL, so the log shows that the installed opener was
    // reached.
    EXPECT_TRUE(app.log().Contains("Cannot start /nonexistent/opener"));
}

}  // namespace
