/*
 * Tests the calendar service an App provides in its three conditions: set by hand with a zone
 * offset, simulated from a fixed start, and following the system clock. CalendarOptions chooses
 * between the last two when the App is built, and Set overrides the calendar until Release.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "platform/engine/App.h"
#include "platform/engine/HeadlessDriver.h"
#include "platform/engine/WallClock.h"

namespace {

using namespace std::chrono_literals;

sky::App::Options CalendarOptions(const bool simulated) {
    sky::App::Options options;
    options.name = "calendar";
    options.consoleLog = false;
    options.simulatedRealTime = simulated;
    return options;
}

std::chrono::system_clock::time_point At(const int year, const unsigned month, const unsigned day,
                                         const int hour, const int minute) {
    // sys_days is midnight UTC, so the result is a UTC moment whatever the machine's time zone.
    return std::chrono::sys_days(std::chrono::year(year) / std::chrono::month(month) /
                                 std::chrono::day(day)) +
           std::chrono::hours(hour) + std::chrono::minutes(minute);
}

struct ZoneCase {
    std::chrono::minutes offset;
    const char* date;
    int hour;
};

TEST(WallClockTest, ASetCalendarGivesTheLocalDateOfItsZone) {
    sky::App app(CalendarOptions(false));
    sky::WallClock& calendar = app.Service<sky::WallClock>();
    const auto moment = At(2026, 12, 31, 22, 30);
    // From 22:30 UTC, 90 minutes reach exactly midnight and so the next year, -600 minutes give
    // 12:30 the same day, and 14 hours give 12:30 the next day.
    const ZoneCase zones[] = {{0min, "2026-12-31", 22},
                              {90min, "2027-01-01", 0},
                              {-600min, "2026-12-31", 12},
                              {14h, "2027-01-01", 12}};
    for (const ZoneCase& zone : zones) {
        calendar.Set(moment, zone.offset);
        EXPECT_EQ(calendar.LocalDate(), zone.date) << zone.offset.count();
        EXPECT_EQ(calendar.LocalNow().tm_hour, zone.hour) << zone.offset.count();
        // The offset shifts the local date and hour but not the moment itself.
        EXPECT_EQ(calendar.Now(), moment);
    }
}

TEST(WallClockTest, ASimulatedDeviceHasTheSameCalendarOnEveryRunAndItFollowsItsTime) {
    // Two fresh Apps must start from the same moment; a calendar tied to the real clock would
    // differ between runs.
    for (int run = 0; run < 2; ++run) {
        sky::App app(CalendarOptions(true));
        sky::HeadlessDriver driver(app, 0.25);
        sky::WallClock& calendar = app.Service<sky::WallClock>();
        EXPECT_EQ(calendar.Now(), std::chrono::system_clock::time_point(sky::WallClock::kSimulatedStart));
        // Eight frames of 0.25 s advance the calendar by the 2 s expected below.
        driver.RunFrames(8);
        EXPECT_EQ(calendar.Now(),
                  std::chrono::system_clock::time_point(sky::WallClock::kSimulatedStart) + 2s);
        EXPECT_EQ(calendar.LocalDate(), "2026-01-01");
        // A test may still set it, and let it go again.
        calendar.Set(At(2030, 6, 1, 8, 0), 0min);
        EXPECT_EQ(calendar.LocalDate(), "2030-06-01");
        calendar.Release();
        EXPECT_EQ(calendar.LocalDate(), "2026-01-01");
    }
}

TEST(WallClockTest, ADeviceOnTheSystemCalendarReadsTheSystemClock) {
    sky::App app(CalendarOptions(false));
    const sky::WallClock& calendar = app.Service<sky::WallClock>();
    // Taken before the calendar is read, so the reading must fall between two readings of the
    // system clock.
    const auto before = std::chrono::system_clock::now();
    const auto now = calendar.Now();
    EXPECT_GE(now, before);
    EXPECT_LE(now, std::chrono::system_clock::now());
    EXPECT_FALSE(calendar.isSet());
}

}  // namespace
