/*
 * Turns a timer into a single air-drop event. Start sets CallNow at once or through a coroutine,
 * and FixedUpdate consumes the flag, raises the event at the object's position and schedules the
 * object's destruction. OnGUI draws the label without looking at that flag.
 */
#include "core/zk_CallEventKit.h"

#include <nlohmann/json.hpp>

#include "core/zk_EventHandler.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/gui/GUI.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Screen.h"

namespace {

constexpr float kDestroyDelay = 0.5f;
constexpr float kLabelOffset = 7.0f;
constexpr float kLabelWidth = 100.0f;
constexpr float kLabelHeight = 30.0f;

}  // namespace

void zk_CallEventKit::Start() {
    if (WaitForCall <= 0.0f) {
        CallNow = true;
        return;
    }
    StartRoutine(WaitAndCall());
}

sky::Routine zk_CallEventKit::WaitAndCall() {
    co_await sky::Seconds(WaitForCall);
    CallNow = true;
}

void zk_CallEventKit::FixedUpdate() {
    if (!CallNow) {
        return;
    }
    // Cleared first because physics steps can keep coming until the delayed destruction; the event
    // would otherwise repeat on each one.
    CallNow = false;
    if (m_type == 0) {
        zk_EventHandler::KitAirEvent(transform().position(), 0);
    } else if (m_type == 1) {
        zk_EventHandler::KitAirEvent(transform().position(), 1);
    }
    // Runs for any m_type: a 2 raises no event, yet the object still goes.
    sky::Object::Destroy(gameObject(), kDestroyDelay);
}

void zk_CallEventKit::OnGUI() {
    if (!ShowUI) {
        return;
    }
    const sky::Camera* camera = sky::Camera::main();
    if (camera == nullptr) {
        return;
    }
    const sky::Vector3 screen = camera->WorldToScreenPoint(transform().position());
    if (screen.z <= 0.0f) {
        return;
    }
    // Screen y grows upward and GUI y downward: with height 1080 and y 800 the box top is 1080 -
    // 800 - 7 = 273.
    const sky::Rect box{screen.x + kLabelOffset,
                        static_cast<float>(sky::Screen::height()) - screen.y - kLabelOffset, kLabelWidth,
                        kLabelHeight};
    sky::GUI::Box(box, m_text, Skin ? Skin->box : sky::GUI::skin().box);
}

void zk_CallEventKit::WriteState(nlohmann::json& out) const {
    out["WaitForCall"] = WaitForCall;
    out["ShowUI"] = ShowUI;
    out["m_text"] = m_text;
    out["m_type"] = m_type;
    out["CallNow"] = CallNow;
}
