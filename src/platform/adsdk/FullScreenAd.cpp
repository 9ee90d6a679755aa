/*
 * Takes a full-screen ad through load, show and close, with the SDK deciding each outcome and
 * holding the overlay. Events are raised from queued callbacks that check the destroyed flag
 * first, so none fires inside LoadAd or Show. The object must be owned by a shared_ptr, since
 * those callbacks keep it alive.
 */
#include "platform/adsdk/FullScreenAd.h"

#include "platform/adsdk/MobileAds.h"

namespace sky::adsdk {

FullScreenAd::FullScreenAd(const AdKind kind, std::string unitId)
    : m_sdk(MobileAds::Current()), m_kind(kind), m_unitId(std::move(unitId)) {}

void FullScreenAd::Later(std::function<void(FullScreenAd&)> raise) {
    // The SDK keeps an ad alive while it has something to tell about it.
    m_sdk.Schedule(0.0, [self = shared_from_this(), raise = std::move(raise)] {
        if (!self->m_destroyed) {
            raise(*self);
        }
    });
}

void FullScreenAd::LoadAd(const AdRequest& /*request*/) {
    if (m_destroyed || m_loading) {
        return;
    }
    m_loading = true;
    // Asking for a new load gives up the ad already held, even if the new load then fails.
    m_loaded = false;
    const std::optional<AdError> error = m_sdk.LoadOutcome(m_kind);
    m_sdk.Schedule(m_sdk.config().loadSeconds, [self = shared_from_this(), error] {
        self->m_loading = false;
        if (self->m_destroyed) {
            return;
        }
        if (error) {
            self->OnAdFailedToLoad(*error);
            return;
        }
        self->m_loaded = true;
        self->OnAdLoaded();
    });
}

void FullScreenAd::Show() {
    if (m_destroyed) {
        return;
    }
    if (!m_loaded) {
        Later([](FullScreenAd& ad) { ad.OnAdFailedToShow(AdError{4, "The ad is not ready to be shown"}); });
        return;
    }
    // A refusal leaves the ad loaded, so Show can be tried again once the other overlay is gone.
    if (const std::optional<AdError> refusal = m_sdk.ShowRefusal(m_kind)) {
        Later([error = *refusal](FullScreenAd& ad) { ad.OnAdFailedToShow(error); });
        return;
    }
    // Spent from here on; another Show needs another LoadAd.
    m_loaded = false;
    auto self = shared_from_this();
    m_sdk.BeginOverlay(
        m_kind, m_unitId,
        [self] {
            if (!self->m_destroyed) {
                self->OnPlayedThrough();
            }
        },
        [self] {
            if (!self->m_destroyed) {
                self->OnAdClosed();
            }
        });
    // Queued at show time, ahead of the reward and close events, which are queued later.
    Later([](FullScreenAd& ad) { ad.OnAdOpening(); });
}

void FullScreenAd::Destroy() {
    if (m_destroyed) {
        return;
    }
    m_destroyed = true;
    m_loaded = false;
    m_sdk.DropOverlay(m_unitId);
}

void RewardedAd::OnPlayedThrough() {
    const Reward reward{m_sdk.config().rewardType, m_sdk.config().rewardAmount};
    // The cast holds because Later passes back this same object, which is a RewardedAd.
    Later([reward](FullScreenAd& ad) { static_cast<RewardedAd&>(ad).OnUserEarnedReward(reward); });
}

}  // namespace sky::adsdk
