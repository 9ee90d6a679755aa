#include <gtest/gtest.h>

#include <string>

#include "match/MatchRecord.h"
#include "match/MatchSummaryPanel.h"
#include "match/PanelWidgets.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"

namespace {

// Six players: two humans with kills, one bot with a kill, three deaths close together and two apart,
// two zone phases, and the match's end.
MatchRecord KnownMatch() {
    MatchRecord record;
    record.Join(0.0, "Skydiver", false);
    record.Join(0.0, "Ana", false);
    for (const char* bot : {"Bot 1", "Bot 2", "Bot 3", "Bot 4"}) {
        record.Join(0.0, bot, true);
    }
    record.Zone(10.0, 1, false, {0.0f, 0.0f, 0.0f}, 400.0f);
    record.Zone(30.0, 1, true, {0.0f, 0.0f, 0.0f}, 400.0f);
    record.Zone(60.0, 2, false, {80.0f, 0.0f, 60.0f}, 200.0f);
    record.Death(40.0, "Bot 4", "Skydiver", "rifle", {100.0f, 0.0f, 100.0f});
    record.Death(45.0, "Bot 3", "Skydiver", "rifle", {104.0f, 0.0f, 98.0f});
    record.Death(50.0, "Bot 2", "Bot 1", "pistol", {98.0f, 0.0f, 103.0f});
    record.Death(70.0, "Bot 1", "Ana", "shotgun", {-200.0f, 0.0f, 50.0f});
    record.Death(90.0, "Ana", "", std::string(MatchRecord::kZone), {-210.0f, 0.0f, 40.0f});
    record.Finish(95.0);
    return record;
}

int CountNamed(const sky::GameObject& object, const std::string& name) {
    int count = object.name() == name ? 1 : 0;
    for (const sky::Transform* child : object.transform().children()) {
        count += CountNamed(child->gameObject(), name);
    }
    return count;
}

TEST(MatchSummaryPanelTest, TheSummaryButtonDrawsTheDevicesRecordAndCloses) {
    sky::App::Options options;
    options.consoleLog = false;
    sky::App app(options);
    const sky::App::Scope scope(app);
    MatchRecord::Current() = KnownMatch();
    // A small island: green land over the whole map square.
    MatchSummaryPanel::SetMapSource(app, [](const int size) {
        MatchMap map;
        map.columns = size;
        map.rows = size;
        map.rgba.assign(static_cast<std::size_t>(size * size * 4), 0);
        for (std::size_t i = 0; i < map.rgba.size(); i += 4) {
            map.rgba[i + 1] = 160;
            map.rgba[i + 3] = 255;
        }
        return map;
    });
    sky::GameObject& canvas = panel::Canvas(nullptr, "Canvas", 0);
    sky::Button& button = MatchSummaryPanel::AddButton(canvas);
    MatchSummaryPanel& summary = *canvas.GetComponent<MatchSummaryPanel>();
    app.Step(1.0 / 60.0);
    ASSERT_FALSE(summary.isOpen());

    ASSERT_TRUE(button.Click());
    ASSERT_TRUE(summary.isOpen());
    const sky::Transform* found = canvas.transform().Find("MatchSummary");
    ASSERT_NE(found, nullptr);
    const sky::GameObject& drawn = found->gameObject();
    EXPECT_EQ(summary.bars(), 3);
    EXPECT_EQ(CountNamed(drawn, "HumanBar"), 2);
    EXPECT_EQ(CountNamed(drawn, "BotBar"), 1);
    EXPECT_EQ(summary.deathsOnMap(), 5);
    EXPECT_EQ(summary.zoneCircles(), 2);
    EXPECT_GT(summary.heatCells(), 0);
    EXPECT_EQ(CountNamed(drawn, "Ground"), MatchSummaryPanel::kMapCells * MatchSummaryPanel::kMapCells);
    // The alive chart: columns over the match, and a line where each zone phase began.
    EXPECT_GT(CountNamed(drawn, "Alive"), 0);
    EXPECT_EQ(CountNamed(drawn, "Phase"), 2);

    summary.Close();
    app.Step(1.0 / 60.0);
    EXPECT_FALSE(summary.isOpen());
    EXPECT_EQ(canvas.transform().Find("MatchSummary"), nullptr);
}

}  // namespace
