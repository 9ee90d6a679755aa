/*
 * Opens the in-game match summary through its button, as a player would, and counts the objects it
 * builds under the canvas. The device's current record and a map source are set before the click,
 * since the panel draws from them. Closing must then remove what was built.
 */
#include <gtest/gtest.h>

#include <string>

#include "match/KnownMatch.h"
#include "match/MatchRecord.h"
#include "match/MatchSummaryPanel.h"
#include "match/PanelWidgets.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"

namespace {

// Counts the object itself and then its whole subtree, recursively, so nesting inside the panel
// does not matter.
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
            // Bytes 1 and 3 of each pixel are green and alpha; red and blue keep the 0 from
            // assign, giving opaque (0, 160, 0).
            map.rgba[i + 1] = 160;
            map.rgba[i + 3] = 255;
        }
        return map;
    });
    sky::GameObject& canvas = panel::Canvas(nullptr, "Canvas", 0);
    sky::Button& button = MatchSummaryPanel::AddButton(canvas);
    // AddButton has to leave the panel component on the canvas, as this dereferences it unchecked.
    MatchSummaryPanel& summary = *canvas.GetComponent<MatchSummaryPanel>();
    app.Step(1.0 / 60.0);
    ASSERT_FALSE(summary.isOpen());

    ASSERT_TRUE(button.Click());
    ASSERT_TRUE(summary.isOpen());
    const sky::Transform* found = canvas.transform().Find("MatchSummary");
    ASSERT_NE(found, nullptr);
    const sky::GameObject& drawn = found->gameObject();
    // The same three bars, five deaths and two circles as the report gives for this match.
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
    // A step runs before the lookup, so the panel's object need not vanish within Close itself.
    app.Step(1.0 / 60.0);
    EXPECT_FALSE(summary.isOpen());
    EXPECT_EQ(canvas.transform().Find("MatchSummary"), nullptr);
}

}  // namespace
