#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class GameObject;
}  // namespace sky

// A scope camera of the character: on the local player's own character it is shown exactly while
// the aiming state the character writes ("camera_use") equals `tipo`. A scope of type 1 also holds the
// hand at its aiming pose.
class zoomcamera : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "zoomcamera"; }

    sky::Ref<sky::GameObject> cameramira;
    // The "camera_use" value that shows this scope.
    int tipo = 1;
    // The last "camera_use" read.
    int camera_use = 0;
    sky::Ref<sky::GameObject> mao;
    float x_mao = 0.0f;
    float y_mao = 0.0f;
    float z_mao = 0.0f;

    void Update() override;

    // The character is the local player's (a scope on no networked object counts as the local one).
    bool IsLocalPlayer() const;
};
