#include "match/zk_SpawnPoint.h"

#include "match/zk_GameManager.h"
#include "platform/engine/GameObject.h"

void zk_SpawnPoint::OnEnable() {
    if (zk_GameManager* manager = sky::GameObject::FindObjectOfType<zk_GameManager>()) {
        manager->RegisterSpawnPoint(*this);
    }
}

void zk_SpawnPoint::Start() {
    if (Marker) {
        Marker->SetActive(false);
    }
}
