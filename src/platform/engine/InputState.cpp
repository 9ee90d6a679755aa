/*
 * Turns input that drivers write at any time into one steady view per frame. Writes go to pending
 * values; TakeView copies them to the view once, and viewTaken then keeps the view unchanged until
 * EndFrame. Reads take the view themselves, so they also work before BeginFrame. Named buttons and
 * axes combine what drivers set directly with the keys bound to the same name, and those bound
 * keys are read through Key, which applies the keyboard block.
 */
#include "platform/engine/InputState.h"

#include <algorithm>
#include <cmath>

namespace sky {

namespace {

// Null when the name is absent, so reading an undefined name adds nothing to the map. The
// std::less<> comparator of the maps lets a string_view be looked up without building a string.
template <class Map>
auto Find(Map& map, const std::string_view name) {
    const auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
}

template <class Map>
auto& FindOrAdd(Map& map, const std::string_view name) {
    const auto it = map.find(name);
    if (it != map.end()) {
        return it->second;
    }
    return map.emplace(std::string(name), typename Map::mapped_type{}).first->second;
}

}  // namespace

void InputState::Signal::Set(const bool down) {
    // Compares with the last written state, not the view, so a repeat sets no new edge. A press
    // and a release before the view leave held false with down and up both true.
    if (down == pending.held) {
        return;
    }
    pending.held = down;
    if (down) {
        pending.down = true;
    } else {
        pending.up = true;
    }
}

void InputState::Signal::Publish() {
    // The held state carries over to the next frame, while the edges are cleared so that each
    // shows in one view.
    view = pending;
    pending.down = false;
    pending.up = false;
}

InputState::InputState() {
    m_axisBindings["Horizontal"].keys = {{KeyCode::D, KeyCode::A}, {KeyCode::RightArrow, KeyCode::LeftArrow}};
    m_axisBindings["Vertical"].keys = {{KeyCode::W, KeyCode::S}, {KeyCode::UpArrow, KeyCode::DownArrow}};
    m_axisBindings["Mouse X"].mouse = MouseSource::X;
    m_axisBindings["Mouse Y"].mouse = MouseSource::Y;
    m_axisBindings["Mouse ScrollWheel"].mouse = MouseSource::Scroll;
    m_buttonKeys["Fire1"] = {KeyCode::Mouse0, KeyCode::LeftControl};
    m_buttonKeys["Fire2"] = {KeyCode::Mouse1};
    m_buttonKeys["Jump"] = {KeyCode::Space};
    m_buttonKeys["Submit"] = {KeyCode::Return};
    m_buttonKeys["Cancel"] = {KeyCode::Escape};
}

// ---- frames ----

void InputState::TakeView() const {
    Signals& s = m_signals;
    if (s.viewTaken) {
        return;
    }
    s.viewTaken = true;
    for (Signal& key : s.keys) {
        key.Publish();
    }
    for (auto& [name, button] : s.buttons) {
        button.Publish();
    }
    for (auto& [name, axis] : s.axes) {
        axis.view = axis.pending;
    }
    s.mousePosition = s.pendingMousePosition;
    // Movement is taken and zeroed, so it counts in one frame only; the position and axis values
    // above are states and stay pending. Deltas of 3 and 4 pixels before the view read as 7, then
    // as 0 in the next frame.
    s.mouseDelta = std::exchange(s.pendingMouseDelta, Vector2(0.0f));
    s.scroll = std::exchange(s.pendingScroll, Vector2(0.0f));
}

void InputState::BeginFrame() {
    // Closes a frame that got no EndFrame; otherwise viewTaken would stay set and the old view
    // would be read again.
    if (m_signals.inFrame) {
        EndFrame();
    }
    // Does nothing when a read since the last EndFrame took the view already: that view then
    // serves this frame.
    TakeView();
    m_signals.inFrame = true;
}

void InputState::EndFrame() {
    // A frame that nobody read still consumes what was written for it.
    TakeView();
    m_signals.viewTaken = false;
    m_signals.inFrame = false;
}

// ---- drivers ----

void InputState::SetKey(const KeyCode key, const bool down) {
    const auto index = static_cast<std::size_t>(key);
    if (key == KeyCode::None || index >= kKeyCodeCount) {
        return;
    }
    m_signals.keys[index].Set(down);
}

void InputState::SetMouseButton(const int button, const bool down) {
    SetKey(MouseButtonKey(button), down);
}

void InputState::SetMousePosition(const Vector3& position) {
    m_signals.pendingMousePosition = position;
}

void InputState::AddMouseDelta(const Vector2& delta) {
    m_signals.pendingMouseDelta += delta;
}

void InputState::AddMouseScroll(const Vector2& scroll) {
    m_signals.pendingScroll += scroll;
}

void InputState::SetButton(const std::string_view name, const bool down) {
    FindOrAdd(m_signals.buttons, name).Set(down);
}

void InputState::SetAxis(const std::string_view name, const float value) {
    FindOrAdd(m_signals.axes, name).pending = value;
}

// ---- bindings ----

void InputState::Bind(const std::string_view button, const KeyCode key) {
    auto& keys = FindOrAdd(m_buttonKeys, button);
    if (key != KeyCode::None && std::find(keys.begin(), keys.end(), key) == keys.end()) {
        keys.push_back(key);
    }
}

void InputState::BindAxis(const std::string_view axis, const KeyCode positive, const KeyCode negative) {
    // Repeated pairs are not filtered; KeyAxisValue joins the pairs with "or", so a duplicate does
    // not add to the value.
    FindOrAdd(m_axisBindings, axis).keys.emplace_back(positive, negative);
}

bool InputState::SetBindings(const std::string_view name, const std::vector<std::string>& keyNames) {
    std::vector<KeyCode> keys;
    bool allKnown = true;
    for (const std::string& keyName : keyNames) {
        const KeyCode key = KeyCodeFromName(keyName);
        if (key == KeyCode::None) {
            allKnown = false;
            continue;
        }
        keys.push_back(key);
    }
    // Axes are looked up first, so a name present in both maps changes only the axis. A name in
    // neither map becomes a new button below.
    if (AxisBinding* const axis = Find(m_axisBindings, name)) {
        axis->keys.clear();
        for (std::size_t i = 0; i < keys.size(); i += 2) {
            // D, A, RightArrow becomes (D, A) and (RightArrow, None); GetKey(None) is false, so
            // the empty half never pulls the axis down.
            axis->keys.emplace_back(keys[i], i + 1 < keys.size() ? keys[i + 1] : KeyCode::None);
        }
        return allKnown;
    }
    FindOrAdd(m_buttonKeys, name) = std::move(keys);
    return allKnown;
}

std::vector<KeyCode> InputState::Bindings(const std::string_view name) const {
    if (const AxisBinding* const axis = Find(m_axisBindings, name)) {
        std::vector<KeyCode> keys;
        for (const auto& [positive, negative] : axis->keys) {
            keys.push_back(positive);
            // A None negative marks a pair with only a positive key, so it is left out of the
            // list.
            if (negative != KeyCode::None) {
                keys.push_back(negative);
            }
        }
        return keys;
    }
    if (const std::vector<KeyCode>* const keys = Find(m_buttonKeys, name)) {
        return *keys;
    }
    return {};
}

// ---- reads ----

const InputState::Signal* InputState::Key(const KeyCode key) const {
    const auto index = static_cast<std::size_t>(key);
    if (key == KeyCode::None || index >= kKeyCodeCount) {
        return nullptr;
    }
    // This one test silences the keyboard for GetKey, GetKeyDown and GetKeyUp, and through them
    // for bound buttons and axes. It relies on Mouse0 to Mouse2 being consecutive in KeyCode.
    // Directly set buttons do not pass here and still count.
    if (m_keyboardTaken && (key < KeyCode::Mouse0 || key > KeyCode::Mouse2)) {
        return nullptr;
    }
    TakeView();
    return &m_signals.keys[index];
}

bool InputState::GetKey(const KeyCode key) const {
    const Signal* const signal = Key(key);
    return signal != nullptr && signal->Held();
}

bool InputState::GetKeyDown(const KeyCode key) const {
    const Signal* const signal = Key(key);
    return signal != nullptr && signal->view.down;
}

bool InputState::GetKeyUp(const KeyCode key) const {
    const Signal* const signal = Key(key);
    return signal != nullptr && signal->view.up;
}

bool InputState::GetMouseButton(const int button) const {
    return GetKey(MouseButtonKey(button));
}
bool InputState::GetMouseButtonDown(const int button) const {
    return GetKeyDown(MouseButtonKey(button));
}
bool InputState::GetMouseButtonUp(const int button) const {
    return GetKeyUp(MouseButtonKey(button));
}

bool InputState::GetButton(const std::string_view name) const {
    TakeView();
    if (const Signal* const direct = Find(m_signals.buttons, name); direct != nullptr && direct->Held()) {
        return true;
    }
    const std::vector<KeyCode>* const keys = Find(m_buttonKeys, name);
    return keys != nullptr &&
           std::any_of(keys->begin(), keys->end(), [this](const KeyCode k) { return GetKey(k); });
}

bool InputState::GetButtonDown(const std::string_view name) const {
    TakeView();
    // Each source reports its own edge: with Mouse0 held, pressing LeftControl makes "Fire1" go
    // down again under the default bindings.
    if (const Signal* const direct = Find(m_signals.buttons, name); direct != nullptr && direct->view.down) {
        return true;
    }
    const std::vector<KeyCode>* const keys = Find(m_buttonKeys, name);
    return keys != nullptr &&
           std::any_of(keys->begin(), keys->end(), [this](const KeyCode k) { return GetKeyDown(k); });
}

bool InputState::GetButtonUp(const std::string_view name) const {
    TakeView();
    if (const Signal* const direct = Find(m_signals.buttons, name); direct != nullptr && direct->view.up) {
        return true;
    }
    const std::vector<KeyCode>* const keys = Find(m_buttonKeys, name);
    return keys != nullptr &&
           std::any_of(keys->begin(), keys->end(), [this](const KeyCode k) { return GetKeyUp(k); });
}

float InputState::KeyAxisValue(const AxisBinding& binding) const {
    bool positive = false;
    bool negative = false;
    for (const auto& [plus, minus] : binding.keys) {
        // The flags join all pairs: D with RightArrow gives 1, not 2, and D with A gives 1 - 1 =
        // 0.
        positive = positive || GetKey(plus);
        negative = negative || GetKey(minus);
    }
    return (positive ? 1.0f : 0.0f) - (negative ? 1.0f : 0.0f);
}

float InputState::MouseAxisValue(const MouseSource source) const {
    // Only pointer movement is muted; the wheel still reads, and mouseDelta() does not pass this
    // test.
    if (m_lookTaken && (source == MouseSource::X || source == MouseSource::Y)) {
        return 0.0f;
    }
    switch (source) {
        case MouseSource::X:
            return m_signals.mouseDelta.x * kMouseAxisSensitivity;
        case MouseSource::Y:
            return m_signals.mouseDelta.y * kMouseAxisSensitivity;
        case MouseSource::Scroll:
            return m_signals.scroll.y * kMouseAxisSensitivity;
        case MouseSource::None:
            break;
    }
    return 0.0f;
}

float InputState::GetAxis(const std::string_view name) const {
    return GetAxisRaw(name);
}

float InputState::GetAxisRaw(const std::string_view name) const {
    // MouseAxisValue reads the view fields without taking the view, so it must be taken here
    // first.
    TakeView();
    float device = 0.0f;
    if (const AxisBinding* const binding = Find(m_axisBindings, name)) {
        device = KeyAxisValue(*binding) + MouseAxisValue(binding->mouse);
    }
    const AxisValue* const direct = Find(m_signals.axes, name);
    // Magnitudes are compared but the signed value is returned: a stick at -0.6 beats idle keys, a
    // held D (1) beats that stick, and a tie returns the device value.
    if (direct != nullptr && std::fabs(direct->view) > std::fabs(device)) {
        return direct->view;
    }
    return device;
}

Vector3 InputState::mousePosition() const {
    TakeView();
    return m_signals.mousePosition;
}

Vector2 InputState::mouseDelta() const {
    TakeView();
    return m_signals.mouseDelta;
}

Vector2 InputState::mouseScrollDelta() const {
    TakeView();
    return m_signals.scroll;
}

bool InputState::anyKey() const {
    TakeView();
    const auto held = [](const Signal& signal) { return signal.Held(); };
    // Mouse buttons are entries in keys, so this first scan covers them. Held() also counts a tap
    // released before the view was taken.
    return std::any_of(m_signals.keys.begin(), m_signals.keys.end(), held) ||
           std::any_of(m_signals.buttons.begin(), m_signals.buttons.end(),
                       [&held](const auto& entry) { return held(entry.second); });
}

bool InputState::anyKeyDown() const {
    TakeView();
    const auto down = [](const Signal& signal) { return signal.view.down; };
    return std::any_of(m_signals.keys.begin(), m_signals.keys.end(), down) ||
           std::any_of(m_signals.buttons.begin(), m_signals.buttons.end(),
                       [&down](const auto& entry) { return down(entry.second); });
}

}  // namespace sky
