/*
 * Serves the game's static input calls from the InputState of whichever App is current at the
 * moment of the call. Nothing is stored here, so the same call can reach another App's input
 * later. A key, button, axis or pointer read may be the first since a frame ended, and then it
 * fixes the input view for the coming frame; the cursor calls act at once and touch no view.
 */
#include "platform/engine/Input.h"

#include "platform/engine/App.h"

namespace sky {

namespace {

// Looked up on every call; keeping the reference would tie later reads to one App.
InputState& State() {
    return App::Current().input();
}

}  // namespace

bool Input::GetKey(const KeyCode key) {
    return State().GetKey(key);
}
bool Input::GetKeyDown(const KeyCode key) {
    return State().GetKeyDown(key);
}
bool Input::GetKeyUp(const KeyCode key) {
    return State().GetKeyUp(key);
}
bool Input::GetMouseButton(const int button) {
    return State().GetMouseButton(button);
}
bool Input::GetMouseButtonDown(const int button) {
    return State().GetMouseButtonDown(button);
}
bool Input::GetMouseButtonUp(const int button) {
    return State().GetMouseButtonUp(button);
}
bool Input::GetButton(const std::string_view name) {
    return State().GetButton(name);
}
bool Input::GetButtonDown(const std::string_view name) {
    return State().GetButtonDown(name);
}
bool Input::GetButtonUp(const std::string_view name) {
    return State().GetButtonUp(name);
}
float Input::GetAxis(const std::string_view name) {
    return State().GetAxis(name);
}
float Input::GetAxisRaw(const std::string_view name) {
    return State().GetAxisRaw(name);
}
Vector3 Input::mousePosition() {
    return State().mousePosition();
}
Vector2 Input::mouseScrollDelta() {
    return State().mouseScrollDelta();
}
bool Input::anyKey() {
    return State().anyKey();
}
bool Input::anyKeyDown() {
    return State().anyKeyDown();
}

CursorLockMode Input::cursorLockState() {
    return State().cursorLockState();
}
void Input::SetCursorLockState(const CursorLockMode mode) {
    State().SetCursorLockState(mode);
}
bool Input::cursorVisible() {
    return State().cursorVisible();
}
void Input::SetCursorVisible(const bool visible) {
    State().SetCursorVisible(visible);
}

}  // namespace sky
