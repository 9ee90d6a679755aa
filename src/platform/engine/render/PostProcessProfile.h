#pragma once

#include <memory>
#include <string>

namespace sky {

// One screen effect of a profile: on or off, and how strong.
struct PostProcessEffect {
    bool enabled = false;
    float intensity = 1.0f;
};

// A set of screen effects a camera's PostProcessVolume applies. Profiles are assets: several cameras
// (or one camera at different times) may use the same profile, and a change to it shows on all.
class PostProcessProfile {
public:
    explicit PostProcessProfile(std::string name = "Profile") : m_name(std::move(name)) {}
    static std::shared_ptr<PostProcessProfile> Create(std::string name = "Profile") {
        return std::make_shared<PostProcessProfile>(std::move(name));
    }

    const std::string& name() const { return m_name; }

    PostProcessEffect chromaticAberration;
    PostProcessEffect antialiasing;
    PostProcessEffect bloom;
    PostProcessEffect ambientOcclusion;
    PostProcessEffect vignette;
    PostProcessEffect colorGrading;

private:
    std::string m_name;
};

}  // namespace sky
