#pragma once

#include <string>

#include "platform/engine/Ref.h"

#include "platform/engine/Behaviour.h"

namespace sky {
class GameObject;
class Text;
}  // namespace sky

class LootItem;

// The pickup prompt of the local player's character: the name of the nearest item within reach and
// what walking over it will do, and for a moment after a pickup what was taken. Copies of other
// players' characters keep it hidden.
class LootPrompt : public sky::Behaviour {
public:
    // How near (metres, on the ground plane) an item must be to be named.
    float reach = 3.0f;
    float takenSeconds = 1.5f;
    sky::Ref<sky::GameObject> panel;
    sky::Ref<sky::Text> text;

    // What the prompt says now; empty when it is hidden.
    const std::string& shown() const { return m_shown; }

    void Update() override;

    std::string TypeName() const override { return "LootPrompt"; }
    void WriteState(nlohmann::json& out) const override;

private:
    const LootItem* Nearest() const;
    void Show(std::string line);

    std::string m_shown;
    std::string m_lastTaken;
    float m_takenLeft = 0.0f;
    int m_seenTaken = 0;
};
