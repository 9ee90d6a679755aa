#pragma once

#include "platform/engine/Behaviour.h"

namespace sky {

// Where the scene is heard from: its object's position and facing. Only an enabled listener hears; with
// several enabled, the one enabled last does.
class AudioListener : public Behaviour {
public:
    // The master volume of the current App, 0 to 1.
    static float volume();
    static void setVolume(float volume);

    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "AudioListener"; }
};

}  // namespace sky
