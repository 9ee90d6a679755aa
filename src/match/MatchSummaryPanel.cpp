/*
 * Shows the match so far as a panel over the canvas, built from the engine's UI objects. AddButton
 * puts the component and its button on a canvas; a click calls Open by its registered name, which
 * reads the current record into a MatchReportModel, asks the App's map source for the ground and
 * fills three cards. The panel is a snapshot: it doesn't follow the match while open, and Close
 * destroys it so that the next Open builds it from newer data. The Draw methods also leave counts
 * of what they drew in the members.
 */
#include "match/MatchSummaryPanel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

#include "match/MatchRecord.h"
#include "match/MatchReportModel.h"
#include "match/PanelWidgets.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace {

using sky::Color;
using sky::GameObject;
using sky::Vector2;

// Anchors are fractions of the parent with y up, so offsets from a top corner are negative to go
// down, as in {24, -14} for the headline.
const Vector2 kTopLeft{0.0f, 1.0f};
const Vector2 kTopRight{1.0f, 1.0f};
const Vector2 kBottomLeft{0.0f, 0.0f};

const Color kBackdrop{0.05f, 0.06f, 0.08f, 1.0f};
const Color kCard{1.0f, 1.0f, 1.0f, 0.06f};
const Color kText{0.95f, 0.95f, 0.95f, 1.0f};
const Color kFaint{0.62f, 0.65f, 0.70f, 1.0f};
const Color kGrid{1.0f, 1.0f, 1.0f, 0.10f};
const Color kAlive{0.30f, 0.62f, 0.98f, 1.0f};
const Color kClosing{0.66f, 0.40f, 0.90f, 0.30f};
const Color kZoneLine{0.78f, 0.55f, 1.0f, 1.0f};
const Color kSea{0.18f, 0.42f, 0.62f, 1.0f};
const Color kDeath{0.08f, 0.08f, 0.10f, 1.0f};
const Color kButton{0.95f, 0.62f, 0.10f, 1.0f};
const Color kButtonDark{0.22f, 0.26f, 0.33f, 1.0f};

// Kept in an App slot, so each App has its own source, and the function stays empty until
// SetMapSource is called.
struct MapSourceSlot {
    std::function<MatchMap(int)> source;
};

std::string Clock(const double seconds) {
    // Rounding comes before the split into minutes, so 59.6 s reads "1:00" and not "0:60".
    const int s = std::max(0, static_cast<int>(std::lround(seconds)));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// As the picture's ramp: pale yellow where few died, deep red where most did.
Color Heat(float v) {
    // The colours are those of the picture, but the alpha runs from 0.35 to 0.9 instead of 0.25 to
    // 0.85, so the heat covers more of the ground here.
    v = std::clamp(v, 0.0f, 1.0f);
    return {1.0f, 0.85f * (1.0f - v) + 0.1f * v, 0.1f, 0.35f + 0.55f * v};
}

// The image is both the button's face and what a click hits; the caption stretched over it ignores
// raycasts so that it doesn't catch the click first.
sky::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                        const Vector2& anchor, const Vector2& offset, const Vector2& size,
                        const Color& color) {
    GameObject& object = panel::Place(parent, name, anchor, offset, size);
    sky::Image& face = object.AddComponent<sky::Image>();
    face.SetColor(color);
    sky::Button& button = object.AddComponent<sky::Button>();
    button.SetTargetGraphic(&face);
    sky::Text& text = panel::Stretch(object, "Text").AddComponent<sky::Text>(caption);
    // The type size follows the height: the 84 high summary button gets 30, the 60 high close
    // button 24.
    text.SetFontSize(size.y >= 70.0f ? 30 : 24);
    text.SetFontStyle(sky::FontStyle::Bold);
    text.SetAlignment(sky::TextAnchor::MiddleCenter);
    text.SetRaycastTarget(false);
    return button;
}

// Returns the card so a Draw method can place its parts in it. The title is 32 narrower than the
// card, which leaves 16 on each side.
GameObject& Card(GameObject& parent, const std::string& name, const Vector2& anchor, const Vector2& offset,
                 const Vector2& size, const std::string& title) {
    GameObject& card = panel::Place(parent, name, anchor, offset, size);
    panel::Fill(card, kCard);
    panel::Label(card, "Title", title, kTopLeft, {16.0f, -8.0f}, {size.x - 32.0f, 30.0f}, 22)
        .SetFontStyle(sky::FontStyle::Bold);
    return card;
}

