#pragma once

#include <memory>

#include "platform/engine/Behaviour.h"
#include "platform/engine/render/PostProcessProfile.h"

namespace sky {

// The screen effects of the camera on the same object: the front end applies the effects of the
// current profile that are switched on. Swapping the profile changes every effect at once (the
// safe zone's outside look, for instance).
class PostProcessVolume final : public Behaviour {
public:
    const std::shared_ptr<PostProcessProfile>& profile() const { return m_profile; }
    void SetProfile(std::shared_ptr<PostProcessProfile> profile) { m_profile = std::move(profile); }

    std::string TypeName() const override { return "PostProcessVolume"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::shared_ptr<PostProcessProfile> m_profile;
};

}  // namespace sky
