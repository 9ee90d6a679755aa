/*
 * Draws a fixed, known match and reads the result back pixel by pixel, so the tests depend on the
 * picture's real colours and positions. The first test works in memory, using the returned layout
 * to find the kill bars and the heat on the map. The second renders the island's map, writes the
 * report as a PNG, and compares the file with a fresh drawing of the same match.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "content/island/IslandLayout.h"
#include "content/island/IslandMap.h"
#include "match/KnownMatch.h"
#include "match/MatchRecord.h"
#include "match/MatchReport.h"
#include "platform/chart/Picture.h"
#include "platform/engine/App.h"

namespace {

// Compares red, green and blue separately and ignores alpha; the default tolerance is about 7 of
// 255 levels.
bool Near(const sky::Color& a, const sky::Color& b, float tolerance = 0.03f) {
    return std::abs(a.r - b.r) < tolerance && std::abs(a.g - b.g) < tolerance &&
           std::abs(a.b - b.b) < tolerance;
}

// Strong red with little green or blue. White and pale colours fail on green, however high their
// red.
bool Hot(const sky::Color& c) {
    return c.r > 0.8f && c.g < 0.45f && c.b < 0.35f;
}

TEST(MatchReportTest, AKnownMatchDrawsOneBarPerKillerAndHeatWhereTheyDied) {
    const MatchRecord record = KnownMatch();
    const MatchMap map;  // no island: the map is open sea
    sky::Picture picture(MatchReport::kWidth, MatchReport::kHeight, sky::Color::White());
    const MatchReport::Layout layout = MatchReport::Draw(record, map, picture);

    EXPECT_EQ(layout.bars, 3);
    EXPECT_EQ(layout.deathsOnMap, 5);
    EXPECT_EQ(layout.zoneCircles, 2);

    // Down a column just inside where the bars start: each bar is one run of a bar colour.
    int human = 0;
    int bot = 0;
    bool inBar = false;
    // This offset, 188 pixels from the panel's left edge, repeats the drawing's own spacing and
    // has to move with it.
    const int barStart = static_cast<int>(layout.kills.x + 16.0f + 170.0f + 2.0f);
    for (int y = static_cast<int>(layout.kills.y); y < static_cast<int>(layout.kills.y + layout.kills.h);
         ++y) {
        const sky::Color c = picture.Pixel(barStart, y);
        const bool isHuman = Near(c, MatchReport::HumanBar());
        const bool isBot = Near(c, MatchReport::BotBar());
        // A bar is counted at its first pixel only. Bars need at least one pixel of another colour
        // between them, or two would count as one.
        if ((isHuman || isBot) && !inBar) {
            (isHuman ? human : bot) += 1;
        }
        inBar = isHuman || isBot;
    }
    EXPECT_EQ(human, 2);
    EXPECT_EQ(bot, 1);

    // The cluster of three deaths is hot; the far corner of the sea is not.
    const float side = std::min(layout.map.w - 32.0f, layout.map.h - 60.0f);
    // The map is the largest square that fits the panel after its margins, centred across. World x
    // and z run from -500 to 500, and z grows upwards while rows grow downwards: x 101, z 100 lies
    // 0.601 of the side from the left and 0.4 from the top.
    const float areaX = layout.map.x + (layout.map.w - side) / 2.0f;
    const float areaY = layout.map.y + 46.0f;
    const auto at = [&](float x, float z) {
        return picture.Pixel(static_cast<int>(areaX + (x + 500.0f) / 1000.0f * side),
                             static_cast<int>(areaY + (500.0f - z) / 1000.0f * side));
    };
    int hot = 0;
    // Seven by seven samples, 4 units apart, around (101, 100); more than 5 of the 49 must be hot.
    for (int dx = -12; dx <= 12; dx += 4) {
        for (int dz = -12; dz <= 12; dz += 4) {
            hot += Hot(at(101.0f + static_cast<float>(dx), 100.0f + static_cast<float>(dz))) ? 1 : 0;
        }
    }
    EXPECT_GT(hot, 5);
    EXPECT_FALSE(Hot(at(-450.0f, -450.0f)));
}

TEST(MatchReportTest, ThePngHoldsThePictureAndTheIslandMapShowsLandAndSea) {
    sky::App::Options options;
    options.consoleLog = false;
    sky::App app(options);
    const sky::App::Scope scope(app);
    const MatchMap map = content::IslandMatchMap(content::IslandLayout::LoadDefault(), 128);
    ASSERT_EQ(map.rgba.size(), 128u * 128u * 4u);
    const auto pixel = [&](int column, int row) {
        // Four bytes a pixel, row by row: column 64, row 64 starts at byte (64 * 128 + 64) * 4 =
        // 33024.
        const std::size_t i = (static_cast<std::size_t>(row) * 128 + column) * 4;
        return sky::Color{map.rgba[i] / 255.0f, map.rgba[i + 1] / 255.0f, map.rgba[i + 2] / 255.0f, 1.0f};
    };
    const sky::Color corner = pixel(1, 1);
    EXPECT_GT(corner.b, corner.r) << "the corner of the map is sea";
    const sky::Color middle = pixel(64, 64);
    EXPECT_GT(middle.g, middle.b) << "the middle of the map is land";

    const auto file = std::filesystem::temp_directory_path() / "skydrop-match-report-test.png";
    // Write returns an empty string on success and an error text otherwise, which the last check
    // provokes with a directory that does not exist.
    ASSERT_EQ(MatchReport::Write(KnownMatch(), map, file), "");
    std::string error;
    const auto read = sky::Picture::ReadPng(file, error);
    ASSERT_NE(read, nullptr) << error;
    EXPECT_EQ(read->width(), MatchReport::kWidth);
    EXPECT_EQ(read->height(), MatchReport::kHeight);
    sky::Picture drawn(MatchReport::kWidth, MatchReport::kHeight, sky::Color::White());
    MatchReport::Draw(KnownMatch(), map, drawn);
    // Three spread points stand for the whole picture.
    for (const auto& [x, y] : {std::pair{100, 200}, std::pair{1200, 500}, std::pair{400, 800}}) {
        EXPECT_TRUE(Near(read->Pixel(x, y), drawn.Pixel(x, y), 0.02f)) << x << "," << y;
    }
    std::filesystem::remove(file);
    EXPECT_NE(MatchReport::Write(KnownMatch(), map, "/nonexistent/dir/report.png"), "");
}

}  // namespace
