/*
 * Checks that the static calls for quality, links, quitting and frame rate work on the App that is
 * current when they are made. A test calls the static function and then reads the result back
 * through the same function, through the App's own service, or through the log. The App and the
 * frame driver come from the fixture, and a second App entered through a scope shows that the
 * state is kept apart.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Time.h"
#include "platform/engine/render/Application.h"
#include "platform/engine/render/QualitySettings.h"

using sky::AnisotropicFiltering;
using sky::Application;
using sky::QualitySettings;

using QualityAndApplicationTest = EngineTest;

TEST_F(QualityAndApplicationTest, QualityLevelsAreNamedAndClamped) {
    EXPECT_EQ(QualitySettings::names(),
              (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
    QualitySettings::SetQualityLevel(5, true);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    // The second argument is remembered with the change, and the check two lines down reads it
    // back from the App's state.
    QualitySettings::SetQualityLevel(1, false);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_FALSE(app.Service<sky::QualityState>().lastChangeApplyExpensive());
    // Six names give levels 0 to 5, so 17 is pulled down to 5 and -2 is raised to 0 rather than
    // refused.
    QualitySettings::SetQualityLevel(17);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 5);
    QualitySettings::SetQualityLevel(-2);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);

    for (const auto mode :
         {AnisotropicFiltering::Disable, AnisotropicFiltering::ForceEnable, AnisotropicFiltering::Enable}) {
        QualitySettings::SetAnisotropicFiltering(mode);
        EXPECT_EQ(QualitySettings::anisotropicFiltering(), mode);
    }
}

TEST_F(QualityAndApplicationTest, QualityBelongsToOneApp) {
    sky::App other(MakeOptions());
    QualitySettings::SetQualityLevel(0);
    {
        const sky::App::Scope otherScope(other);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), sky::QualityState::kDefaultLevel);
    }
    // The inner scope has ended, so the fixture's App is current again and still has the level set
    // before it.
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
}

TEST_F(QualityAndApplicationTest, OpenUrlGoesToTheInstalledOpenerOrTheLog) {
    Application::OpenURL("https://example.org/terms");
    // No opener is installed yet, so the link is only recorded and logged.
    auto& state = app.Service<sky::ApplicationState>();
    EXPECT_EQ(state.lastOpenedUrl(), "https://example.org/terms");
    EXPECT_TRUE(app.log().Contains("https://example.org/terms"));

    std::vector<std::string> opened;
    // The opener writes to the local list by reference, so it must not be called once this test
    // body has ended.
    state.SetUrlOpener([&opened](const std::string& url) { opened.push_back(url); });
    Application::OpenURL("http://example.org/privacy");
    EXPECT_EQ(opened, (std::vector<std::string>{"http://example.org/privacy"}));

    struct Case {
        const char* url;
        bool openable;
    };
    for (const Case c : {Case{"HTTPS://example.org", true}, Case{"mailto:staff@example.org", true},
                         Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                         Case{"https://example.org/a b", false}, Case{"https://example.org/\n--x", false},
                         Case{"", false}, Case{"https://", false}, Case{"example.org", false}}) {
        EXPECT_EQ(sky::ApplicationState::IsOpenableUrl(c.url), c.openable) << c.url;
    }
    // A refusal also leaves the last opened link as it was, not just the opener's list.
    Application::OpenURL("file:///etc/passwd");
    EXPECT_EQ(opened.size(), 1u) << "a refused link never reaches the opener";
    EXPECT_EQ(state.lastOpenedUrl(), "http://example.org/privacy");
}

TEST_F(QualityAndApplicationTest, QuitAsksTheDriverToStop) {
    EXPECT_FALSE(app.quitRequested());
    Application::Quit();
    EXPECT_TRUE(app.quitRequested());
    // Counted after Quit, so the five frames asked for next must add nothing.
    const auto before = driver.framesRun();
    Frames(5);
    EXPECT_EQ(driver.framesRun(), before);
}

TEST_F(QualityAndApplicationTest, ApplicationFacadeReadsTheApp) {
    EXPECT_EQ(Application::version(), app.settings().gameVersion());
    EXPECT_FALSE(Application::isMobilePlatform());
    Application::SetTargetFrameRate(30);
    // The rate set through one facade is read through the other, which shows they share one value.
    EXPECT_EQ(sky::Time::targetFrameRate(), 30);
    EXPECT_EQ(Application::targetFrameRate(), 30);
}
