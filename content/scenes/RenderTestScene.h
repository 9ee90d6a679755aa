#pragma once

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Behaviour.h"

namespace content {

// Counts the presses of the render test's button and remembers how far the movement axes went, so a
// state dump shows what a player's clicks and drags did.
class RenderProbe final : public sky::Behaviour {
public:
    void Pressed() { ++m_clicks; }
    int clicks() const { return m_clicks; }

    void Update() override;

    std::string TypeName() const override { return "RenderProbe"; }
    void WriteState(nlohmann::json& out) const override;

private:
    int m_clicks = 0;
    float m_maxHorizontal = 0.0f;
    float m_maxVertical = 0.0f;
};

// A small scene for window tests: a red box in front of a dark grey background under a directional
// light, and a blue button labelled "Press" near the top-left corner whose clicks the probe counts.
void BuildRenderTestScene();

}  // namespace content
