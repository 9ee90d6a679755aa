#pragma once

#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Rotations.h"

namespace sky {
class Component;
class Transform;
}  // namespace sky

class zk_AimView;

// Turns a character about up and its head about the head's right axis from the look axes ("Mouse X",
// "Mouse Y"), with the room menu's sensitivities and inverted axes. A plain object: the first-person
// controller and the spectator camera each own one.
class MouseLook {
public:
    float XSensitivity = 2.0f;
    float YSensitivity = 2.0f;
    bool clampVerticalRotation = true;
    float MinimumX = -90.0f;
    float MaximumX = 90.0f;
    bool smooth = false;
    float smoothTime = 5.0f;
    bool InvertVertical = false;
    bool InvertHorizontal = false;

    sky::Quaternion m_CharacterTargetRot = sky::Quat::Identity();
    sky::Quaternion m_CameraTargetRot = sky::Quat::Identity();

    // `gunManager` is the component that answers zk_AimView, or null. The room menu is the App's
    // registered one, read when it is needed.
    void Init(const sky::Transform& character, const sky::Transform& camera, sky::Component* gunManager);
    // Only while gameplay input is active. With a ladder entry the character turns to face along it.
    void LookRotation(sky::Transform& character, sky::Transform& camera, const sky::Transform* ladderEntry);
    void CalculateSensitivity();
    sky::Quaternion ClampRotationAroundXAxis(sky::Quaternion q) const;

private:
    const zk_AimView* GunManager() const;

    sky::Ref<sky::Component> m_gunManager;
};
