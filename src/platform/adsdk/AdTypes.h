#pragma once

#include <string>

namespace sky::adsdk {

enum class AdKind { Banner, Interstitial, Rewarded };

const char* AdKindName(AdKind kind);

// The request an ad is loaded with. The game only ever sends the default one: no targeting.
struct AdRequest {
    static AdRequest Default() { return {}; }
};

// A banner's size in density-independent pixels. An adaptive size takes the full width it is given and a
// height the network chooses for the orientation.
struct AdSize {
    int width = 320;
    int height = 50;
    bool adaptive = false;

    static constexpr int kFullWidth = -1;
    // The adaptive anchored size for the current orientation; kFullWidth means the whole screen width.
    static AdSize CurrentOrientationAnchoredAdaptive(int width) { return AdSize{width, 0, true}; }
};

enum class AdPosition { Top, Bottom, Center };

// Why a load or a show failed, as the ad network reports it.
struct AdError {
    int code = 0;
    std::string message;
};

struct Reward {
    std::string type;
    double amount = 0.0;
};

}  // namespace sky::adsdk
