#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"
#include "platform/engine/physics/Collider.h"
#include "platform/engine/physics/Rigidbody.h"

namespace sky {
class Animator;
}
class zk_PlayerAnimations;
class zk_PlayerDamageManager;

// The hit boxes and limb bodies of a player's third-person model. While the player lives the bodies
// are kinematic and follow the animation; when a remote copy dies the model leaves the player and
// falls as a ragdoll of its jointed bodies.
class zk_BodyPartManager final : public sky::Behaviour {
public:
    struct HitBox {
        std::string name;
        sky::Ref<sky::Collider> m_Collider;
        float m_Multipler = 1.0f;
        bool m_HeatShot = false;
    };

    std::vector<HitBox> HitBoxs;
    std::vector<sky::Ref<sky::Rigidbody>> mRigidBody;
    sky::Ref<zk_PlayerAnimations> PlayerAnimation;
    sky::Ref<sky::Animator> m_Animator;
    // Seconds a fallen model lies before it goes.
    float RagdollLife = 10.0f;

    void Awake() override;

    // The model falls from the player as a ragdoll with the animation's last velocity.
    void Ragdolled(const sky::Vector3& hitPosition);
    // Hit boxes of a teammate's copy stop colliding with the local player.
    void IgnorePlayerCollider();

    // Authoring helpers: every child collider becomes a hit box tagged "BodyPart"; every hit box gets
    // a zk_BodyPart with its multiplier, head flag and owner.
    void GetHitBoxs();
    void SetUpHitBoxes(zk_PlayerDamageManager& owner);

    bool ragdolled() const { return m_ragdolled; }

    std::string TypeName() const override { return "zk_BodyPartManager"; }

private:
    bool m_ragdolled = false;
};
