#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adsdk/AdTypes.h"
#include "platform/adsdk/AdsConfig.h"
#include "platform/engine/RandomGen.h"

namespace sky {
class App;
}

namespace sky::adsdk {

struct InitializationStatus {
    bool ready = false;
    std::string description;
};

// The advertising SDK of one App: a stand-in that behaves like a mobile ad network — latency, fill rate,
// failures and full-screen ads the player has to close — without any traffic leaving the machine. Every
// callback reaches the game on the App's thread, between frames, after the configured latency.
class MobileAds {
public:
    explicit MobileAds(App& app);
    MobileAds(const MobileAds&) = delete;
    MobileAds& operator=(const MobileAds&) = delete;

    // The SDK of the current App.
    static MobileAds& Current();

    // Starts initialisation; `done` is called once it completes (or fails, with ready false). A call after
    // completion is answered again with the same status.
    void Initialize(std::function<void(const InitializationStatus&)> done);
    bool initialized() const { return m_status.has_value() && m_status->ready; }

    const AdsConfig& config() const { return m_config; }

    // The screen the banner spans, in pixels; the front end keeps it current.
    void SetScreenSize(int width, int height);
    int screenWidth() const { return m_screenWidth; }
    int screenHeight() const { return m_screenHeight; }

    // The full-screen ad on show, which the front end draws as an overlay over the game, with a close
    // button once `closable`.
    struct Overlay {
        AdKind kind = AdKind::Interstitial;
        std::string unitId;
        double shownAt = 0.0;
        double closableAt = 0.0;
    };
    const std::optional<Overlay>& overlay() const { return m_overlay; }
    bool overlayClosable() const;
    // The overlay's close button. False when nothing shows or the ad cannot be closed yet.
    bool CloseOverlay();

    // --- for the ad objects ---
    // Runs `deliver` on the App's thread after `delaySeconds` of real time, at the end of a frame.
    void Schedule(double delaySeconds, std::function<void()> deliver);
    // Decides a load: no error when it fills.
    std::optional<AdError> LoadOutcome(AdKind kind);
    std::optional<AdError> ShowRefusal(AdKind kind) const;
    // Puts an ad on the screen. `earned` runs when it has played long enough to be closed, `closed`
    // when the player closes it.
    void BeginOverlay(AdKind kind, const std::string& unitId, std::function<void()> earned,
                      std::function<void()> closed);
    // Takes an ad off the screen without its closed callback (the ad was destroyed).
    void DropOverlay(const std::string& unitId);
    double now() const;

private:
    struct Pending {
        double due;
        std::uint64_t order;
        std::function<void()> deliver;
    };
    void DeliverDue();

    App& m_app;
    AdsConfig m_config;
    RandomGen m_random;
    std::vector<Pending> m_pending;
    std::uint64_t m_nextOrder = 0;
    bool m_initializing = false;
    std::optional<InitializationStatus> m_status;
    std::vector<std::function<void(const InitializationStatus&)>> m_waiting;
    int m_screenWidth = 1280;
    int m_screenHeight = 720;
    std::optional<Overlay> m_overlay;
    std::function<void()> m_overlayEarned;
    std::function<void()> m_overlayClosed;
};

}  // namespace sky::adsdk