// A rectangle of `parent` from its bottom-left corner (y up), as charts count.
sky::Image& Block(GameObject& parent, const std::string& name, const float x, const float y, const float w,
                  const float h, const Color& color) {
    return panel::Rectangle(parent, name, kBottomLeft, {x, y}, {w, h}, color);
}

}  // namespace

// The component goes on the canvas first because the button's call needs it as its target. "Open"
// has to match the name registered in Awake.
sky::Button& MatchSummaryPanel::AddButton(GameObject& canvas) {
    MatchSummaryPanel& summary = canvas.AddComponent<MatchSummaryPanel>();
    sky::Button& button =
        MakeButton(canvas, "Summary", "summary", {1.0f, 0.0f}, {-24.0f, 24.0f}, {260.0f, 84.0f}, kButtonDark);
    button.onClick().AddPersistentCall(summary, "Open");
    return button;
}

// Replaces any earlier source. The function is called at each Open, so whatever it captures has to
// live as long as the App may open a summary.
void MatchSummaryPanel::SetMapSource(sky::App& app, std::function<MatchMap(int)> source) {
    app.Slot<MapSourceSlot>().source = std::move(source);
}

// Buttons reach these methods by name, so renaming one here means changing the matching
// AddPersistentCall too.
void MatchSummaryPanel::Awake() {
    RegisterOperation("Open", &MatchSummaryPanel::Open);
    RegisterOperation("Close", &MatchSummaryPanel::Close);
}

void MatchSummaryPanel::Open() {
    // A second click while the panel is up does nothing, so panels never pile up.
    if (m_panel) {
        return;
    }
    // The device's own record as it stands: a player who fell leaves before the match ends (and a
    // watcher looks before), and the record names no winner then.
    const MatchReportModel model(MatchRecord::Current());
    const auto& source = app().Slot<MapSourceSlot>().source;
    // Without a source the map is empty but keeps its default bounds of -500 to 500, so DrawMap
    // paints plain sea and can still place deaths and circles.
    const MatchMap map = source ? source(kMapCells * 4) : MatchMap{};

    GameObject& panelObject = panel::Stretch(gameObject(), "MatchSummary");
    panel::Fill(panelObject, kBackdrop).SetRaycastTarget(true);  // the screen below takes no clicks
    // Everything below is placed under this one object, which is why Close has only it to destroy.
    m_panel = &panelObject;
    const std::string headline = model.winner().empty() ? "Match summary" : model.winner() + " won";
    panel::Label(panelObject, "Headline", headline, kTopLeft, {24.0f, -14.0f}, {900.0f, 46.0f}, 36)
        .SetFontStyle(sky::FontStyle::Bold);
    panel::Label(
        panelObject, "Facts",
        fmt::format("{} players, {} of play, {} deaths{}", model.participants(), Clock(model.duration()),
                    model.deaths().size(), model.winner().empty() ? ", so far" : ""),
        kTopLeft, {24.0f, -60.0f}, {900.0f, 28.0f}, 20)
        .SetColor(kFaint);
    MakeButton(panelObject, "Close", "CLOSE", kTopRight, {-24.0f, -18.0f}, {200.0f, 60.0f}, kButton)
        .onClick()
        .AddPersistentCall(*this, "Close");

    // The cards line up in two columns: Alive spans 100 to 390 below the top, Kills 402 to 700
    // after a gap of 12, and Map 100 to 700. Changing one height means moving the others.
    DrawAlive(Card(panelObject, "Alive", kTopLeft, {24.0f, -100.0f}, {720.0f, 290.0f}, "Alive over time"),
              model);
    DrawKills(Card(panelObject, "Kills", kTopLeft, {24.0f, -402.0f}, {720.0f, 298.0f}, "Kills"), model);
    DrawMap(Card(panelObject, "Map", kTopRight, {-24.0f, -100.0f}, {488.0f, 600.0f}, "Deaths and the zone"),
            model, map);
}

void MatchSummaryPanel::Close() {
    if (m_panel) {
        sky::Object::Destroy(*m_panel);
        // Cleared so that the check in Open lets a new panel be built.
        m_panel = nullptr;
    }
}

