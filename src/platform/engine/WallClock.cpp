/*
 * Tells the date and time from a moment held by Set, from a calendar driven by the App's unscaled
 * time, or from the system clock. Now and LocalNow both ask Moment first and turn to the system
 * only when it is empty, so they agree on the source.
 */
#include "platform/engine/WallClock.h"

#include <stdexcept>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"

namespace sky {

WallClock::WallClock(App& app) : m_simulated(app.options().simulatedRealTime ? &app.clock() : nullptr) {}

std::optional<WallClock::Fixed> WallClock::Moment() const {
    // A held moment wins over the simulated calendar; with neither, the empty optional goes back.
    if (m_fixed || m_simulated == nullptr) {
        return m_fixed;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(m_simulated->unscaledTimeAsDouble()));
    return Fixed{std::chrono::system_clock::time_point(kSimulatedStart) + elapsed, std::chrono::minutes(0)};
}

WallClock& WallClock::Current() {
    return App::Current().Service<WallClock>();
}

std::chrono::system_clock::time_point WallClock::Now() const {
    const std::optional<Fixed> fixed = Moment();
    return fixed ? fixed->utc : std::chrono::system_clock::now();
}

std::tm WallClock::LocalNow() const {
    std::tm local{};
    if (const std::optional<Fixed> fixed = Moment()) {
        // Adding the offset and then reading the sum as UTC keeps the process's time zone out:
        // 23:30 UTC at +60 minutes reads 00:30 the next day.
        const std::time_t shifted = std::chrono::system_clock::to_time_t(fixed->utc + fixed->offset);
        if (gmtime_r(&shifted, &local) == nullptr) {
            throw std::out_of_range("date-time outside the calendar's range");
        }
        return local;
    }
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    if (localtime_r(&now, &local) == nullptr) {
        throw std::out_of_range("date-time outside the calendar's range");
    }
    return local;
}

std::string WallClock::LocalDate() const {
    return DateText(LocalNow());
}

void WallClock::Set(const std::chrono::system_clock::time_point utc, const std::chrono::minutes utcOffset) {
    m_fixed = Fixed{utc, utcOffset};
}

void WallClock::Release() {
    m_fixed.reset();
}

std::string WallClock::DateText(const std::tm& local) {
    // tm counts years from 1900 and months from 0.
    return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace sky
