#include "player/zk_Ragdoll.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/PlayerProperties.h"
#include "core/zk_EventHandler.h"
#include "core/zk_GameData.h"
#include "core/zk_PlayerHudLinks.h"
#include "match/zk_GameManager.h"
#include "match/zk_RoomMenu.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/physics/Physics.h"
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
    // The limbs carry on at the body's speed whatever their mass and the frame's length: an impulse
    // of velocity ÷ frame time would throw a light limb off at many times the speed it had.
    const sky::Vector3 start = m_velocity * m_ForceFactor;
    for (const sky::Ref<sky::Rigidbody>& ref : m_Rigidbodies) {
        sky::Rigidbody* body = ref.get();
        if (body == nullptr) {
            continue;
        }
        body->SetIsKinematic(!m);
        if (m) {
            body->AddForce(start, sky::ForceMode::VelocityChange);
        }
    }
}

void zk_Ragdoll::TakePose(const sky::Transform& source) {
    // Bones by their path below the root: parts of different bones may share a name.
    std::unordered_map<std::string, const sky::Transform*> bones;
    std::vector<std::pair<const sky::Transform*, std::string>> open{{&source, ""}};
    while (!open.empty()) {
        const auto [bone, path] = open.back();
        open.pop_back();
        for (const sky::Transform* child : bone->children()) {
            std::string childPath = path + "/" + child->gameObject().name();
            bones.emplace(childPath, child);
            open.emplace_back(child, std::move(childPath));
        }
    }
    transform().SetPositionAndRotation(source.position(), source.rotation());
    std::vector<std::pair<sky::Transform*, std::string>> mine{{&transform(), ""}};
    while (!mine.empty()) {
        const auto [bone, path] = mine.back();
        mine.pop_back();
        for (sky::Transform* child : bone->children()) {
            std::string childPath = path + "/" + child->gameObject().name();
            if (const auto found = bones.find(childPath); found != bones.end()) {
                child->SetLocalPosition(found->second->localPosition());
                child->SetLocalRotation(found->second->localRotation());
            }
            mine.emplace_back(child, std::move(childPath));
        }
    }
    sky::Physics::SyncTransforms();
}

void zk_Ragdoll::StartFrom(const sky::Transform& pose, const sky::Vector3& velocity) {
    // Held while they are moved, so the bodies take the new places rather than fall from the old.
    ChangeRagdoll(false);
    TakePose(pose);
    GetVelocity(velocity);
    ChangeRagdoll(true);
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
    // The player may be back before the wait is over (a team chosen meanwhile): the body and its
    // camera go then, and nobody is spawned a second time.
    m_spawned = zk_EventHandler::Instance().OnLocalPlayerSpawn.Subscribe([this] {
        if (!m_spawning) {
            Finish();
        }
    });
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
    if (m_respawned) {
        co_return;
    }
    // "Delta" and "Recon" respawn in their team; anything else (free-for-all) in team All.
    const Team team = PlayerProperties::GetPlayerTeam(sky::RelayNetwork::LocalPlayer());
    const Team spawnTeam = team == Team::Delta || team == Team::Recon ? team : Team::All;
    manager = m_manager.get();
    if (manager != nullptr) {
        // The new player brings its own camera and listener: this one stops hearing first.
        if (zk_KillCam* cam = KillCam.get()) {
            cam->gameObject().SetActive(false);
        }
        m_spawning = true;
        manager->SpawnPlayer(spawnTeam);
        m_spawning = false;
    }
    Finish();
}

void zk_Ragdoll::Finish() {
    if (m_respawned) {
        return;
    }
    m_respawned = true;
    m_spawned.Unsubscribe();
    if (zk_KillCam* cam = KillCam.get()) {
        sky::Object::Destroy(cam->gameObject());
    }
    zk_PlayerHudLinks::Current().OnKillCam.Invoke(false, "");
    sky::Object::Destroy(gameObject());
}
