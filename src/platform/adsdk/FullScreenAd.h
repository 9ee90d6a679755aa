#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/adsdk/AdTypes.h"
#include "platform/engine/Event.h"

namespace sky::adsdk {

class MobileAds;

// An ad that covers the screen when shown: loaded once, shown once, then spent. Its events arrive on
// the App's thread; a destroyed ad raises nothing more.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    FullScreenAd(AdKind kind, std::string unitId);
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    void LoadAd(const AdRequest& request);
    bool IsLoaded() const { return m_loaded && !m_destroyed; }
    // Shows the ad when it is loaded; otherwise OnAdFailedToShow follows.
    void Show();
    void Destroy();

    const std::string& unitId() const { return m_unitId; }
    bool destroyed() const { return m_destroyed; }

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<> OnAdOpening;
    Event<const AdError&> OnAdFailedToShow;
    Event<> OnAdClosed;

protected:
    // Called when the ad has played long enough to be closed.
    virtual void OnPlayedThrough() {}
    // Runs `raise` at the end of the frame on the App's thread, unless the ad is destroyed by then.
    void Later(std::function<void(FullScreenAd&)> raise);
    MobileAds& m_sdk;

private:
    AdKind m_kind;
    std::string m_unitId;
    bool m_loading = false;
    bool m_loaded = false;
    bool m_destroyed = false;
};

class InterstitialAd final : public FullScreenAd {
public:
    explicit InterstitialAd(std::string unitId) : FullScreenAd(AdKind::Interstitial, std::move(unitId)) {}
};

// Grants its reward once the player has watched it long enough to close it.
class RewardedAd final : public FullScreenAd {
public:
    explicit RewardedAd(std::string unitId) : FullScreenAd(AdKind::Rewarded, std::move(unitId)) {}

    Event<const Reward&> OnUserEarnedReward;

protected:
    void OnPlayedThrough() override;
};

}  // namespace sky::adsdk
