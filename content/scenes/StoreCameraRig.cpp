/*
 * Holds a camera to whichever named pose has the focus: Focus only changes the name, Update eases
 * the camera towards that pose each frame, and Snap sets the name and moves the camera at once.
 */
#include "content/scenes/StoreCameraRig.h"

#include <cmath>

#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"

namespace content {

StoreCameraRig::StoreCameraRig() {
    RegisterOperation("Focus", &StoreCameraRig::Focus);
}

void StoreCameraRig::Focus(std::string pose) {
    if (poses.contains(pose)) {
        m_focus = std::move(pose);
    }
}

void StoreCameraRig::Snap(const std::string& pose) {
    const auto it = poses.find(pose);
    if (it == poses.end() || !camera) {
        return;
    }
    m_focus = pose;
    camera->SetPosition(it->second.position);
    camera->SetRotation(it->second.rotation);
}

void StoreCameraRig::Update() {
    const auto it = poses.find(m_focus);
    if (it == poses.end() || !camera) {
        return;
    }
    // The exponential keeps the easing alike at any frame rate: with sharpness 7 and a 1/60 s
    // frame, t is about 0.11 of the way left.
    const float t = 1.0f - std::exp(-sharpness * sky::Time::deltaTime());
    camera->SetPosition(camera->position() + (it->second.position - camera->position()) * t);
    camera->SetRotation(sky::Quat::Slerp(camera->rotation(), it->second.rotation, t));
}

}  // namespace content
