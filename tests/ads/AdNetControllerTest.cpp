/*
 * Drives the ad controller inside a headless app and checks it by the lines it logs, the events it
 * raises and the overlay the ads SDK shows. A fixture test passes its own "ads" settings to Start,
 * advances game time with Seconds and then reads Log, which also empties the record. Timings are
 * chosen around the configured load and close delays, so a changed delay or a new log line can
 * break an exact comparison. One plain test reads the ads settings without an app.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ads/AdNetController.h"
#include "platform/adsdk/AdsConfig.h"
#include "platform/adsdk/MobileAds.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/Logger.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Subscriptions.h"

namespace {

namespace fs = std::filesystem;
using sky::adsdk::MobileAds;

// An App whose settings file holds the given "ads" object, stepped at 10 frames a second.
class AdsTest : public ::testing::Test {
protected:
    // `ads` is raw JSON, pasted in as the value of the "ads" key. The order matters: the settings
    // file has to exist before the App is built from it, and the Scope has to be open before
    // GameObject::Create and MobileAds::Current, which are not told which app they belong to.
    void Start(const std::string& ads) {
        // Process id and test name keep tests that run at the same time from overwriting each
        // other's settings.
        settingsFile = fs::temp_directory_path() /
                       ("skydrop-ads-" + std::to_string(::getpid()) + "-" +
                        ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the App opens the file.
        std::ofstream(settingsFile) << R"({"ads": )" << ads << "}";
        sky::App::Options options;
        options.consoleLog = false;
        options.settingsPath = settingsFile;
        app = std::make_unique<sky::App>(options);
        scope = std::make_unique<sky::App::Scope>(*app);
        driver = std::make_unique<sky::HeadlessDriver>(*app, 0.1);
        app->scenes().Register("Lobby", 0, [] {});
        app->scenes().Register("Match", 1, [] {});
        app->scenes().LoadSceneNow("Lobby");
        controller = &sky::GameObject::Create("AdNet").AddComponent<AdNetController>();
    }
    ~AdsTest() override {
        // Taken down in the reverse order of Start, as the driver and the scope both refer to the
        // app. The file goes last, once no app is left that was built from it.
        driver.reset();
        scope.reset();
        app.reset();
        fs::remove(settingsFile);
    }

    void Seconds(double seconds) { driver->RunSeconds(seconds); }

    // The log since the last call.
    std::vector<std::string> Log() {
        // Lines are copied out before the record is cleared. A test that needs several checks on
        // the same stretch must keep the returned vector, since a second call starts from an empty
        // record.
        std::vector<std::string> lines;
        for (const sky::LogLine& line : app->log().Lines()) {
            lines.push_back(line.text);
        }
        app->log().ClearRecord();
        return lines;
    }
    int Count(const std::vector<std::string>& lines, const std::string& text) {
        // Compares whole lines, so a message that merely contains `text` is not counted.
        return static_cast<int>(std::count(lines.begin(), lines.end(), text));
    }

    fs::path settingsFile;
    std::unique_ptr<sky::App> app;
    std::unique_ptr<sky::App::Scope> scope;
    std::unique_ptr<sky::HeadlessDriver> driver;
    AdNetController* controller = nullptr;
};

TEST_F(AdsTest, FirstFrameInitialisesThenLoadsTheInterstitialAndSurvivesSceneLoads) {
    Start(R"({"loadSeconds": 0.5})");
    // Adding the component does not set the instance yet; that happens in the first frame, which
    // Seconds(0.1) runs at this frame rate.
    EXPECT_EQ(AdNetController::instance(), nullptr);
    Seconds(0.1);
    EXPECT_EQ(AdNetController::instance(), controller);
    Seconds(1.5);
    // Comparing the whole list fixes the order and also rules out extra lines, such as a second
    // request.
    EXPECT_EQ(Log(), (std::vector<std::string>{"scene \"Lobby\" loaded", "Initializing the mobile ads SDK",
                                               "RequestAndLoadInterstitialAd",
                                               "HandleInterstitialAdLoaded event received"}));
    EXPECT_TRUE(controller->interstitialAd->IsLoaded());

    app->scenes().LoadScene("Match");
    Seconds(0.2);
    // The same pointer as before the load: the first controller was kept, not replaced by another.
    EXPECT_EQ(AdNetController::instance(), controller);
}

TEST_F(AdsTest, AFailedInterstitialIsRequestedAgainThirtySecondsLater) {
    Start(R"({"loadSeconds": 0.5, "failLoad": ["interstitial"]})");
    Seconds(1.5);
    std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "RequestAndLoadInterstitialAd"), 1);
    EXPECT_EQ(Count(log, "HandleFailedToReceiveInterstitialAd event received with message: Network error"),
              1);
    // With a load time of 0.5 s the failure falls between 0.5 and 1.5 s, so a retry 30 s later is
    // due between 30.5 and 31.5 s. The two checks stand at those ends: nothing by 30.5 s, one
    // request by 31.5 s.
    Seconds(29.0);
    EXPECT_EQ(Count(Log(), "RequestAndLoadInterstitialAd"), 0);
    Seconds(1.0);
    EXPECT_EQ(Count(Log(), "RequestAndLoadInterstitialAd"), 1);
}

TEST_F(AdsTest, AShownInterstitialClosesOnlyWhenAllowedAndIsReplaced) {
    Start(R"({"loadSeconds": 0.5, "closeAfterSeconds": 5})");
    Seconds(1.5);
    // Throws away the start-up lines, so that the next read holds only what showing the ad caused.
    Log();
    controller->ShowInterstitialAd();
    Seconds(0.1);
    EXPECT_EQ(Log(), std::vector<std::string>{"HandleInterstitialAdOpened event received"});
    MobileAds& sdk = MobileAds::Current();
    ASSERT_TRUE(sdk.overlay().has_value());
    EXPECT_FALSE(sdk.CloseOverlay());  // the close button is not there yet
    // The ad has been up for about 0.1 s when closing is refused; another 5 s takes it past
    // closeAfterSeconds.
    Seconds(5.0);
    EXPECT_TRUE(sdk.CloseOverlay());
    // Long enough for the replacement, requested on closing, to finish its 0.5 s load.
    Seconds(1.0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"HandleInterstitialAdClosed event received",
                                               "RequestAndLoadInterstitialAd",
                                               "HandleInterstitialAdLoaded event received"}));

    // Showing while nothing is loaded starts a new request instead.
    controller->DestroyInterstitialAd();
    controller->ShowInterstitialAd();
    // No frame runs between the call and this check, so the request is made within
    // ShowInterstitialAd itself.
    EXPECT_EQ(Log(), std::vector<std::string>{"RequestAndLoadInterstitialAd"});
}

TEST_F(AdsTest, BannerReportsItsSizeAndIsRequestedAgainAtOnceOnFailure) {
    Start(R"({"loadSeconds": 0.5})");
    // The banner's size follows the screen: 1280 by 720 gives a height of 90 here, and 320 by 480
    // gives 50 below.
    MobileAds::Current().SetScreenSize(1280, 720);
    Seconds(1.5);
    Log();
    controller->RequestBannerAd();
    Seconds(1.0);
    EXPECT_EQ(Log(), (std::vector<std::string>{"RequestBannerAd", "HandleBannerAdLoaded event received",
                                               "Ad Height: 90, width: 1280"}));

    // A small screen gets the shortest banner.
    MobileAds::Current().SetScreenSize(320, 480);
    controller->RequestBannerAd();
    Seconds(1.0);
    // The size line comes last for a loaded banner. The earlier read emptied the record, so it
    // belongs to the second request.
    EXPECT_EQ(Log().back(), "Ad Height: 50, width: 320");
}

TEST_F(AdsTest, UnfilledBannersAreRetriedEveryLoadWithoutPause) {
    Start(R"({"loadSeconds": 0.5, "failLoad": ["banner"]})");
    controller->RequestBannerAd();
    Seconds(2.0);
    // One request at once, then one more each time a load fails (every 0.5 s).
    EXPECT_EQ(Count(Log(), "RequestBannerAd"), 5);
}

TEST_F(AdsTest, RewardedAdEventsReachTheSceneHandlersWithoutRetry) {
    Start(R"({"loadSeconds": 0.5, "closeAfterSeconds": 3, "rewardType": "coins", "rewardAmount": 25})");
    std::vector<std::string> seen;
    // Declared after `seen` and so destroyed before it, because the handlers write into that
    // vector.
    sky::Subscriptions kept;
    kept += controller->OnAdLoadedEvent.Subscribe([&] { seen.push_back("loaded"); });
    kept += controller->OnAdOpeningEvent.Subscribe([&] { seen.push_back("opening"); });
    kept += controller->OnUserEarnedRewardEvent.Subscribe([&](const sky::adsdk::Reward& reward) {
        // The cast drops the decimals, so the amount reads "25" in the expected list.
        seen.push_back("reward " + reward.type + " " + std::to_string(static_cast<int>(reward.amount)));
    });
    kept += controller->OnAdClosedEvent.Subscribe([&] { seen.push_back("closed"); });
    kept += controller->OnAdFailedToShowEvent.Subscribe(
        [&](const sky::adsdk::AdError&) { seen.push_back("failed to show"); });
    Seconds(0.1);
    controller->RequestAndLoadRewardedAd();
    Seconds(1.0);
    controller->ShowRewardedAd();
    // Runs past closeAfterSeconds of 3, so the reward has been given and the overlay may be
    // closed.
    Seconds(3.5);
    ASSERT_TRUE(MobileAds::Current().CloseOverlay());
    Seconds(0.2);
    controller->ShowRewardedAd();  // spent: not reloaded by the controller
    Seconds(0.2);
    // One "loaded" shows that closing a rewarded ad starts no new load, unlike an interstitial;
    // the second show therefore ends in "failed to show".
    EXPECT_EQ(seen,
              (std::vector<std::string>{"loaded", "opening", "reward coins 25", "closed", "failed to show"}));
}

TEST_F(AdsTest, ADestroyedControllerHearsNothingMore) {
    Start(R"({"loadSeconds": 0.5})");
    Seconds(0.1);
    int loaded = 0;
    // Has to be held in a variable although nothing reads it: it keeps the handler subscribed
    // until the test ends.
    const sky::Subscription counting = controller->OnAdLoadedEvent.Subscribe([&] { ++loaded; });
    controller->RequestAndLoadRewardedAd();
    controller->RequestBannerAd();
    // Three loads are under way by now: the interstitial from the first frame, the rewarded ad and
    // the banner. The 2 s that follow would complete them all, so silence means that the
    // controller let go of its ads.
    sky::Object::Destroy(controller->gameObject());
    Seconds(2.0);
    EXPECT_EQ(loaded, 0);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log, "HandleBannerAdLoaded event received"), 0);
    EXPECT_EQ(Count(log, "HandleInterstitialAdLoaded event received"), 0);
}

TEST(AdsConfigTest, WrongValuesNameTheFileAndKey) {
    // Among the cases are an ad kind that does not exist, a negative time and a string where a
    // boolean belongs. Each is paired with the key its message must name.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"ads": {"failLoad": ["poster"]}})", "key \"ads.failLoad\""},
        {R"({"ads": {"loadSeconds": -1}})", "key \"ads.loadSeconds\""},
        {R"({"ads": {"bannerUnitId": ""}})", "key \"ads.bannerUnitId\""},
        {R"({"ads": {"failInitialize": "yes"}})", "key \"ads.failInitialize\""},
    };
    for (const auto& [text, key] : cases) {
        const sky::Settings settings = sky::Settings::FromJson(nlohmann::json::parse(text), "test.json");
        try {
            (void)sky::adsdk::AdsConfig::FromSettings(settings);
            // Reached only if nothing was thrown. It does not end the test, so the remaining cases
            // still run.
            ADD_FAILURE() << text << " was accepted";
        } catch (const sky::SettingsError& e) {
            EXPECT_NE(std::string(e.what()).find(key), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << e.what();
        }
    }
}

// No failLoad is set here, so the error can come only from the failed initialisation. The count
// stays at 1 because the run ends long before the 30 s retry.
TEST_F(AdsTest, FailedInitialisationMakesEveryLoadFail) {
    Start(R"({"loadSeconds": 0.5, "failInitialize": true})");
    Seconds(1.5);
    const std::vector<std::string> log = Log();
    EXPECT_EQ(Count(log,
                    "HandleFailedToReceiveInterstitialAd event received with message: "
                    "Internal error: the SDK failed to initialise"),
              1);
}

}  // namespace

namespace {

TEST_F(AdsTest, FillRateDecidesLoadsFromTheStandInsOwnSeededSequence) {
    Start(R"({"fillRate": 0.25, "seed": 7})");
    MobileAds& sdk = MobileAds::Current();
    std::string first;
    // No frame has run yet, so the controller has not asked for its interstitial and these 400
    // calls start at the head of the sequence.
    for (int i = 0; i < 400; ++i) {
        const auto error = sdk.LoadOutcome(sky::adsdk::AdKind::Interstitial);
        // LoadOutcome returns an error or nothing, so an empty result is a fill and is written as
        // '1'.
        first += error ? '0' : '1';
        if (error) {
            EXPECT_EQ(error->message, "No fill");
        }
    }
    const auto fills = std::count(first.begin(), first.end(), '1');
    // A rate of 0.25 over 400 draws gives 100 fills on average with a deviation of about 8.7, so
    // the bounds of 60 and 140 are more than four deviations away.
    EXPECT_GT(fills, 60);
    EXPECT_LT(fills, 140);

    // A second app on the same settings file, hence with the same seed. Its scope makes
    // MobileAds::Current() answer with its own SDK, whose sequence starts afresh however many
    // draws the first has made.
    sky::App other(sky::App::Options{.settingsPath = settingsFile, .consoleLog = false});
    const sky::App::Scope otherScope(other);
    std::string second;
    for (int i = 0; i < 400; ++i) {
        second += MobileAds::Current().LoadOutcome(sky::adsdk::AdKind::Interstitial) ? '0' : '1';
    }
    EXPECT_EQ(first, second);
}

}  // namespace
