#pragma once

#include <string>
#include <vector>

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class Transform;
}

// Keeps a scene stocked with creatures: the master client creates them as room objects (they stay,
// and pass to the next master, when it leaves) at the spawn points in turn, until `Count` live, one
// every `RespawnDelay` seconds after the first wave. Without a room the creatures are this client's.
class zk_BotSpawner : public zk_PulseBehaviour {
public:
    std::string TypeName() const override { return "zk_BotSpawner"; }

    std::string BotTemplate = "ShooterBot";
    std::vector<sky::Ref<sky::Transform>> SpawnPoints;
    int Count = 4;
    float RespawnDelay = 6.0f;

    void Start() override;
    void OnUpdate() override;

    int created() const { return m_created; }

private:
    bool Creates() const;
    int Alive() const;
    void SpawnOne();

    float m_wait = 0.0f;
    int m_created = 0;
    std::size_t m_next = 0;
};
