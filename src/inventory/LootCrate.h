#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class AudioSource;
class GameObject;
}  // namespace sky

// A supply crate ("caixa") coming down: it sinks at `fallSpeed` from where it was made onto the
// first ground below, the same way on every client, and once it has landed it opens its `contents`
// (a loot spawner that spills the crate's items beside it) and thumps.
class LootCrate : public sky::Behaviour {
public:
    float fallSpeed = 4.0f;
    float maxFall = 400.0f;
    // Inactive until the crate lands.
    sky::Ref<sky::GameObject> contents;
    sky::Ref<sky::AudioSource> landSound;

    bool landed() const { return m_landed; }

    void Start() override;
    void Update() override;

    std::string TypeName() const override { return "LootCrate"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Land();

    bool m_landed = false;
    bool m_hasGround = false;
    float m_groundY = 0.0f;
};
