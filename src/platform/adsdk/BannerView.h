#pragma once

#include <memory>
#include <string>

#include "platform/adsdk/AdTypes.h"
#include "platform/engine/Event.h"

namespace sky::adsdk {

class MobileAds;

// A banner docked to an edge of the screen. Tapping it opens the advertiser's page over the game.
class BannerView : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position);
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;

    void LoadAd(const AdRequest& request);
    void Destroy();
    void Show() { m_visible = true; }
    void Hide() { m_visible = false; }
    // The player taps a loaded, visible banner.
    void Tap();

    // The banner's size on the screen; 0 until it has loaded.
    float GetHeightInPixels() const;
    float GetWidthInPixels() const;

    const std::string& unitId() const { return m_unitId; }
    AdPosition position() const { return m_position; }
    bool loaded() const { return m_loaded && !m_destroyed; }
    bool visible() const { return m_visible; }
    bool destroyed() const { return m_destroyed; }

    Event<> OnBannerAdLoaded;
    Event<const AdError&> OnBannerAdLoadFailed;
    Event<> OnAdFullScreenContentOpened;
    Event<> OnAdFullScreenContentClosed;

private:
    MobileAds& m_sdk;
    std::string m_unitId;
    AdSize m_size;
    AdPosition m_position;
    int m_width = 0;
    int m_height = 0;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_visible = true;
    bool m_destroyed = false;
};

}  // namespace sky::adsdk
