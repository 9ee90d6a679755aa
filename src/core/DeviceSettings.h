#pragma once

#include "platform/engine/render/QualitySettings.h"

// The device settings as the engine takes them: quality level, anisotropic filtering and master
// volume. Both the room settings at a match's start and the in-match settings panel apply through
// these, so the stored values mean the same thing everywhere.
namespace DeviceSettings {

// Stored anisotropic option to the engine's mode: 0 off, 1 on, any other value forced on.
sky::AnisotropicFiltering AnisoMode(int stored);

void ApplyQuality(int level);
void ApplyAniso(int stored);
void ApplyVolume(float volume);

}  // namespace DeviceSettings
