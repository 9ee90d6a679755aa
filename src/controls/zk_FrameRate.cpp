/*
 * Shows a frame rate averaged over short windows of real time. Start opens the first window;
 * Update adds one rate per frame and, once the window runs out, formats the mean and opens the
 * next.
 */
#include "controls/zk_FrameRate.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/TextFormat.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Text.h"

std::string zk_FrameRate::Label(const std::string& rate) {
    return "FPS: <color=#FFE300>" + rate + "</color>";
}

void zk_FrameRate::Start() {
    timeleft = updateInterval;
}

void zk_FrameRate::Update() {
    // Real frame time: a slowed game shows its rate slowed by the same factor.
    const float dt = sky::Time::unscaledDeltaTime();
    timeleft -= dt;
    if (dt > 0.0f) {
        // At time scale 0.5, a 0.02 s frame adds 0.5 / 0.02 = 25.
        accum += sky::Time::timeScale() / dt;
    }
    ++frames;
    if (timeleft <= 0.0f) {
        framerate = sky::FormatArg(frames > 0 ? accum / static_cast<float>(frames) : 0.0f).ToString("000");
        accum = 0.0f;
        frames = 0;
        timeleft = updateInterval;
    }
    sky::Text* text = TextUI.get();
    if (text == nullptr) {
        sky::Object::Destroy(*this);
        return;
    }
    text->SetText(Label(framerate));
}
