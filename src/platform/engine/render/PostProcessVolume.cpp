/*
 * Reports a volume's state as JSON: its own enabled flag, then the name and effect switches of its
 * profile.
 */
#include "platform/engine/render/PostProcessVolume.h"

#include <nlohmann/json.hpp>

namespace sky {

void PostProcessVolume::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    // Without a profile the key is still written, as null, and the effect keys are left out.
    if (!m_profile) {
        out["profile"] = nullptr;
        return;
    }
    out["profile"] = m_profile->name();
    out["chromaticAberration"] = m_profile->chromaticAberration.enabled;
    out["antialiasing"] = m_profile->antialiasing.enabled;
    out["bloom"] = m_profile->bloom.enabled;
    out["ambientOcclusion"] = m_profile->ambientOcclusion.enabled;
}

}  // namespace sky
