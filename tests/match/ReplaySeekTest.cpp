#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SimMatch.h"
#include "SimReplay.h"
#include "match/MatchSummaryPanel.h"
#include "match/ReplayDirector.h"
#include "platform/engine/App.h"
#include "platform/engine/InputState.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/RectTransform.h"

namespace {

using sky::sim::ReplayWatcher;
using sky::sim::RunSimMatch;
using sky::sim::SimMatchOptions;

// A small match on the flat ground, recorded by its server: the bots land and fight in its second half.
SimMatchOptions Recorded(const std::filesystem::path& dir) {
    SimMatchOptions options;
    options.seed = 5;
    options.humans = 1;
    options.bots = 3;
    options.island = false;
    options.zoneTimes = {100, 60, 60, 1};
    options.zoneShrinkSeconds = 90;
    options.roundSeconds = 300;
    options.maxSeconds = 600.0;
    options.recordDir = dir.string();
    return options;
}

// The match as a watcher holds it: every object but the watcher's own view (the director and its camera,
// which keep the watcher's choices across a seek), and the store; not the frame count, the clock or
// the log, which count the run before the seek too.
nlohmann::json MatchState(ReplayWatcher& watcher) {
    nlohmann::json dump = watcher.Dump();
    nlohmann::json objects = nlohmann::json::array();
    for (const nlohmann::json& object : dump["objects"]) {
        if (object.value("name", "") != "ReplayDirector") {
            objects.push_back(object);
        }
    }
    return {{"scene", dump["scene"]}, {"objects", objects}, {"store", dump["store"]}};
}

class ReplaySeekTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        dir = std::filesystem::temp_directory_path() / ("skydrop-replay-seek-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir);
        options = Recorded(dir);
        const auto match = RunSimMatch(options);
        ASSERT_TRUE(match.ended) << match.error;
        file = std::filesystem::directory_iterator(dir)->path().string();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(dir); }

    static std::filesystem::path dir;
    static SimMatchOptions options;
    static std::string file;
};
std::filesystem::path ReplaySeekTest::dir;
SimMatchOptions ReplaySeekTest::options;
std::string ReplaySeekTest::file;

std::string WithoutNumbers(std::string text) {
    std::erase_if(text, [](const char c) { return c >= '0' && c <= '9'; });
    return text;
}

// Where two states differ, as paths to the values.
void Differences(const nlohmann::json& a, const nlohmann::json& b, const std::string& path,
                 std::vector<std::string>& out) {
    if (a.is_string() && b.is_string() && (path.ends_with("/material") || path.ends_with("/mesh"))) {
        // A mesh or material made for one object is named with the object's instance number, which
        // counts every object the App has made: the run before the seek made more.
        if (WithoutNumbers(a.get<std::string>()) != WithoutNumbers(b.get<std::string>())) {
            out.push_back(path + ": " + a.dump() + " vs " + b.dump());
        }
        return;
    }
    if (a.type() != b.type() || a.size() != b.size() || (a.is_primitive() && a != b)) {
        out.push_back(path + ": " + a.dump().substr(0, 80) + " vs " + b.dump().substr(0, 80));
        return;
    }
    if (a.is_object()) {
        for (auto it = a.begin(); it != a.end(); ++it) {
            if (!b.contains(it.key())) {
                out.push_back(path + "/" + it.key() + " is missing");
                continue;
            }
            Differences(it.value(), b.at(it.key()), path + "/" + it.key(), out);
        }
    } else if (a.is_array()) {
        for (std::size_t i = 0; i < a.size(); ++i) {
            const std::string name = a[i].is_object() ? a[i].value("name", a[i].value("type", "")) : "";
            Differences(a[i], b[i], path + "[" + std::to_string(i) + name + "]", out);
        }
    }
}

