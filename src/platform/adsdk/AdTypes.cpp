/*
 * Maps each ad kind to its lowercase settings word, and any value outside the enum to "unknown".
 */
#include "platform/adsdk/AdTypes.h"

namespace sky::adsdk {

const char* AdKindName(const AdKind kind) {
    switch (kind) {
        case AdKind::Banner:
            return "banner";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
    }
    return "unknown";
}

}  // namespace sky::adsdk
