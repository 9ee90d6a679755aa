#pragma once

#include <string>

#include "hud/KillFeed.h"
#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class CanvasGroup;
class GameObject;
class Text;
}  // namespace sky

// One line of the kill feed: killer, weapon or how, and the killed, each name in its colour and shown
// as typed; it fades after 10 seconds and goes.
class zk_KillFeedUI : public sky::Behaviour {
public:
    static constexpr float kShowSeconds = 10.0f;

    std::string TypeName() const override { return "zk_KillFeedUI"; }

    sky::Ref<sky::Text> KillerText;
    sky::Ref<sky::Text> KilledText;
    sky::Ref<sky::Text> WeaponText;
    sky::Ref<sky::GameObject> KillTypeImage;
    sky::Ref<sky::CanvasGroup> Alpha;

    void Init(const KillFeed& feed);
    void Update() override;

private:
    float m_age = 0.0f;
};
