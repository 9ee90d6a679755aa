/*
 * Hands stored device settings to the engine's global quality, filtering and listener volume. Only
 * the anisotropic option is translated on the way.
 */
#include "core/DeviceSettings.h"

#include "platform/engine/audio/AudioListener.h"

namespace DeviceSettings {

sky::AnisotropicFiltering AnisoMode(const int stored) {
    switch (stored) {
        case 0:
            return sky::AnisotropicFiltering::Disable;
        case 1:
            return sky::AnisotropicFiltering::Enable;
        default:
            return sky::AnisotropicFiltering::ForceEnable;
    }
}

void ApplyQuality(const int level) {
    sky::QualitySettings::SetQualityLevel(level, true);
}

void ApplyAniso(const int stored) {
    sky::QualitySettings::SetAnisotropicFiltering(AnisoMode(stored));
}

// The volume is passed on as given, with no clamping here, so its range is up to the caller.
void ApplyVolume(const float volume) {
    sky::AudioListener::setVolume(volume);
}

}  // namespace DeviceSettings
