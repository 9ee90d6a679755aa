/*
 * Simulates an ad network with one queue of timed callbacks and at most one overlay. Schedule
 * stamps each callback with a due time, and the App's frame-end hook calls DeliverDue to run those
 * that have come due. Ad objects ask LoadOutcome for the result of a load, and must ask
 * ShowRefusal before BeginOverlay, which replaces whatever is on show without a check.
 * Initialisation uses the same queue, and its stored result also decides later loads.
 */
#include "platform/adsdk/MobileAds.h"

#include <algorithm>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ScriptRunner.h"
#include "platform/engine/StateDump.h"

namespace sky::adsdk {
namespace {

// Registered once per process: a script closes the ad on show as a player would.
void RegisterAutomation() {
    static const bool registered = [] {
        ScriptRunner::RegisterStep("closeAd", [](ScriptContext& context, const nlohmann::json&) {
            // Looked up on each run, so the process-wide registration holds no pointer to the SDK
            // of one App.
            MobileAds* ads = context.app.FindService<MobileAds>();
            if (ads == nullptr || !ads->overlay()) {
                return std::string{"no ad is on show"};
            }
            return ads->CloseOverlay() ? std::string{} : std::string{"the ad cannot be closed yet"};
        });
        StateDump::AddSection("ads", [](App& app, nlohmann::json& out) {
            const MobileAds* ads = app.FindService<MobileAds>();
            if (ads == nullptr) {
                return;
            }
            out["initialized"] = ads->initialized();
            if (ads->overlay()) {
                out["overlay"] = {{"kind", AdKindName(ads->overlay()->kind)},
                                  {"unitId", ads->overlay()->unitId},
                                  {"closable", ads->overlayClosable()}};
            }
        });
        return true;
    }();
    (void)registered;
}

}  // namespace

// The random generator is seeded from the config, so m_config has to stay declared before
// m_random.
MobileAds::MobileAds(App& app)
    : m_app(app), m_config(AdsConfig::FromSettings(app.settings())), m_random(m_config.seed) {
    RegisterAutomation();
    // The hook keeps a bare this, so the SDK must live for as long as the App can call it.
    app.AddFrameEndHook([this] { DeliverDue(); });
}

MobileAds& MobileAds::Current() {
    return App::Current().Service<MobileAds>();
}

double MobileAds::now() const {
    return m_app.clock().realtimeSinceStartup();
}

void MobileAds::Initialize(std::function<void(const InitializationStatus&)> done) {
    // A failed start also leaves a status, so later calls get the same failure again and no new
    // attempt is made.
    if (m_status) {
        const InitializationStatus status = *m_status;
        Schedule(0.0, [done = std::move(done), status] {
            if (done) {
                done(status);
            }
        });
        return;
    }
    // Callers that arrive during initialisation join the list and are answered together by the one
    // scheduled completion.
    m_waiting.push_back(std::move(done));
    if (m_initializing) {
        return;
    }
    m_initializing = true;
    Schedule(m_config.loadSeconds, [this] {
        m_status = m_config.failInitialize
                       ? InitializationStatus{false, "Initialization failed: the ad network is unreachable"}
                       : InitializationStatus{true, "Ready"};
        m_initializing = false;
        auto waiting = std::move(m_waiting);
        m_waiting.clear();
        for (const auto& callback : waiting) {
            if (callback) {
                callback(*m_status);
            }
        }
    });
}

void MobileAds::SetScreenSize(const int width, const int height) {
    m_screenWidth = std::max(1, width);
    m_screenHeight = std::max(1, height);
}

bool MobileAds::overlayClosable() const {
    return m_overlay && now() >= m_overlay->closableAt;
}

bool MobileAds::CloseOverlay() {
    if (!overlayClosable()) {
        return false;
    }
    // Taken out before the state is cleared and then queued, so the overlay is already gone when
    // the handler runs and it may show another ad.
    auto closed = std::move(m_overlayClosed);
    m_overlay.reset();
    m_overlayEarned = nullptr;
    m_overlayClosed = nullptr;
    if (closed) {
        Schedule(0.0, std::move(closed));
    }
    return true;
}

// Nothing runs at once: even a zero or negative delay waits for DeliverDue. The order number
// settles ties between equal due times.
void MobileAds::Schedule(const double delaySeconds, std::function<void()> deliver) {
    m_pending.push_back(Pending{now() + std::max(0.0, delaySeconds), m_nextOrder++, std::move(deliver)});
}

std::optional<AdError> MobileAds::LoadOutcome(const AdKind kind) {
    // While initialisation has not finished there is no status, and a load is not refused here.
    // This return and the next come before the draw, so they do not advance the random sequence.
    if (m_status && !m_status->ready) {
        return AdError{0, "Internal error: the SDK failed to initialise"};
    }
    if (m_config.failLoad.contains(kind)) {
        return AdError{2, "Network error"};
    }
    // Drawn for every load, so the sequence of fills follows the sequence of requests.
    const float draw = m_random.value();
    // With a fill rate of 0.75 a draw of 0.5 fills and one of 0.75 does not. At 1.0 the draw is
    // ignored and every load that gets here fills.
    if (m_config.fillRate < 1.0 && draw >= m_config.fillRate) {
        return AdError{3, "No fill"};
    }
    return std::nullopt;
}

std::optional<AdError> MobileAds::ShowRefusal(const AdKind kind) const {
    if (m_overlay) {
        return AdError{1, "Another ad is on show"};
    }
    if (m_config.failShow.contains(kind)) {
        return AdError{0, "Internal error: the ad could not be shown"};
    }
    return std::nullopt;
}

void MobileAds::BeginOverlay(const AdKind kind, const std::string& unitId, std::function<void()> earned,
                             std::function<void()> closed) {
    const double shownAt = now();
    // An ad shown at 12.0 with a wait of 5 seconds can be closed from 17.0 on.
    m_overlay = Overlay{kind, unitId, shownAt, shownAt + m_config.closeAfterSeconds};
    m_overlayEarned = std::move(earned);
    m_overlayClosed = std::move(closed);
}

void MobileAds::DropOverlay(const std::string& unitId) {
    // The id is compared so that destroying one ad leaves another unit's overlay up.
    if (m_overlay && m_overlay->unitId == unitId) {
        m_overlay.reset();
        m_overlayEarned = nullptr;
        m_overlayClosed = nullptr;
    }
}

void MobileAds::DeliverDue() {
    const double t = now();
    if (m_overlay && m_overlayEarned && t >= m_overlay->closableAt) {
        // Emptied before the call, so the callback runs once per overlay even though later frames
        // still pass the time test.
        auto earned = std::move(m_overlayEarned);
        m_overlayEarned = nullptr;
        earned();
    }
    // Only what is due now; what the callbacks schedule waits for a later frame.
    std::vector<Pending> due;
    // Items still waiting move to the front and keep their order. With t at 10, due times 9, 12
    // and 10 leave 12 in the queue and take out 9 and 10.
    auto split = std::stable_partition(m_pending.begin(), m_pending.end(),
                                       [t](const Pending& p) { return p.due > t; });
    std::move(split, m_pending.end(), std::back_inserter(due));
    // Removed before any callback runs, because a callback may call Schedule and grow m_pending.
    m_pending.erase(split, m_pending.end());
    std::sort(due.begin(), due.end(), [](const Pending& a, const Pending& b) {
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Pending& item : due) {
        item.deliver();
    }
}

}  // namespace sky::adsdk
