#pragma once

#include <chrono>
#include <ctime>
#include <optional>
#include <string>

namespace sky {

class App;
class Clock;

// The device's calendar: the moment now and the local date and time of day at it. It reads the
// system's clock and time zone unless it is set, which is how a test puts the calendar where it wants
// it (another day, another time zone, a date that goes backwards) without touching the process's clock
// or its TZ. A simulated device (App::Options::simulatedRealTime) has a calendar of its own that starts
// at kSimulatedStart in UTC and runs with its unscaled time, so its runs are the same whenever they run.
class WallClock {
public:
    static constexpr std::chrono::sys_days kSimulatedStart{std::chrono::year(2026) / 1 / 1};

    explicit WallClock(App& app);
    WallClock(const WallClock&) = delete;
    WallClock& operator=(const WallClock&) = delete;

    // The current App's calendar.
    static WallClock& Current();

    std::chrono::system_clock::time_point Now() const;
    // The local calendar date and time of day now. Throws std::out_of_range for a moment the
    // calendar cannot hold.
    std::tm LocalNow() const;
    // The local calendar date now as "yyyy-MM-dd": texts of two days compare as the days do.
    std::string LocalDate() const;

    // Holds the calendar at `utc`, in a time zone `utcOffset` east of UTC, until set again.
    void Set(std::chrono::system_clock::time_point utc, std::chrono::minutes utcOffset);
    // Back to the device's own calendar: the system's, or the simulated one.
    void Release();
    bool isSet() const { return m_fixed.has_value(); }

    // "yyyy-MM-dd" of a calendar date.
    static std::string DateText(const std::tm& local);

private:
    struct Fixed {
        std::chrono::system_clock::time_point utc;
        std::chrono::minutes offset;
    };
    // The fixed calendar, or the simulated one at this moment.
    std::optional<Fixed> Moment() const;

    // Null for a device on the system's calendar.
    const Clock* m_simulated = nullptr;
    std::optional<Fixed> m_fixed;
};

}  // namespace sky