TEST_F(ReplaySeekTest, ASeekBackReachesTheStateOfAStraightPlayToThatTime) {
    ReplayWatcher straight(file, options);
    ASSERT_TRUE(straight.error().empty()) << straight.error();
    // In the fight: everyone has jumped, and the human has been shot.
    const double t = straight.director().duration() * 0.97;
    straight.PlayTo(t);

    ReplayWatcher seeker(file, options);
    seeker.PlayTo(straight.director().duration());
    seeker.SeekTo(t);
    EXPECT_FALSE(seeker.director().seeking());
    EXPECT_NEAR(seeker.director().elapsed(), straight.director().elapsed(), 1e-6);
    std::vector<std::string> differences;
    Differences(MatchState(straight), MatchState(seeker), "", differences);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences, first " << differences.front();
    EXPECT_DOUBLE_EQ(seeker.director().speed(), 8.0) << "the watcher's own pace comes back";
}

TEST_F(ReplaySeekTest, ASeekAheadWhilePausedArrivesAndStaysPaused) {
    ReplayWatcher straight(file, options);
    const double t = straight.director().duration() * 0.97;
    straight.PlayTo(t);

    ReplayWatcher paused(file, options);
    {
        const sky::App::Scope scope(paused.app());
        paused.director().SetPaused(true);
    }
    paused.SeekTo(t);
    std::vector<std::string> differences;
    Differences(MatchState(straight), MatchState(paused), "", differences);
    EXPECT_TRUE(differences.empty()) << differences.size() << " differences, first " << differences.front();
    const double arrived = paused.director().elapsed();
    paused.StepFrames(30);
    EXPECT_TRUE(paused.director().paused());
    EXPECT_DOUBLE_EQ(paused.director().elapsed(), arrived) << "the replay waits where the seek left it";
}

TEST_F(ReplaySeekTest, AClickOnTheSeekBarSeeksToTheTimeUnderThePointer) {
    ReplayWatcher watcher(file, options);
    const double duration = watcher.director().duration();
    watcher.PlayTo(duration * 0.8);
    sky::UiRect track;
    {
        const sky::App::Scope scope(watcher.app());
        const sky::Transform* bar = watcher.director().transform().Find("ReplayBar/Bar/SeekBar");
        ASSERT_NE(bar, nullptr);
        track = bar->gameObject().GetComponent<sky::RectTransform>()->screenRect();
    }
    ASSERT_GT(track.width, 0.0f);
    // A press a quarter along the bar, dragged to a third, let go there.
    sky::InputState& input = watcher.app().input();
    const float y = track.center().y;
    input.SetMousePosition({track.x + track.width * 0.25f, y, 0.0f});
    input.SetMouseButton(0, true);
    watcher.StepFrames(1);
    input.SetMousePosition({track.x + track.width / 3.0f, y, 0.0f});
    watcher.StepFrames(1);
    EXPECT_FALSE(watcher.director().seeking()) << "nothing seeks before the press is let go";
    input.SetMouseButton(0, false);
    watcher.StepFrames(1);
    ASSERT_TRUE(watcher.director().seeking());
    // One pixel of the bar is this much of the recording.
    const double pixel = duration / static_cast<double>(track.width);
    EXPECT_NEAR(watcher.director().seekTarget(), duration / 3.0, pixel);
    watcher.WaitForSeek();
    EXPECT_GE(watcher.director().elapsed(), watcher.director().seekTarget());
    EXPECT_LT(watcher.director().elapsed(), watcher.director().seekTarget() + 0.5);
}

TEST_F(ReplaySeekTest, AWatcherOpensTheSummaryOfWhatItHasSeen) {
    ReplayWatcher watcher(file, options);
    watcher.PlayTo(watcher.director().duration() * 0.97);
    const sky::App::Scope scope(watcher.app());
    watcher.director().ToggleSummary();
    const MatchSummaryPanel& summary = *watcher.director().summary();
    ASSERT_TRUE(summary.isOpen());
    // The human was shot down before this, by a bot.
    EXPECT_GE(summary.deathsOnMap(), 1);
    EXPECT_GE(summary.bars(), 1);
    EXPECT_GE(summary.heatCells(), 1);
    watcher.director().ToggleSummary();
    EXPECT_FALSE(summary.isOpen());
}

}  // namespace
