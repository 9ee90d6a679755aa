#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Routine.h"
#include "platform/engine/gui/GUISkin.h"

// Calls in an air drop: `WaitForCall` seconds after its first frame it raises the hub's air-drop
// event at its own position with its kind of kit, on the next physics step, and removes itself half
// a second later. Until then it labels its place on screen.
class zk_CallEventKit : public sky::Behaviour {
public:
    float WaitForCall = 3.0f;
    bool ShowUI = true;
    std::string m_text = "Kit";
    // 0 or 1: the kind of kit requested.
    int m_type = 0;
    // The look of the label box; the default skin's box when unset.
    std::shared_ptr<sky::GUISkin> Skin;
    bool CallNow = false;

    void Start() override;
    void FixedUpdate() override;
    void OnGUI() override;

    std::string TypeName() const override { return "zk_CallEventKit"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Routine WaitAndCall();
};
