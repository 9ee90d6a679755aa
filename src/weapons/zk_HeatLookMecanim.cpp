/*
 * Start remembers the spine bone's local angles and sets the look point to the target's position.
 * Each IK pass then eases that point towards the target, hands it to the animator and writes the
 * stored x and y angles back to the spine, leaving its current z angle alone.
 */
#include "weapons/zk_HeatLookMecanim.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/animation/HumanoidRig.h"

void zk_HeatLookMecanim::Start() {
    m_animator = gameObject().GetComponent<sky::Animator>();
    if (sky::Animator* animator = m_animator.get()) {
        if (const sky::Transform* spine = animator->GetBoneTransform(sky::HumanBodyBones::Spine)) {
            StartSpine = spine->localEulerAngles();
        }
    }
    if (const sky::Transform* looked = Target.get()) {
        target = looked->position();
    }
}

void zk_HeatLookMecanim::OnAnimatorIK(int /*layer*/) {
    sky::Animator* animator = m_animator.get();
    const sky::Transform* looked = Target.get();
    if (animator == nullptr || looked == nullptr) {
        return;
    }
    animator->SetLookAtWeight(Weight, Body, Head, Eyes, Clamp);
    // The fraction is capped at 1 so a long frame lands on the target instead of passing it; a
    // 0.02 s frame covers 0.16 of the remaining distance.
    target = glm::mix(target, looked->position(), std::min(1.0f, sky::Time::deltaTime() * 8.0f));
    animator->SetLookAtPosition(target);
    if (sky::Transform* spine = animator->GetBoneTransform(sky::HumanBodyBones::Spine)) {
        spine->SetLocalEulerAngles({StartSpine.x, StartSpine.y, spine->localEulerAngles().z});
    }
}
