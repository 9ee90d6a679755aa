/*
 * Accumulates look input in two target rotations, yaw for the character and pitch for the camera,
 * and writes them to the transforms. Init has to run first so that the targets start from the
 * present pose. LookRotation then refreshes the sensitivities, adds the frame's input to the
 * targets and copies or eases them across, so a rotation set on the transforms elsewhere is pulled
 * back to the targets.
 */
#include "controls/MouseLook.h"

#include <algorithm>
#include <cmath>

#include "controls/PlayerInput.h"
#include "controls/zk_AimView.h"
#include "controls/zk_RoomMenuView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Input.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

void MouseLook::Init(const sky::Transform& character, const sky::Transform& camera,
                     sky::Component* gunManager) {
    m_CharacterTargetRot = character.localRotation();
    m_CameraTargetRot = camera.localRotation();
    m_gunManager = gunManager;
    if (const zk_RoomMenuView* menu = zk_RoomMenuView::Current()) {
        XSensitivity = menu->LookSensitivity();
        YSensitivity = menu->LookSensitivity();
    }
}

const zk_AimView* MouseLook::GunManager() const {
    // Casts across to the interface; the result is null when the reference is empty or the
    // component does not implement it.
    return dynamic_cast<const zk_AimView*>(m_gunManager.get());
}

void MouseLook::CalculateSensitivity() {
    const zk_RoomMenuView* menu = zk_RoomMenuView::Current();
    if (menu == nullptr) {
        return;
    }
    // Without a gun manager the sensitivities stay as they are, while the inversion below still
    // follows the menu.
    if (const zk_AimView* guns = GunManager()) {
        const float sensitivity = guns->CurrentGunAiming() ? menu->AimSensitivity() : menu->LookSensitivity();
        XSensitivity = sensitivity;
        YSensitivity = sensitivity;
    }
    InvertHorizontal = menu->InvertHorizontal();
    InvertVertical = menu->InvertVertical();
}

void MouseLook::LookRotation(sky::Transform& character, sky::Transform& camera,
                             const sky::Transform* ladderEntry) {
    if (!PlayerInput::GameplayActive()) {
        return;
    }
    CalculateSensitivity();
    const float dt = sky::Time::deltaTime();
    if (ladderEntry != nullptr) {
        // On a ladder the mouse yaw is ignored and the body eases round: a 0.02 s frame covers a
        // tenth of the remaining turn. Pitch stays free.
        m_CharacterTargetRot = sky::Quat::Slerp(m_CharacterTargetRot,
                                                sky::Quat::LookRotation(ladderEntry->forward()), dt * 5.0f);
    } else {
        float yaw = sky::Input::GetAxis("Mouse X") * XSensitivity;
        if (InvertHorizontal) {
            yaw = -yaw;
        }
        m_CharacterTargetRot = m_CharacterTargetRot * sky::Quat::Euler(0.0f, yaw, 0.0f);
    }
    float pitch = -sky::Input::GetAxis("Mouse Y") * YSensitivity;
    if (InvertVertical) {
        pitch = -pitch;
    }
    m_CameraTargetRot = m_CameraTargetRot * sky::Quat::Euler(pitch, 0.0f, 0.0f);
    if (clampVerticalRotation) {
        m_CameraTargetRot = ClampRotationAroundXAxis(m_CameraTargetRot);
    }
    if (smooth) {
        character.SetLocalRotation(
            sky::Quat::Slerp(character.localRotation(), m_CharacterTargetRot, smoothTime * dt));
        camera.SetLocalRotation(sky::Quat::Slerp(camera.localRotation(), m_CameraTargetRot, smoothTime * dt));
    } else {
        character.SetLocalRotation(m_CharacterTargetRot);
        camera.SetLocalRotation(m_CameraTargetRot);
    }
}

sky::Quaternion MouseLook::ClampRotationAroundXAxis(sky::Quaternion q) const {
    // For a turn about x alone, dividing by w leaves the tangent of half the angle in q.x.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    constexpr float kDegrees = 57.29578f;
    // A pitch of 100 degrees gives q.x = 1.19, is clamped to 90 and becomes tan 45 = 1;
    // normalizing then restores unit length.
    float angle = 2.0f * kDegrees * std::atan(q.x);
    angle = std::clamp(angle, MinimumX, MaximumX);
    q.x = std::tan(0.5f * angle / kDegrees);
    return glm::normalize(q);
}
