/*
 * Runs one banner, one interstitial and one rewarded ad through the mobile ads SDK. Awake has to
 * come before Start, because the SDK callbacks capture m_self, which Awake sets, and test it
 * before calling back. Once Start has initialized the SDK, interstitials keep themselves going: a
 * new one is requested after a close and, with a delay, after a failed load. Banner and rewarded
 * ads are first loaded only when a caller asks.
 */
#include "ads/AdNetController.h"

#include <nlohmann/json.hpp>

#include "platform/adsdk/MobileAds.h"
#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"

using sky::adsdk::AdError;
using sky::adsdk::AdPosition;
using sky::adsdk::AdRequest;
using sky::adsdk::AdSize;
using sky::adsdk::MobileAds;
using sky::adsdk::Reward;

namespace {

// The per-App static `instance`.
struct ControllerSlot {
    sky::Ref<AdNetController> controller;
};

}  // namespace

AdNetController::AdNetController() {
    // The retry after a failed load goes through Invoke with this name, so the two strings must
    // stay the same.
    RegisterOperation("RequestAndLoadInterstitialAd", &AdNetController::RequestAndLoadInterstitialAd);
}

// The slot is filled in Start, not in the constructor or Awake, so there is no controller to
// return before that.
AdNetController* AdNetController::instance() {
    return sky::App::Current().Slot<ControllerSlot>().controller.get();
}

void AdNetController::Awake() {
    m_self = this;
}

void AdNetController::Start() {
    sky::App::Current().Slot<ControllerSlot>().controller = this;
    sky::Object::DontDestroyOnLoad(gameObject());
    sky::Debug::Log("Initializing the mobile ads SDK");
    MobileAds::Current().Initialize([self = m_self](const sky::adsdk::InitializationStatus&) {
        if (self) {
            self->RequestAndLoadInterstitialAd();
        }
    });
}

void AdNetController::OnDestroy() {
    // Nothing the SDK still has queued may reach a destroyed controller.
    DestroyBannerAd();
    DestroyInterstitialAd();
    // Requesting a new rewarded ad does not destroy the old one, so unlike the other two kinds it
    // has no helper and is torn down here.
    if (rewardedAd) {
        rewardedAd->Destroy();
        rewardedAd.reset();
    }
}

void AdNetController::RequestBannerAd() {
    sky::Debug::Log("RequestBannerAd");
    DestroyBannerAd();
    bannerView = std::make_shared<sky::adsdk::BannerView>(
        MobileAds::Current().config().bannerUnitId,
        AdSize::CurrentOrientationAnchoredAdaptive(AdSize::kFullWidth), AdPosition::Bottom);
    // The handler is stored inside the banner itself. Capturing the shared pointer would make the
    // banner own itself and never be freed; the weak one also lets a late event find the banner
    // gone.
    const std::weak_ptr<sky::adsdk::BannerView> banner = bannerView;
    bannerView->OnBannerAdLoaded.SubscribeForever([banner] {
        sky::Debug::Log("HandleBannerAdLoaded event received");
        if (const auto view = banner.lock()) {
            sky::Debug::Log(sky::TextFormat::Format("Ad Height: {0}, width: {1}",
                                                    {view->GetHeightInPixels(), view->GetWidthInPixels()}));
        }
    });
    // A failed load starts over at once with a new view, where the interstitial waits before it
    // tries again.
    bannerView->OnBannerAdLoadFailed.SubscribeForever([self = m_self](const AdError&) {
        if (self) {
            self->RequestBannerAd();
        }
    });
    bannerView->OnAdFullScreenContentOpened.SubscribeForever(
        [] { sky::Debug::Log("HandleBannerAdOpened event received"); });
    bannerView->OnAdFullScreenContentClosed.SubscribeForever(
        [] { sky::Debug::Log("HandleBannerAdClosed event received"); });
    // Loading comes last, so the handlers are in place before the first event can fire.
    bannerView->LoadAd(AdRequest::Default());
}

void AdNetController::DestroyBannerAd() {
    if (bannerView) {
        bannerView->Destroy();
        bannerView.reset();
    }
}

