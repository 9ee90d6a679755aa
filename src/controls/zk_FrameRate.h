#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class Text;
}  // namespace sky

// The frames-per-second read-out: the average rate over each `updateInterval` of real time, times the
// time scale, in at least three digits ("FPS: 060" with the number in yellow). Without a label to
// write to it removes itself.
class zk_FrameRate : public sky::Behaviour {
public:
    std::string TypeName() const override { return "zk_FrameRate"; }

    sky::Ref<sky::Text> TextUI;
    float updateInterval = 0.5f;

    float accum = 0.0f;
    int frames = 0;
    float timeleft = 0.0f;
    std::string framerate;

    void Start() override;
    void Update() override;

    // The label's text for a rate text ("060").
    static std::string Label(const std::string& rate);
};
