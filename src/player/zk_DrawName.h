#pragma once

#include <memory>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

namespace sky {
class Texture;
}

// The name plate over a remote player: the name near the camera, a small marker beyond
// m_HideDistance, drawn at the screen point of its target while the target is in front of the camera.
class zk_DrawName final : public sky::Behaviour {
public:
    std::string m_PlayerName;
    sky::Ref<sky::Transform> m_Target;
    float m_HideDistance = 50.0f;
    std::shared_ptr<sky::Texture> m_HideTexture;

    // What the plate drew last: the name, the marker, or nothing.
    enum class Drawn { Nothing, Name, Marker };
    Drawn lastDrawn() const { return m_lastDrawn; }

    void OnGUI() override;

    std::string TypeName() const override { return "zk_DrawName"; }

private:
    Drawn m_lastDrawn = Drawn::Nothing;
};