// The alive count as columns over the match's time, on bands where the zone closed and lines where
// each of its phases began.
void MatchSummaryPanel::DrawAlive(GameObject& card, const MatchReportModel& model) {
    constexpr float kW = 640.0f;
    constexpr float kH = 196.0f;
    constexpr int kColumns = 160;
    GameObject& plot = panel::Place(card, "Plot", kBottomLeft, {58.0f, 40.0f}, {kW, kH});
    // At least one second, so a match without length can be divided by. X also clamps to the plot,
    // so no time lands outside it.
    const double span = std::max(1.0, model.duration());
    const int top = model.mostAlive();
    const auto X = [&](double t) { return static_cast<float>(std::clamp(t / span, 0.0, 1.0)) * kW; };
    const auto H = [&](double n) { return static_cast<float>(n / top) * kH; };

    // The same steps as in the picture: a top of 12 gives lines at 0, 5 and 10, a top of 4 gives
    // one for each count.
    const int step = top > 20 ? 10 : top > 10 ? 5 : top > 4 ? 2 : 1;
    for (int n = 0; n <= top; n += step) {
        Block(plot, "Grid", 0.0f, H(n), kW, 1.0f, kGrid);
        panel::Label(plot, "Count", std::to_string(n), kBottomLeft, {-50.0f, H(n) - 10.0f}, {42.0f, 20.0f},
                     14, sky::TextAnchor::MiddleRight)
            .SetColor(kFaint);
    }
    for (const MatchReportModel::ZonePhase& phase : model.zone()) {
        if (phase.closing) {
            const float from = X(phase.time);
            Block(plot, "Closing", from, 0.0f, std::max(1.0f, X(phase.end) - from), kH, kClosing);
        }
    }
    // 640 over 160 columns makes each 4 wide.
    const float width = kW / kColumns;
    for (int i = 0; i < kColumns; ++i) {
        // Each column shows the count at the middle of its time slice: in a 320 s match a column
        // covers 2 s and the first one samples 1 s. A change shows from the first column whose
        // middle isn't before it.
        const double t = span * (static_cast<double>(i) + 0.5) / kColumns;
        const int alive = model.AliveAt(t);
        // With nobody alive the column would have no height, so none is made.
        if (alive > 0) {
            Block(plot, "Alive", static_cast<float>(i) * width, 0.0f, width, H(alive), kAlive);
        }
    }
    // A second pass over the phases, because the start lines have to come after the columns to lie
    // on top of them, while the closing bands came before.
    for (const MatchReportModel::ZonePhase& phase : model.zone()) {
        if (!phase.closing) {
            Block(plot, "Phase", X(phase.time) - 1.0f, 0.0f, 2.0f, kH, kZoneLine);
            // Near the right edge the name goes left of its line, so it stays on the card.
            const bool nearEnd = X(phase.time) > kW - 70.0f;
            panel::Label(plot, "PhaseName", fmt::format("zone {}", phase.phase), kBottomLeft,
                         {X(phase.time) + (nearEnd ? -74.0f : 4.0f), kH - 20.0f}, {70.0f, 20.0f}, 14,
                         nearEnd ? sky::TextAnchor::MiddleRight : sky::TextAnchor::MiddleLeft)
                .SetColor(kZoneLine);
        }
    }
    for (int i = 0; i <= 4; ++i) {
        const double t = span * i / 4.0;
        // The label is 60 wide and starts 30 left of its time, which centres it there.
        panel::Label(plot, "Time", Clock(t), kBottomLeft, {X(t) - 30.0f, -26.0f}, {60.0f, 20.0f}, 14,
                     sky::TextAnchor::MiddleCenter)
            .SetColor(kFaint);
    }
    panel::Label(card, "Legend", "violet: the zone closing", kTopRight, {-16.0f, -10.0f}, {260.0f, 24.0f}, 14,
                 sky::TextAnchor::MiddleRight)
        .SetColor(kZoneLine);
}

