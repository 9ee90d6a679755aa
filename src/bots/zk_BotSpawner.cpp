/*
 * Runs a countdown each frame on the client that may create. When it runs out, the living
 * creatures in the scene are counted and at most one is added, so even the first wave spreads over
 * successive frames.
 */
#include "bots/zk_BotSpawner.h"

#include "bots/zk_SimpleAI.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Templates.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/relay/RelayNetwork.h"

void zk_BotSpawner::Start() {
    // The first wave comes at once.
    m_wait = 0.0f;
}

bool zk_BotSpawner::Creates() const {
    return sky::RelayNetwork::IsMasterClient() || !sky::RelayNetwork::InRoom();
}

int zk_BotSpawner::Alive() const {
    int alive = 0;
    for (const zk_SimpleAI* bot : sky::GameObject::FindObjectsOfType<zk_SimpleAI>()) {
        if (!bot->death) {
            ++alive;
        }
    }
    return alive;
}

void zk_BotSpawner::OnUpdate() {
    if (!Creates() || SpawnPoints.empty()) {
        return;
    }
    m_wait -= sky::Time::deltaTime();
    if (m_wait > 0.0f) {
        return;
    }
    // Read before SpawnOne raises m_created: with Count 4, the creations made at 0, 1, 2 and 3
    // leave no wait, and later ones wait RespawnDelay.
    const bool firstWave = m_created < Count;
    if (Alive() < Count) {
        SpawnOne();
        m_wait = firstWave ? 0.0f : RespawnDelay;
        return;
    }
    m_wait = RespawnDelay;
}

void zk_BotSpawner::SpawnOne() {
    const sky::Transform* point = SpawnPoints[m_next % SpawnPoints.size()].get();
    // Advances even when the point turns out to be gone, so the next attempt uses the next index.
    ++m_next;
    if (point == nullptr) {
        return;
    }
    const sky::Vector3 at = point->position();
    const sky::Quaternion rotation = point->rotation();
    const sky::GameObject* bot = sky::RelayNetwork::InRoom()
                                     ? sky::RelayNetwork::InstantiateRoomObject(BotTemplate, at, rotation, 0)
                                     : sky::Templates::Instantiate(BotTemplate, at, rotation);
    if (bot != nullptr) {
        ++m_created;
    }
}
