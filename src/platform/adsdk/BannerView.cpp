/*
 * Loads a banner after the configured latency and opens an overlay when it is tapped. The outcome
 * of a load is decided when it is asked for, but its state change and event come later through the
 * SDK's queue. The queued callbacks hold a shared_ptr, so a banner must be owned by one before
 * LoadAd or Tap is called.
 */
#include "platform/adsdk/BannerView.h"

#include <algorithm>
#include <cmath>

#include "platform/adsdk/MobileAds.h"

namespace sky::adsdk {

BannerView::BannerView(std::string unitId, const AdSize size, const AdPosition position)
    : m_sdk(MobileAds::Current()), m_unitId(std::move(unitId)), m_size(size), m_position(position) {}

// A call during a load is ignored. A reload keeps the loaded flag and size meanwhile, and a failed
// one changes neither.
void BannerView::LoadAd(const AdRequest& /*request*/) {
    if (m_destroyed || m_loading) {
        return;
    }
    m_loading = true;
    const std::optional<AdError> error = m_sdk.LoadOutcome(AdKind::Banner);
    m_sdk.Schedule(m_sdk.config().loadSeconds, [self = shared_from_this(), error] {
        self->m_loading = false;
        if (self->m_destroyed) {
            return;
        }
        if (error) {
            self->OnBannerAdLoadFailed(*error);
            return;
        }
        // An adaptive banner spans the width it was given and picks its height from it: about a sixth
        // of a phone's width in portrait, never under 50 nor over 90 pixels.
        const int width = self->m_size.width == AdSize::kFullWidth ? self->m_sdk.screenWidth()
                                                                   : std::max(1, self->m_size.width);
        self->m_width = width;
        // An adaptive width of 400 gives a height of 60; 320 gives 48, raised to 50; 1280 gives
        // 192, cut to 90.
        self->m_height = self->m_size.adaptive
                             ? std::clamp(static_cast<int>(std::lround(width * 0.15)), 50, 90)
                             : self->m_size.height;
        // Set before the event, so a handler already reads the real size.
        self->m_loaded = true;
        self->OnBannerAdLoaded();
    });
}

void BannerView::Destroy() {
    m_destroyed = true;
    m_loaded = false;
    m_sdk.DropOverlay(m_unitId);
}

void BannerView::Tap() {
    // A refused tap is dropped without an event.
    if (!loaded() || !m_visible || m_sdk.ShowRefusal(AdKind::Banner)) {
        return;
    }
    auto self = shared_from_this();
    m_sdk.BeginOverlay(AdKind::Banner, m_unitId, nullptr, [self] {
        if (!self->m_destroyed) {
            self->OnAdFullScreenContentClosed();
        }
    });
    // Queued, so handlers run from the SDK's frame-end pass and not inside Tap.
    m_sdk.Schedule(0.0, [self] {
        if (!self->m_destroyed) {
            self->OnAdFullScreenContentOpened();
        }
    });
}

float BannerView::GetHeightInPixels() const {
    return static_cast<float>(loaded() ? m_height : 0);
}
float BannerView::GetWidthInPixels() const {
    return static_cast<float>(loaded() ? m_width : 0);
}

}  // namespace sky::adsdk