// One bar per player with a kill, most first; humans' bars and names in orange.
void MatchSummaryPanel::DrawKills(GameObject& card, const MatchReportModel& model) {
    const std::vector<MatchReportModel::KillBar> killers = model.KillBars();
    // Reset before the early return below, so a summary without killers doesn't keep the count of
    // an earlier one.
    m_bars = 0;
    Block(card, "HumanKey", 470.0f, 266.0f, 14.0f, 14.0f, MatchReport::HumanBar());
    panel::Label(card, "HumanCaption", "human", kBottomLeft, {490.0f, 263.0f}, {80.0f, 20.0f}, 14)
        .SetColor(kText);
    Block(card, "BotKey", 580.0f, 266.0f, 14.0f, 14.0f, MatchReport::BotBar());
    panel::Label(card, "BotCaption", "bot", kBottomLeft, {600.0f, 263.0f}, {80.0f, 20.0f}, 14)
        .SetColor(kText);
    if (killers.empty()) {
        panel::Label(card, "Nobody", "nobody killed anyone", {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 30.0f}, 18,
                     sky::TextAnchor::MiddleCenter)
            .SetColor(kFaint);
        return;
    }
    // Rows are counted down from 46 below the card's top, and the area's 240 holds ten rows of 24.
    GameObject& bars = panel::Place(card, "Bars", kTopLeft, {0.0f, -46.0f}, {720.0f, 240.0f});
    const int shown = std::min(static_cast<int>(killers.size()), kMaxBars);
    constexpr float kRow = 24.0f;
    constexpr float kName = 200.0f;
    constexpr float kLongest = 440.0f;
    // The first killer has the most kills, and at least one, so it can serve as the divisor.
    const float most = static_cast<float>(killers.front().kills);
    for (int i = 0; i < shown; ++i) {
        const MatchReportModel::KillBar& killer = killers[static_cast<std::size_t>(i)];
        const float y = -kRow * static_cast<float>(i);
        const Color& colour = killer.bot ? MatchReport::BotBar() : MatchReport::HumanBar();
        // The best killer's bar is 440 long and the others are in proportion: 3 kills against a
        // best of 12 give 110. With the name's 200, a gap of 8 and 60 for the count, the longest
        // row ends at 708 of the card's 720.
        const float w = std::max(4.0f, kLongest * static_cast<float>(killer.kills) / most);
        sky::Text& name = panel::Label(bars, "Name", killer.name, kTopLeft, {8.0f, y}, {kName - 16.0f, kRow},
                                       15, sky::TextAnchor::MiddleRight);
        // A nickname is text from a player, so any markup in it is shown as typed and not applied.
        name.SetSupportRichText(false);
        name.SetColor(killer.bot ? kFaint : MatchReport::HumanBar());
        if (!killer.bot) {
            name.SetFontStyle(sky::FontStyle::Bold);
        }
        // The bar is 16 high in its row of 24, with 4 free above and below.
        panel::Rectangle(bars, killer.bot ? "BotBar" : "HumanBar", kTopLeft, {kName, y - 4.0f},
                         {w, kRow - 8.0f}, colour);
        panel::Label(bars, "Count", std::to_string(killer.kills), kTopLeft, {kName + w + 8.0f, y},
                     {60.0f, kRow}, 15)
            .SetColor(kText);
        ++m_bars;
    }
    if (static_cast<int>(killers.size()) > shown) {
        panel::Label(card, "More",
                     fmt::format("and {} more with kills", killers.size() - static_cast<std::size_t>(shown)),
                     kBottomLeft, {kName, 6.0f}, {400.0f, 20.0f}, 14)
            .SetColor(kFaint);
    }
}

