/*
 * Moves a spectator camera around a target and decides which object that target is. Unless the
 * camera is static, OnEnable detaches it, at once or after m_wait, and starts refreshing OtherList
 * each second. OnLateUpdate then orbits the current target before choosing the next, so a new
 * choice moves the camera from the following frame. Follow names the target until the viewer first
 * presses a key; after that OtherList supplies it, with Provide as the fallback for both.
 */
#include "player/zk_KillCam.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "core/zk_PlayerHudLinks.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Physics.h"
#include "platform/engine/physics/Rigidbody.h"

zk_KillCam::zk_KillCam() {
    RegisterOperation("UpdateOtherList", &zk_KillCam::UpdateOtherList);
}

float zk_KillCam::ClampAngle(float angle, const float min, const float max) {
    // One turn at most is taken off or added: 400 becomes 40 and -370 becomes -10 before the
    // limits apply.
    if (angle < -360.0f) {
        angle += 360.0f;
    }
    if (angle > 360.0f) {
        angle -= 360.0f;
    }
    return std::clamp(angle, min, max);
}

void zk_KillCam::OnEnable() {
    if (StaticCamera) {
        return;
    }
    zk_PulseBehaviour::OnEnable();
    x = 30.0f;
    y = 30.0f;
    if (sky::Rigidbody* body = gameObject().GetComponent<sky::Rigidbody>()) {
        body->SetFreezeRotation(true);
    }
    if (Can_See_Other) {
        InvokeRepeating("UpdateOtherList", 1.0f, 1.0f);
    }
    if (m_wait > 0.0f) {
        // While isWait is set, OnLateUpdate neither orbits nor chooses, so the camera stays with
        // its parent until Detach has run.
        isWait = true;
        StartRoutine(Detach());
    } else {
        transform().SetParent(nullptr, true);
    }
}

sky::Routine zk_KillCam::Detach() {
    co_await sky::Seconds(m_wait);
    transform().SetParent(nullptr, true);
    isWait = false;
}

void zk_KillCam::OnDisable() {
    zk_PulseBehaviour::OnDisable();
    CancelInvoke("UpdateOtherList");
}

void zk_KillCam::UpdateOtherList() {
    OtherList.clear();
    if (TagTargets.empty()) {
        return;
    }
    for (sky::GameObject* object : sky::GameObject::FindGameObjectsWithTag(TagTargets)) {
        OtherList.emplace_back(object->transform());
    }
}

void zk_KillCam::Send_Target(const std::string& t_target) {
    Follow = t_target;
    Refresh();
}

void zk_KillCam::Refresh() {
    if (sky::GameObject* found = Follow.empty() ? nullptr : sky::GameObject::Find(Follow)) {
        target = found->transform();
    } else if (Can_See_Other) {
        // Here the current target stays as it is; only the list to choose from is renewed.
        UpdateOtherList();
    } else {
        target = Provide;
    }
}

void zk_KillCam::OnLateUpdate() {
    // The spectated name is written before the static check, so a static camera shows it too.
    if (const sky::Transform* followed = target.get()) {
        if (sky::Text* text = zk_PlayerHudLinks::Current().KillCamSpectatingText.get()) {
            text->SetText(followed->gameObject().name());
        }
    }
    if (StaticCamera || isWait) {
        return;
    }
    Orbit();
    ChooseTarget();
}

void zk_KillCam::Orbit() {
    const sky::Transform* followed = target.get();
    if (followed == nullptr) {
        return;
    }
    // Here x is the yaw and y the pitch. Yaw speed grows with distance: at 10, a mouse step of 1
    // turns 24 degrees, while the pitch changes by 2.4 at any distance.
    x += sky::Input::GetAxis("Mouse X") * xSpeed * distance * 0.02f;
    y -= sky::Input::GetAxis("Mouse Y") * ySpeed * 0.02f;
    y = ClampAngle(y, yMinLimit, yMaxLimit);
    const sky::Quaternion rotation = sky::Quat::Euler(y, x, 0.0f);
    distance =
        std::clamp(distance - 5.0f * sky::Input::GetAxis("Mouse ScrollWheel"), distanceMin, distanceMax);
    sky::RaycastHit hit;
    // Hits on the followed object or its children do not count as walls, or the target would block
    // its own camera.
    if (sky::Physics::Linecast(followed->position(), transform().position(), hit) &&
        hit.transform != nullptr && hit.transform != followed && !hit.transform->IsChildOf(*followed)) {
        // A wall 6 units from the target brings the camera to 4.5. The value stays in distance, so
        // the wheel zooms on from there.
        distance = hit.distance - 1.5f;
    }
    const sky::Vector3 goal = followed->position() + sky::Vector3(0.0f, 1.0f, 0.0f) +
                              rotation * sky::Vector3(0.0f, 0.0f, -distance);
    transform().SetRotation(rotation);
    if (SmoothMovement) {
        const sky::Vector3 current = transform().localPosition();
        // The local position can be mixed with the world goal because the camera has no parent by
        // now. A frame of 0.02 s at speed 5 covers a tenth of the way; the clamp stops long frames
        // from overshooting.
        transform().SetLocalPosition(
            current + (goal - current) * std::clamp(sky::Time::deltaTime() * SpeedSmooth, 0.0f, 1.0f));
    } else {
        transform().SetPosition(goal);
    }
}

void zk_KillCam::ChooseTarget() {
    if ((sky::Input::GetButtonDown("Fire1") || sky::Input::GetKeyDown(sky::KeyCode::Space)) &&
        !OtherList.empty()) {
        isSearch = true;
        const int count = static_cast<int>(OtherList.size());
        if (CurrentOther >= 0 && CurrentOther <= count) {
            // The index moves before it is used: with three objects, the first presses pick 1, 2
            // and then 0.
            ++CurrentOther;
        }
        if (CurrentOther >= count) {
            CurrentOther = 0;
        }
    }
    // Once a press has set isSearch, nothing in this class clears it, so Follow is no longer
    // consulted here.
    if (isSearch) {
        if (!OtherList.empty() && Can_See_Other) {
            // The list is rebuilt between presses and may have shrunk below the chosen index.
            if (CurrentOther >= static_cast<int>(OtherList.size())) {
                CurrentOther = 0;
            }
            target = OtherList[static_cast<std::size_t>(CurrentOther)];
        } else {
            target = Provide;
        }
        return;
    }
    // Looked up by name every frame, so an object that disappears and returns under the same name
    // is picked up again.
    if (sky::GameObject* found = Follow.empty() ? nullptr : sky::GameObject::Find(Follow)) {
        target = found->transform();
    } else {
        target = Provide;
    }
}

void zk_KillCam::WriteState(nlohmann::json& out) const {
    out["StaticCamera"] = StaticCamera;
    out["Follow"] = Follow;
    out["isSearch"] = isSearch;
    out["CurrentOther"] = CurrentOther;
    out["distance"] = distance;
}
