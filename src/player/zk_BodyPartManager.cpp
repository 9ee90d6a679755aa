/*
 * Holds a model's limb bodies still until death, then lets them fall, and prepares its colliders
 * as hit boxes. Awake fills whatever links were left unset and makes the bodies kinematic;
 * Ragdolled later releases those same bodies. HitBoxs is shared by the other methods: GetHitBoxs
 * fills it, and SetUpHitBoxes and IgnorePlayerCollider only work on what it holds.
 */
#include "player/zk_BodyPartManager.h"

#include <algorithm>

#include "match/MatchStatics.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/Animator.h"
#include "platform/engine/physics/CharacterController.h"
#include "platform/engine/physics/Physics.h"
#include "platform/relay/RelayNetwork.h"
#include "platform/relay/RelayView.h"
#include "player/zk_BodyPart.h"
#include "player/zk_PlayerAnimations.h"

void zk_BodyPartManager::Awake() {
    // A list that already has entries is kept as it is, so the search runs only when none were
    // assigned.
    if (mRigidBody.empty()) {
        for (sky::Rigidbody* body : gameObject().GetComponentsInChildren<sky::Rigidbody>(true)) {
            mRigidBody.emplace_back(*body);
        }
    }
    for (const sky::Ref<sky::Rigidbody>& body : mRigidBody) {
        if (sky::Rigidbody* b = body.get()) {
            b->SetIsKinematic(true);
        }
    }
    if (m_Animator.get() == nullptr) {
        m_Animator = gameObject().GetComponentInChildren<sky::Animator>(true);
    }
    if (PlayerAnimation.get() == nullptr) {
        PlayerAnimation = gameObject().GetComponentInChildren<zk_PlayerAnimations>(true);
    }
}

void zk_BodyPartManager::Ragdolled(const sky::Vector3& /*hitPosition*/) {
    // A second call must not reset the velocity of bodies that are already falling.
    if (m_ragdolled) {
        return;
    }
    m_ragdolled = true;
    transform().SetParent(nullptr, true);
    // The animator goes off before the bodies are released, so that it no longer poses the limbs
    // that physics is about to move.
    if (sky::Animator* animator = m_Animator.get()) {
        animator->SetEnabled(false);
    }
    sky::Vector3 velocity{0.0f};
    if (zk_PlayerAnimations* animation = PlayerAnimation.get()) {
        // Every body starts with the same velocity, so the model keeps moving as a whole; without
        // an animation component it falls from rest.
        velocity = animation->velocity;
        animation->SetEnabled(false);
    }
    for (const sky::Ref<sky::Rigidbody>& body : mRigidBody) {
        if (sky::Rigidbody* b = body.get()) {
            b->SetIsKinematic(false);
            b->SetUseGravity(true);
            b->SetVelocity(velocity);
        }
    }
    sky::Object::Destroy(gameObject(), RagdollLife);
}

void zk_BodyPartManager::IgnorePlayerCollider() {
    const sky::RelayView* view = sky::RelayNetwork::GetRelayView(Match().m_view);
    if (view == nullptr) {
        return;
    }
    const sky::CharacterController* player = view->gameObject().GetComponent<sky::CharacterController>();
    if (player == nullptr) {
        return;
    }
    // Only boxes already in HitBoxs are covered; with an empty list nothing is ignored.
    for (const HitBox& box : HitBoxs) {
        if (const sky::Collider* collider = box.m_Collider.get()) {
            sky::Physics::IgnoreCollision(*collider, *player, true);
        }
    }
}

void zk_BodyPartManager::GetHitBoxs() {
    // The list is rebuilt from nothing, so multipliers set on earlier entries return to 1.
    HitBoxs.clear();
    for (sky::Collider* collider : gameObject().GetComponentsInChildren<sky::Collider>(true)) {
        if (collider->isTrigger()) {
            continue;
        }
        collider->gameObject().SetTag("BodyPart");
        HitBox box;
        box.name = collider->gameObject().name();
        box.m_Collider = *collider;
        // Only a collider whose object is named exactly "Head" counts as a head hit.
        box.m_HeatShot = box.name == "Head";
        HitBoxs.push_back(std::move(box));
    }
    if (HitBoxs.empty()) {
        sky::Debug::Log("This transform no have colliders in children's");
    }
}

void zk_BodyPartManager::SetUpHitBoxes(zk_PlayerDamageManager& owner) {
    // GetHitBoxs has to run first; with an empty list no part is given an owner.
    if (HitBoxs.empty()) {
        sky::Debug::Log("Hit box List is empty, get hit box before");
        return;
    }
    for (const HitBox& box : HitBoxs) {
        sky::Collider* collider = box.m_Collider.get();
        if (collider == nullptr) {
            continue;
        }
        // An existing part is reused, so running this again updates the parts instead of stacking
        // a second one on the same object.
        zk_BodyPart* part = collider->gameObject().GetComponent<zk_BodyPart>();
        if (part == nullptr) {
            part = &collider->gameObject().AddComponent<zk_BodyPart>();
        }
        part->multiplier = box.m_Multipler;
        part->TakeHeatShot = box.m_HeatShot;
        part->HealtScript = owner;
    }
}
