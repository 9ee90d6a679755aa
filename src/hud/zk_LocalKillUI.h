#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class CanvasGroup;
class Text;
}  // namespace sky

// A notice of the local player's own kill or bonus ("Killed Enemy +100"); it fades after 7 seconds.
class zk_LocalKillUI : public sky::Behaviour {
public:
    static constexpr float kShowSeconds = 7.0f;

    std::string TypeName() const override { return "zk_LocalKillUI"; }

    sky::Ref<sky::Text> NameText;
    sky::Ref<sky::Text> ValueText;
    sky::Ref<sky::CanvasGroup> Alpha;

    void InitInfo(const std::string& name, float value);
    void Update() override;

private:
    float m_age = 0.0f;
};
