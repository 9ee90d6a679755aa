#pragma once

#include <memory>

#include "platform/adsdk/AdTypes.h"
#include "platform/adsdk/BannerView.h"
#include "platform/adsdk/FullScreenAd.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

// The one long-lived owner of the game's adverts: initialises the ad SDK, keeps a banner, an
// interstitial and a rewarded ad, reloads them after use or failure, and passes the rewarded ad's
// events on to whatever the scene subscribed. Survives scene loads.
class AdNetController : public sky::Behaviour {
public:
    // Seconds before a failed interstitial is requested again.
    static constexpr float kInterstitialRetrySeconds = 30.0f;

    AdNetController();

    // The controller of the current App, once it has run its first frame; none before.
    static AdNetController* instance();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void RequestBannerAd();
    void DestroyBannerAd();
    void RequestAndLoadInterstitialAd();
    void ShowInterstitialAd();
    void DestroyInterstitialAd();
    void RequestAndLoadRewardedAd();
    void ShowRewardedAd();

    std::shared_ptr<sky::adsdk::BannerView> bannerView;
    std::shared_ptr<sky::adsdk::InterstitialAd> interstitialAd;
    std::shared_ptr<sky::adsdk::RewardedAd> rewardedAd;

    // The scene's handlers of the rewarded ad.
    sky::Event<> OnAdLoadedEvent;
    sky::Event<const sky::adsdk::AdError&> OnAdFailedToLoadEvent;
    sky::Event<> OnAdOpeningEvent;
    sky::Event<const sky::adsdk::AdError&> OnAdFailedToShowEvent;
    sky::Event<const sky::adsdk::Reward&> OnUserEarnedRewardEvent;
    sky::Event<> OnAdClosedEvent;
    // Configurable like the others; the SDK never raises it.
    sky::Event<> OnAdLeavingApplicationEvent;

    std::string TypeName() const override { return "AdNetController"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Ref<AdNetController> m_self;
};
