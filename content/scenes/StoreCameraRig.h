#pragma once

#include <map>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace content {

// The store's camera moves between named poses (the whole mannequin, its face, the weapons), easing
// there over a fraction of a second. The rig's clips "zoomin", "zomout" and "zoomarm" call Focus.
class StoreCameraRig : public sky::Behaviour {
public:
    struct Pose {
        sky::Vector3 position;
        sky::Quaternion rotation;
    };

    sky::Ref<sky::Transform> camera;
    std::map<std::string, Pose, std::less<>> poses;
    // How quickly the camera closes on its pose: the share of the way left that it covers per second
    // is 1 - e^-sharpness.
    float sharpness = 7.0f;

    StoreCameraRig();

    void Update() override;
    void Focus(std::string pose);
    // Puts the camera at the pose at once.
    void Snap(const std::string& pose);
    const std::string& focus() const { return m_focus; }

    std::string TypeName() const override { return "StoreCameraRig"; }

private:
    std::string m_focus;
};

}  // namespace content
