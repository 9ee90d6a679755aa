/*
 * Start inserts a pivot that takes over this object's local pose. SetRecoil then builds up an
 * angle, and Update turns the pivot towards it while the current gun fires, or back to the rest
 * rotation otherwise. Without a pivot or a current gun, Update leaves everything as it is.
 */
#include "weapons/zk_Recoil.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "weapons/zk_Gun.h"
#include "weapons/zk_GunManager.h"

void zk_Recoil::Start() {
    sky::GameObject& pivot = sky::GameObject::Create("Recoil");
    pivot.SetLayer(gameObject().layer());
    // The parent and local pose are copied before this object moves under the pivot and has its
    // own pose zeroed; in the other order the original pose would be lost.
    pivot.transform().SetParent(transform().parent(), false);
    pivot.transform().SetLocalPosition(transform().localPosition());
    pivot.transform().SetLocalRotation(transform().localRotation());
    transform().SetParent(&pivot.transform(), false);
    transform().SetLocalPosition(sky::Vector3(0.0f));
    transform().SetLocalEulerAngles(sky::Vector3(0.0f));
    m_Transform = pivot.transform();
    RecoilRot = pivot.transform().localEulerAngles();
}

void zk_Recoil::SetRecoil(const float amount, const float speed) {
    // Shots add up to the limit: with MaxRecoil 5, a stored 3 plus 4 gives 5.
    Recoil = std::clamp(Recoil + amount, 0.0f, MaxRecoil);
    RecoilSpeed = speed;
}

void zk_Recoil::Update() {
    sky::Transform* pivot = m_Transform.get();
    const zk_GunManager* manager = gameObject().GetComponentInChildren<zk_GunManager>();
    const zk_Gun* gun = manager != nullptr ? manager->GetCurrentWeapon() : nullptr;
    if (pivot == nullptr || gun == nullptr) {
        return;
    }
    const float t = sky::Time::deltaTime() * RecoilSpeed;
    if (gun->isFiring) {
        pivot->SetLocalRotation(
            sky::Quat::Slerp(pivot->localRotation(), sky::Quat::Euler(-Recoil, 0.0f, 0.0f), t));
    } else {
        pivot->SetLocalRotation(sky::Quat::Slerp(pivot->localRotation(), sky::Quat::Euler(RecoilRot), t));
        Recoil = pivot->localEulerAngles().x;
    }
}