// The map as a grid of its colours, the heat of the deaths over it, a dot where each died, and each
// of the zone's circles as a ring of dots (the last one bolder).
void MatchSummaryPanel::DrawMap(GameObject& card, const MatchReportModel& model, const MatchMap& map) {
    // The card is 488 wide, so a side of 456 leaves 16 at each edge.
    constexpr float kSide = 456.0f;
    GameObject& area = panel::Place(card, "Area", kTopLeft, {16.0f, -46.0f}, {kSide, kSide});
    const float cell = kSide / kMapCells;
    if (map.empty()) {
        panel::Fill(area, kSea);
    } else {
        // Each cell is a UI object of its own, so doubling kMapCells makes four times as many.
        for (int row = 0; row < kMapCells; ++row) {
            for (int column = 0; column < kMapCells; ++column) {
                // The map's pixel at the cell's centre.
                const int px = std::min(map.columns - 1, (2 * column + 1) * map.columns / (2 * kMapCells));
                // Doubling the terms keeps the half cell in integers: with four pixels to a cell,
                // cell 0 reads pixel 2 and cell 1 pixel 6. Row 0 is the largest z, so the grid
                // fills from the top as the pixels do.
                const int py = std::min(map.rows - 1, (2 * row + 1) * map.rows / (2 * kMapCells));
                // Four bytes to a pixel, row after row. The fourth, alpha, isn't read, and the
                // ground is drawn opaque.
                const std::size_t at =
                    4 * (static_cast<std::size_t>(py) * static_cast<std::size_t>(map.columns) +
                         static_cast<std::size_t>(px));
                const Color colour{map.rgba[at] / 255.0f, map.rgba[at + 1] / 255.0f,
                                   map.rgba[at + 2] / 255.0f, 1.0f};
                panel::Rectangle(area, "Ground", kTopLeft,
                                 {cell * static_cast<float>(column), -cell * static_cast<float>(row)},
                                 {cell + 0.5f, cell + 0.5f}, colour);
            }
        }
    }
    const std::vector<float> heat = model.Heat(map, kMapCells);
    m_heatCells = 0;
    for (int row = 0; row < kMapCells; ++row) {
        for (int column = 0; column < kMapCells; ++column) {
            const float v = heat[static_cast<std::size_t>(row * kMapCells + column)];
            // Skipping faint cells saves their objects and leaves the ground clear away from the
            // deaths. m_heatCells counts those drawn.
            if (v > 0.08f) {
                panel::Rectangle(area, "Heat", kTopLeft,
                                 {cell * static_cast<float>(column), -cell * static_cast<float>(row)},
                                 {cell + 0.5f, cell + 0.5f}, Heat(v));
                ++m_heatCells;
            }
        }
    }
    const float spanX = std::max(1.0f, map.maxX - map.minX);
    const float spanZ = std::max(1.0f, map.maxZ - map.minZ);
    const auto MX = [&](float x) { return (x - map.minX) / spanX * kSide; };
    // Measures downwards from the top edge, so it is negated wherever it becomes an offset from
    // the top-left anchor.
    const auto MY = [&](float z) { return (map.maxZ - z) / spanZ * kSide; };
    m_deathsOnMap = 0;
    for (const sky::Vector3& d : model.deaths()) {
        if (d.x >= map.minX && d.x <= map.maxX && d.z >= map.minZ && d.z <= map.maxZ) {
            // Moved by half the dot's 6 to centre it: on bounds of -500 to 500, a death at x 0, z
            // 250 maps to (228, 114), so its corner goes to {225, -111}.
            panel::Rectangle(area, "Death", kTopLeft, {MX(d.x) - 3.0f, -(MY(d.z) - 3.0f)}, {6.0f, 6.0f},
                             kDeath);
            ++m_deathsOnMap;
        }
    }
    const std::vector<MatchReportModel::ZonePhase> circles = model.Circles();
    m_zoneCircles = 0;
    for (const MatchReportModel::ZonePhase& circle : circles) {
        // Counts up before comparing, so only the final circle matches the size, and the member
        // ends as the number of circles.
        const bool last = ++m_zoneCircles == static_cast<int>(circles.size());
        const float radius = circle.radius / spanX * kSide;
        const float dot = last ? 5.0f : 3.0f;
        // The number of dots grows with the ring so that their spacing stays similar, within
        // limits: on a map 1000 wide, a radius of 100 is 45.6 here and gives 27 dots, while 500
        // would give 136 and is held at 120.
        const int dots = std::clamp(static_cast<int>(radius * 0.6f), 24, 120);
        // Each ring has a parent the size of the map area, so its dots use the same coordinates as
        // the deaths.
        GameObject& ring =
            panel::Place(area, fmt::format("Zone{}", circle.phase), kTopLeft, {0.0f, 0.0f}, {kSide, kSide});
        for (int i = 0; i < dots; ++i) {
            // Dividing by the number of dots stops one step short of a full turn, so the last dot
            // doesn't fall on the first.
            const float a =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(dots);
            const float x = MX(circle.centre.x) + radius * std::cos(a);
            const float y = MY(circle.centre.z) + radius * std::sin(a);
            // A dot whose centre is off the map is left out, so a circle that reaches past the
            // edge appears as an open arc.
            if (x < 0.0f || y < 0.0f || x > kSide || y > kSide) {
                continue;
            }
            panel::Rectangle(ring, "Dot", kTopLeft, {x - dot / 2.0f, -(y - dot / 2.0f)}, {dot, dot},
                             Color::White());
        }
    }
    // Sits 8 below the map and counts all deaths, including those outside its bounds that got no
    // dot.
    panel::Label(card, "Caption",
                 fmt::format("{} deaths (dots; red where most died); white rings: the zone's phases",
                             model.deaths().size()),
                 kTopLeft, {16.0f, -46.0f - kSide - 8.0f}, {kSide, 40.0f}, 14)
        .SetColor(kFaint);
}
