#include "player/zk_Ragdoll.h"

#include "core/PlayerProperties.h"
#include "core/zk_GameData.h"
#include "core/zk_PlayerHudLinks.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/relay/RelayNetwork.h"
#include "player/zk_KillCam.h"

void zk_Ragdoll::Awake() {
    Init();
    ChangeRagdoll(true);
}

void zk_Ragdoll::Init() {
    if (m_manager.get() == nullptr) {
        m_manager = sky::GameObject::FindObjectOfType<zk_GameManager>();
    }
    m_Rigidbodies.clear();
    for (sky::Rigidbody* body : gameObject().GetComponentsInChildren<sky::Rigidbody>(true)) {
        m_Rigidbodies.emplace_back(*body);
    }
}

void zk_Ragdoll::ChangeRagdoll(const bool m) {
    const float dt = sky::Time::deltaTime();
    const sky::Vector3 impulse = dt > 0.0f ? m_velocity / dt * m_ForceFactor : sky::Vector3(0.0f);
    for (const sky::Ref<sky::Rigidbody>& ref : m_Rigidbodies) {
        sky::Rigidbody* body = ref.get();
        if (body == nullptr) {
            continue;
        }
        body->SetIsKinematic(!m);
        if (m) {
            body->AddForce(impulse, sky::ForceMode::Impulse);
        }
    }
}

void zk_Ragdoll::RespawnAfter(const float t_time, const std::string& killer, sky::Transform* netRoot) {
    const zk_GameData* data = zk_GameData::Instance();
    if (zk_KillCam* cam = KillCam.get()) {
        cam->StaticCamera = data == nullptr || data->KillCamStatic;
        cam->SetEnabled(true);
        if (!cam->StaticCamera) {
            cam->Send_Target(killer);
        }
    }
    zk_PlayerHudLinks::Current().OnKillCam.Invoke(true, killer);
    StartRoutine(Respawn(t_time));
    sky::Transform* hand = RightHand.get();
    if (hand != nullptr && netRoot != nullptr) {
        const sky::Vector3 local = netRoot->localPosition();
        netRoot->SetParent(hand, true);
        netRoot->SetLocalPosition(local);
    }
}

sky::Routine zk_Ragdoll::Respawn(const float t_time) {
    const float t = t_time / 3.0f;
    co_await sky::Seconds(2.0f * t);
    zk_GameManager* manager = m_manager.get();
    if (manager != nullptr) {
        if (zk_RoomMenu* menu = manager->gameObject().GetComponent<zk_RoomMenu>()) {
            menu->FadeIn(0.0f, false);
        }
    }
    co_await sky::Seconds(t);
    // "Delta" and "Recon" respawn in their team; anything else (free-for-all) in team All.
    const Team team = PlayerProperties::GetPlayerTeam(sky::RelayNetwork::LocalPlayer());
    const Team spawnTeam = team == Team::Delta || team == Team::Recon ? team : Team::All;
    manager = m_manager.get();
    if (manager != nullptr) {
        // The new player brings its own camera and listener: this one stops hearing first.
        if (zk_KillCam* cam = KillCam.get()) {
            cam->gameObject().SetActive(false);
        }
        manager->SpawnPlayer(spawnTeam);
    }
    m_respawned = true;
    if (zk_KillCam* cam = KillCam.get()) {
        sky::Object::Destroy(cam->gameObject());
    }
    zk_PlayerHudLinks::Current().OnKillCam.Invoke(false, "");
    sky::Object::Destroy(gameObject());
}
