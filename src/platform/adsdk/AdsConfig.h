#pragma once

#include <set>
#include <string>

#include "platform/adsdk/AdTypes.h"

namespace sky {
class Settings;
}

namespace sky::adsdk {

// How the stand-in ad network behaves on this machine, from the "ads" object of the settings file:
//   fillRate            chance a load is filled (0..1; default 1)
//   loadSeconds         network latency of initialising and of every load (default 0.5)
//   closeAfterSeconds   how long a full-screen ad plays before it can be closed (default 5)
//   failInitialize      initialisation reports failure (default false)
//   failLoad, failShow  ad kinds ("banner", "interstitial", "rewarded") whose loads or shows always fail
//   rewardType, rewardAmount   what a watched rewarded ad grants (default "coins", 10)
//   seed                the stand-in's own random sequence, so it never disturbs the game's
//   bannerUnitId, interstitialUnitId, rewardedUnitId   the game's ad units
struct AdsConfig {
    double fillRate = 1.0;
    double loadSeconds = 0.5;
    double closeAfterSeconds = 5.0;
    bool failInitialize = false;
    std::set<AdKind> failLoad;
    std::set<AdKind> failShow;
    std::string rewardType = "coins";
    double rewardAmount = 10.0;
    unsigned int seed = 1;
    std::string bannerUnitId = "skydrop-banner";
    std::string interstitialUnitId = "skydrop-interstitial";
    std::string rewardedUnitId = "skydrop-rewarded";

    // Throws SettingsError naming the file and the key of a wrong value.
    static AdsConfig FromSettings(const Settings& settings);
};

}  // namespace sky::adsdk
