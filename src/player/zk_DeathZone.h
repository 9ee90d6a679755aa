#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

// A prohibited place: the local player who walks in sees a warning with a countdown of whole seconds
// and dies when it runs out, unless they leave first.
class zk_DeathZone final : public sky::Behaviour {
public:
    zk_DeathZone();

    int TimeToDeath = 5;
    std::string CustomMessage = "you're in a zone prohibited \n returns to the playing area or die at \n";
    sky::Ref<sky::GameObject> WarningPanel;
    sky::Ref<sky::Text> WarningText;

    int count() const { return m_count; }
    bool counting() const { return m_counting; }

    void Awake() override;
    void OnTriggerEnter(sky::Collider& other) override;
    void OnTriggerExit(sky::Collider& other) override;

    std::string TypeName() const override { return "zk_DeathZone"; }

private:
    void Tick();
    void ShowText();
    void Hide();

    int m_count = 5;
    bool m_counting = false;
};
