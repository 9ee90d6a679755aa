#pragma once

#include <string>
#include <vector>

#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Subscription.h"
#include "platform/engine/Transform.h"
#include "platform/engine/physics/Rigidbody.h"

class zk_GameManager;
class zk_KillCam;

// The body the dying local player leaves behind: jointed limbs that fall, the third-person weapons in
// its right hand and the kill camera it carries. It waits out the respawn time, has the game manager
// spawn the player again in the same team, and goes.
class zk_Ragdoll final : public sky::Behaviour {
public:
    float m_ForceFactor = 1.0f;
    sky::Ref<zk_KillCam> KillCam;
    sky::Ref<sky::Transform> RightHand;
    std::vector<sky::Ref<sky::Rigidbody>> m_Rigidbodies;
    sky::Vector3 m_velocity{0.0f};
    sky::Ref<zk_GameManager> m_manager;

    void RespawnAfter(float t_time, const std::string& killer, sky::Transform* netRoot);
    void Init();
    // Free (true) or held (false) bodies; freed, each starts moving at m_velocity × m_ForceFactor.
    void ChangeRagdoll(bool m);
    void GetVelocity(const sky::Vector3& v) { m_velocity = v; }
    // Takes the pose of a body built like this one (bones matched by name): the ragdoll's root goes
    // where `source` stands and every bone takes its local position and rotation, bodies included.
    void TakePose(const sky::Transform& source);
    // The death's start: the pose of the living body, then its velocity on every limb.
    void StartFrom(const sky::Transform& pose, const sky::Vector3& velocity);

    // Respawned (the sequence ran to its end).
    bool respawned() const { return m_respawned; }

    void Awake() override;

    std::string TypeName() const override { return "zk_Ragdoll"; }

private:
    sky::Routine Respawn(float t_time);
    // The kill camera and the body go, and the HUD hears the kill camera is over.
    void Finish();

    bool m_respawned = false;
    bool m_spawning = false;
    sky::Subscription m_spawned;
};
