/*
 * Feeds scripted mouse and key states into the app's input, so the player's code responds as it
 * would to a person. One clock, advanced by the frame time, drives it all: held inputs are
 * recomputed from time windows in each update, while key taps are set on the frame that passes
 * their moment.
 */
#include "content/player/PracticeDemo.h"

#include "platform/engine/App.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Time.h"

namespace content {

namespace {

bool Within(const float t, const float from, const float to) {
    return t >= from && t < to;
}

// True in the one frame the time line crosses `at`.
bool Crossed(const float before, const float now, const float at) {
    // With before at 2.99 and now at 3.01, the mark 3.0 is crossed; on the next frame before is
    // 3.01, so the tap does not repeat.
    return before < at && now >= at;
}

}  // namespace

void PracticeDemo::Update() {
    sky::InputState& input = app().input();
    const float before = m_time;
    m_time += sky::Time::deltaTime();
    const float t = m_time;
    input.SetMouseButton(1, Within(t, 0.5f, 2.6f));
    input.SetMouseButton(0, Within(t, 1.4f, 2.4f) || Within(t, 4.2f, 4.3f) || Within(t, 6.4f, 6.5f));
    const struct {
        float at;
        sky::KeyCode key;
    } presses[] = {{3.0f, sky::KeyCode::Alpha2},
                   {5.0f, sky::KeyCode::Alpha3},
                   {8.5f, sky::KeyCode::V},
                   {10.0f, sky::KeyCode::Alpha1}};
    for (const auto& press : presses) {
        if (Crossed(before, t, press.at)) {
            input.SetKey(press.key, true);
        } else if (Crossed(before, t, press.at + 0.05f)) {
            input.SetKey(press.key, false);
        }
    }
    input.SetKey(sky::KeyCode::W, Within(t, 11.5f, 14.0f));
    input.SetKey(sky::KeyCode::LeftShift, Within(t, 11.5f, 14.0f));
}

}  // namespace content