void AdNetController::RequestAndLoadInterstitialAd() {
    sky::Debug::Log("RequestAndLoadInterstitialAd");
    // The old ad goes first, so a retry or a repeated request never leaves two interstitials held.
    DestroyInterstitialAd();
    interstitialAd =
        std::make_shared<sky::adsdk::InterstitialAd>(MobileAds::Current().config().interstitialUnitId);
    interstitialAd->OnAdLoaded.SubscribeForever(
        [] { sky::Debug::Log("HandleInterstitialAdLoaded event received"); });
    interstitialAd->OnAdFailedToLoad.SubscribeForever([self = m_self](const AdError& error) {
        sky::Debug::Log("HandleFailedToReceiveInterstitialAd event received with message: " + error.message);
        if (self) {
            self->Invoke("RequestAndLoadInterstitialAd", kInterstitialRetrySeconds);
        }
    });
    interstitialAd->OnAdOpening.SubscribeForever(
        [] { sky::Debug::Log("HandleInterstitialAdOpened event received"); });
    interstitialAd->OnAdClosed.SubscribeForever([self = m_self] {
        sky::Debug::Log("HandleInterstitialAdClosed event received");
        if (self) {
            self->RequestAndLoadInterstitialAd();
        }
    });
    interstitialAd->LoadAd(AdRequest::Default());
}

// If no ad is ready, nothing is shown this time. A new request is made instead, which also throws
// away an ad that is still loading.
void AdNetController::ShowInterstitialAd() {
    if (interstitialAd && interstitialAd->IsLoaded()) {
        interstitialAd->Show();
    } else {
        RequestAndLoadInterstitialAd();
    }
}

void AdNetController::DestroyInterstitialAd() {
    if (interstitialAd) {
        interstitialAd->Destroy();
        interstitialAd.reset();
    }
}

void AdNetController::RequestAndLoadRewardedAd() {
    // The previous rewarded ad is replaced, not destroyed: whatever it still reports reaches the handlers.
    rewardedAd = std::make_shared<sky::adsdk::RewardedAd>(MobileAds::Current().config().rewardedUnitId);
    // One copy serves all the handlers below, which pass the SDK's events on to the controller's
    // own methods.
    const auto self = m_self;
    rewardedAd->OnAdLoaded.SubscribeForever([self] {
        if (self) {
            self->OnAdLoadedEvent();
        }
    });
    rewardedAd->OnAdFailedToLoad.SubscribeForever([self](const AdError& error) {
        if (self) {
            self->OnAdFailedToLoadEvent(error);
        }
    });
    rewardedAd->OnAdOpening.SubscribeForever([self] {
        if (self) {
            self->OnAdOpeningEvent();
        }
    });
    rewardedAd->OnAdFailedToShow.SubscribeForever([self](const AdError& error) {
        if (self) {
            self->OnAdFailedToShowEvent(error);
        }
    });
    rewardedAd->OnAdClosed.SubscribeForever([self] {
        if (self) {
            self->OnAdClosedEvent();
        }
    });
    rewardedAd->OnUserEarnedReward.SubscribeForever([self](const Reward& reward) {
        if (self) {
            self->OnUserEarnedRewardEvent(reward);
        }
    });
    rewardedAd->LoadAd(AdRequest::Default());
}

void AdNetController::ShowRewardedAd() {
    // Without an earlier request this does nothing; unlike ShowInterstitialAd, it neither checks
    // that the ad is loaded nor requests one.
    if (rewardedAd) {
        rewardedAd->Show();
    }
}

void AdNetController::WriteState(nlohmann::json& out) const {
    // Here "loading" means only that an ad object exists and does not report itself loaded. An
    // interstitial whose load failed is kept until the retry, so it can read as "loading" too.
    out["banner"] = bannerView ? (bannerView->loaded() ? "loaded" : "loading") : "none";
    out["interstitial"] = interstitialAd ? (interstitialAd->IsLoaded() ? "loaded" : "loading") : "none";
    out["rewarded"] = rewardedAd ? (rewardedAd->IsLoaded() ? "loaded" : "loading") : "none";
}
