#pragma once

#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Transform.h"

// The camera a dead local player watches through until the respawn. Static, it stays where the
// ragdoll put it; otherwise it leaves the ragdoll (after m_wait), orbits the killer's object with the
// mouse, keeps clear of walls between them, and lets the player cycle through the objects tagged
// TagTargets with the fire button or Space.
class zk_KillCam final : public zk_PulseBehaviour {
public:
    zk_KillCam();

    sky::Ref<sky::Transform> target;
    std::string TagTargets;
    float distance = 10.0f;
    std::vector<sky::Ref<sky::Transform>> OtherList;
    std::string Follow;
    sky::Ref<sky::Transform> Provide;
    float distanceMax = 15.0f;
    float distanceMin = 0.5f;
    float xSpeed = 120.0f;
    float yMaxLimit = 80.0f;
    float yMinLimit = -20.0f;
    float ySpeed = 120.0f;
    bool Can_See_Other = true;
    bool SmoothMovement = true;
    float SpeedSmooth = 5.0f;
    float m_wait = 0.0f;
    int CurrentOther = 0;
    bool isSearch = false;
    bool isWait = false;
    float x = 0.0f;
    float y = 0.0f;
    bool StaticCamera = true;

    void Send_Target(const std::string& t_target);
    void Refresh();
    void UpdateOtherList();
    static float ClampAngle(float angle, float min, float max);

    void OnEnable() override;
    void OnDisable() override;
    void OnLateUpdate() override;

    std::string TypeName() const override { return "zk_KillCam"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Orbit();
    void ChooseTarget();
    sky::Routine Detach();
};
