/*
 * Paints one match record as a picture: a headline over the alive chart and the kills chart on the
 * left, and the map of deaths and zone circles on the right. Draw builds a MatchReportModel from
 * the record, cuts the picture into three boxes by its size and gives each helper its box. The
 * helpers share no state; what they drew goes back to the caller as counts in Layout. Later shapes
 * cover earlier ones, so the order of calls within a helper decides what stays visible. Write runs
 * Draw on a picture of fixed size and saves it.
 */
#include "match/MatchReport.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "match/MatchReportModel.h"
#include "platform/chart/Picture.h"

namespace {

using sky::Color;
using sky::Picture;
using Box = MatchReport::Box;

const Color kPaper{0.96f, 0.95f, 0.92f, 1.0f};
const Color kInk{0.13f, 0.15f, 0.19f, 1.0f};
const Color kFaint{0.55f, 0.57f, 0.60f, 1.0f};
const Color kGrid{0.86f, 0.85f, 0.82f, 1.0f};
const Color kAliveLine{0.16f, 0.45f, 0.80f, 1.0f};
const Color kClosing{0.58f, 0.33f, 0.78f, 0.16f};
const Color kZoneLine{0.58f, 0.33f, 0.78f, 1.0f};
const Color kSea{0.18f, 0.42f, 0.62f, 1.0f};

// Rounds to whole seconds before splitting, so the seconds part never reads 60: 125.6 becomes 126
// and then "2:06". A negative time gives "0:00".
std::string Clock(double seconds) {
    const int s = std::max(0, static_cast<int>(std::lround(seconds)));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

// Fills the whole box, so a part has to call it before drawing anything of its own there.
void Panel(Picture& p, const Box& box, const std::string& title) {
    p.FillRect(box.x, box.y, box.w, box.h, Color::White());
    p.StrokeRect(box.x, box.y, box.w, box.h, kGrid, 1.0f);
    p.Text(box.x + 16.0f, box.y + 30.0f, title, 18.0f, kInk, Picture::Align::Left, true);
}

void DrawAlive(Picture& p, const Box& box, const MatchReportModel& model) {
    Panel(p, box, "Alive over time");
    // The margins hold the labels: 56 on the left for the counts, 50 above for the title, 40 below
    // for the clock times, and 24 stay free on the right.
    const Box plot{box.x + 56.0f, box.y + 50.0f, box.w - 80.0f, box.h - 90.0f};
    // At least one second, so a record without any length doesn't divide by zero. No event is
    // later than the duration, so X never passes the plot's right edge.
    const double span = std::max(1.0, model.duration());
    const int top = model.mostAlive();
    const auto X = [&](double t) { return plot.x + static_cast<float>(t / span) * plot.w; };
    // Taking n as a double keeps n / top from being an integer division. The picture's y grows
    // downwards, so a count of 0 lies on the bottom edge.
    const auto Y = [&](double n) { return plot.y + plot.h - static_cast<float>(n / top) * plot.h; };

    // The zone's closing phases as bands, each phase's start as a line.
    for (const MatchReportModel::ZonePhase& phase : model.zone()) {
        if (phase.closing) {
            // The end is held between the phase's own start and the chart's right edge, and a band
            // is at least one pixel wide, so even a phase that ends as it starts can be seen.
            const double end = std::min(std::max(phase.end, phase.time), span);
            p.FillRect(X(phase.time), plot.y, std::max(1.0f, X(end) - X(phase.time)), plot.h, kClosing);
        } else {
            p.Line(X(phase.time), plot.y, X(phase.time), plot.y + plot.h, kZoneLine, 1.0f, true);
            // Near the right edge the name goes left of its line, so it stays on the panel.
            const bool nearEnd = X(phase.time) > plot.x + plot.w - 60.0f;
            p.Text(X(phase.time) + (nearEnd ? -4.0f : 4.0f), plot.y + 14.0f,
                   fmt::format("zone {}", phase.phase), 12.0f, kZoneLine,
                   nearEnd ? Picture::Align::Right : Picture::Align::Left);
        }
    }
    // Keeps the grid to a handful of lines for small matches: a top of 16 gives lines at 0, 5, 10
    // and 15, a top of 30 gives 0, 10, 20 and 30.
    const int step = top > 20 ? 10 : top > 10 ? 5 : top > 4 ? 2 : 1;
    for (int n = 0; n <= top; n += step) {
        p.Line(plot.x, Y(n), plot.x + plot.w, Y(n), kGrid);
        p.Text(plot.x - 8.0f, Y(n) + 5.0f, std::to_string(n), 13.0f, kFaint, Picture::Align::Right);
    }
    for (int i = 0; i <= 4; ++i) {
        const double t = span * i / 4.0;
        p.Text(X(t), plot.y + plot.h + 20.0f, Clock(t), 13.0f, kFaint, Picture::Align::Centre);
    }
    p.Line(plot.x, plot.y + plot.h, plot.x + plot.w, plot.y + plot.h, kInk);
    p.Line(plot.x, plot.y, plot.x, plot.y + plot.h, kInk);

    // Builds a staircase, since a count holds until the next change: each change first carries the
    // old count to its time, then moves to the new one. Steps of 10 at 0 s and 9 at 30 s in a 60 s
    // match give the points (0,10), (30,10), (30,9), (60,9).
    std::vector<float> xy;
    int last = model.alive().empty() ? 0 : model.alive().front().alive;
    for (const MatchReportModel::AliveStep& change : model.alive()) {
        if (!xy.empty()) {
            xy.push_back(X(change.time));
            xy.push_back(Y(last));
        }
        xy.push_back(X(change.time));
        xy.push_back(Y(change.alive));
        last = change.alive;
    }
    xy.push_back(X(span));
    xy.push_back(Y(last));
    p.Polyline(xy, kAliveLine, 2.5f);
}

// Returns the number of bars drawn, which Draw puts in Layout. Without killers it stops early,
// because the scale below is taken from the first one.
int DrawKills(Picture& p, const Box& box, const MatchReportModel& model) {
    Panel(p, box, "Kills");
    const std::vector<MatchReportModel::KillBar> killers = model.KillBars();
    if (killers.empty()) {
        p.Text(box.x + box.w / 2.0f, box.y + box.h / 2.0f, "nobody killed anyone", 15.0f, kFaint,
               Picture::Align::Centre);
        return 0;
    }
    const int shown = std::min<int>(static_cast<int>(killers.size()), MatchReport::kMaxBars);
    const float nameWidth = 170.0f;
    const Box plot{box.x + 16.0f + nameWidth, box.y + 48.0f, box.w - nameWidth - 70.0f, box.h - 70.0f};
    // A row's height comes from kMaxBars rather than from the bars shown, so a match with two
    // killers has bars as thick as one with sixteen.
    const float row = plot.h / static_cast<float>(MatchReport::kMaxBars);
    const float most = static_cast<float>(killers.front().kills);
    for (int i = 0; i < shown; ++i) {
        const MatchReportModel::KillBar& s = killers[static_cast<std::size_t>(i)];
        const float y = plot.y + row * static_cast<float>(i);
        // KillBars puts the highest count first and leaves out zeros, so `most` is the largest and
        // never 0. With a best of 8, a player with 2 kills gets a quarter of the width; the floor
        // of 4 pixels keeps a lone kill visible beside a huge score.
        const float w = std::max(4.0f, plot.w * static_cast<float>(s.kills) / most);
        const Color& bar = s.bot ? MatchReport::BotBar() : MatchReport::HumanBar();
        p.FillRect(plot.x, y + row * 0.15f, w, row * 0.7f, bar);
        std::string name = s.name.size() > 18 ? s.name.substr(0, 17) + "…" : s.name;
        p.Text(plot.x - 8.0f, y + row * 0.5f + 5.0f, (s.bot ? "" : "★ ") + name, 13.0f, s.bot ? kFaint : kInk,
               Picture::Align::Right, !s.bot);
        p.Text(plot.x + w + 6.0f, y + row * 0.5f + 5.0f, std::to_string(s.kills), 13.0f, kInk);
    }
    if (static_cast<int>(killers.size()) > shown) {
        p.Text(plot.x, box.y + box.h - 8.0f,
               fmt::format("and {} more with kills", killers.size() - static_cast<std::size_t>(shown)), 12.0f,
               kFaint);
    }
    p.FillRect(box.x + box.w - 150.0f, box.y + 16.0f, 14.0f, 14.0f, MatchReport::HumanBar());
    p.Text(box.x + box.w - 130.0f, box.y + 28.0f, "human", 13.0f, kInk);
    p.FillRect(box.x + box.w - 80.0f, box.y + 16.0f, 14.0f, 14.0f, MatchReport::BotBar());
    p.Text(box.x + box.w - 60.0f, box.y + 28.0f, "bot", 13.0f, kInk);
    return shown;
}

// Heat from black-body-ish ramp: transparent yellow to opaque red.
Color Heat(float v) {
    // Green falls from 0.85 to 0.1 while alpha rises from 0.25 to 0.85, so the ground still shows
    // through the hottest cell. Halfway, v = 0.5 gives green 0.475 and alpha 0.55.
    v = std::clamp(v, 0.0f, 1.0f);
    return {1.0f, 0.85f * (1.0f - v) + 0.1f * v, 0.1f, 0.25f + 0.6f * v};
}

void DrawMap(Picture& p, const Box& box, const MatchMap& map, const MatchReportModel& model,
             MatchReport::Layout& layout) {
    Panel(p, box, "Deaths and the zone");
    // The map stays square whatever the box's shape: the smaller of the free width and height
    // wins, and the square is centred across the box.
    const float side = std::min(box.w - 32.0f, box.h - 60.0f);
    const Box area{box.x + (box.w - side) / 2.0f, box.y + 46.0f, side, side};
    if (map.empty()) {
        p.FillRect(area.x, area.y, area.w, area.h, kSea);
    } else {
        p.Image(map.rgba, map.columns, map.rows, area.x, area.y, area.w, area.h);
    }
    p.StrokeRect(area.x, area.y, area.w, area.h, kInk);
    // A span is at least 1, so a map whose bounds coincide doesn't divide by zero. Model.Heat
    // takes its spans the same way, which keeps the heat under the dots.
    const float spanX = std::max(1.0f, map.maxX - map.minX);
    const float spanZ = std::max(1.0f, map.maxZ - map.minZ);
    const auto MX = [&](float x) { return area.x + (x - map.minX) / spanX * area.w; };
    const auto MY = [&](float z) { return area.y + (map.maxZ - z) / spanZ * area.h; };

    // Heat: deaths splatted on a coarse grid, so a cluster reads hotter than a lone death.
    constexpr int kCells = 96;
    const std::vector<float> heat = model.Heat(map, kCells);
    const float cell = area.w / kCells;
    for (int row = 0; row < kCells; ++row) {
        for (int column = 0; column < kCells; ++column) {
            const float v = heat[static_cast<std::size_t>(row * kCells + column)];
            // Faint cells are left out, so the ground far from any death keeps its own colours.
            // The extra half pixel makes neighbouring cells overlap and hides the seams between
            // them.
            if (v > 0.08f) {
                p.FillRect(area.x + cell * static_cast<float>(column),
                           area.y + cell * static_cast<float>(row), cell + 0.5f, cell + 0.5f, Heat(v));
            }
        }
    }
    // A death outside the map's bounds gets no dot and isn't counted in deathsOnMap, though the
    // caption below still counts it.
    for (const sky::Vector3& d : model.deaths()) {
        if (d.x >= map.minX && d.x <= map.maxX && d.z >= map.minZ && d.z <= map.maxZ) {
            p.FillCircle(MX(d.x), MY(d.z), 3.0f, kInk);
            ++layout.deathsOnMap;
        }
    }
    // Each phase's circle once, the last one boldest.
    const std::vector<MatchReportModel::ZonePhase> circles = model.Circles();
    int drawn = 0;
    for (const MatchReportModel::ZonePhase& phase : circles) {
        // The counter goes up before the comparison, so it equals the size exactly at the last
        // circle and afterwards holds the number drawn. The radius uses the x scale, which fits
        // both axes as long as the map is square.
        const bool last = ++drawn == static_cast<int>(circles.size());
        p.StrokeCircle(MX(phase.centre.x), MY(phase.centre.z), phase.radius / spanX * area.w, Color::White(),
                       last ? 3.0f : 1.5f, !last);
    }
    layout.zoneCircles = drawn;
    p.Text(area.x, area.y + area.h + 18.0f,
           fmt::format("{} deaths; white rings: the zone's phases", model.deaths().size()), 13.0f, kFaint);
}

}  // namespace

// The end screen's summary takes its bar colours from here too, so a change shows in both. The
// static is made on the first call and lives on, so the reference stays valid.
const sky::Color& MatchReport::HumanBar() {
    static const Color color{0.93f, 0.45f, 0.13f, 1.0f};
    return color;
}

const sky::Color& MatchReport::BotBar() {
    static const Color color{0.40f, 0.55f, 0.68f, 1.0f};
    return color;
}

// Works on a picture of any size: the background is painted here and each box follows from the
// width and height.
MatchReport::Layout MatchReport::Draw(const MatchRecord& record, const MatchMap& map, sky::Picture& picture) {
    const MatchReportModel model(record);
    Layout layout;
    const auto w = static_cast<float>(picture.width());
    const auto h = static_cast<float>(picture.height());
    picture.FillRect(0.0f, 0.0f, w, h, kPaper);
    const std::string headline = model.winner().empty() ? "Match report" : model.winner() + " won";
    picture.Text(24.0f, 44.0f, headline, 30.0f, kInk, Picture::Align::Left, true);
    picture.Text(24.0f, 70.0f,
                 fmt::format("{} players, {} of play, {} deaths", model.participants(),
                             Clock(model.duration()), model.deaths().size()),
                 16.0f, kFaint);
    const float top = 90.0f;
    const float gap = 16.0f;
    // Three gaps of 16 come off the width, then the left column takes 55%. At 1600 × 1000 that is
    // 853.6 for the charts, each 439 high, and 698.4 for the map, so both columns end 16 above the
    // bottom.
    const float left = (w - 3.0f * gap) * 0.55f;
    const float right = w - 3.0f * gap - left;
    const float half = (h - top - 2.0f * gap) / 2.0f;
    layout.alive = {gap, top, left, half};
    layout.kills = {gap, top + half + gap, left, half};
    layout.map = {2.0f * gap + left, top, right, h - top - gap};
    DrawAlive(picture, layout.alive, model);
    layout.bars = DrawKills(picture, layout.kills, model);
    // The box passed here is layout.map itself, so DrawMap may write the counts in `layout` but
    // must leave that box alone.
    DrawMap(picture, layout.map, map, model, layout);
    return layout;
}

std::string MatchReport::Write(const MatchRecord& record, const MatchMap& map,
                               const std::filesystem::path& file) {
    sky::Picture picture(kWidth, kHeight, kPaper);
    Draw(record, map, picture);
    return picture.WritePng(file);
}
