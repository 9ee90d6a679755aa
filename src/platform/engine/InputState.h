#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/KeyCode.h"
#include "platform/engine/MathTypes.h"

namespace sky {

enum class CursorLockMode { None, Locked, Confined };

// The input of one App: keys, mouse buttons, the pointer, named buttons and axes, and the cursor state.
// Drivers (the front end, touch controls, test scripts) write it; the game reads it through Input.
//
// Frame contract. Drivers may write at any time. Every read within one frame sees the same view of
// the input, taken by BeginFrame(), which the App calls when a frame starts, or by the first read
// since the previous EndFrame() if that comes earlier. Everything written before the view is taken
// belongs to that frame; everything written after it (say, by a control that runs inside the frame)
// belongs to the next one. EndFrame(), which the App calls when a frame is over, closes the view; a
// BeginFrame() with no EndFrame() since the last one closes it too. A key pressed and released
// before the view is taken reads as down, held and up in that one frame.
//
// Named buttons and axes read as not pressed and 0 when nothing defines them, without complaint.
// GetAxis applies no smoothing: it equals GetAxisRaw.
class InputState {
public:
    // "Mouse X", "Mouse Y" and "Mouse ScrollWheel" read the frame's pointer movement in pixels and the
    // wheel in notches times this, the engine's default axis sensitivity the game's look speeds assume.
    static constexpr float kMouseAxisSensitivity = 0.1f;

    // Starts with the default bindings: axes "Horizontal" (D/A, arrows), "Vertical" (W/S, arrows),
    // "Mouse X", "Mouse Y", "Mouse ScrollWheel"; buttons "Fire1" (Mouse0, LeftControl), "Fire2"
    // (Mouse1), "Jump" (Space), "Submit" (Return), "Cancel" (Escape).
    InputState();

    // --- frame boundaries (the App) ---
    void BeginFrame();
    void EndFrame();

    // --- drivers ---
    // Repeated presses of a held key (auto-repeat) and releases of a free key are ignored.
    void SetKey(KeyCode key, bool down);
    // Buttons 0 to 2 are the keys Mouse0 to Mouse2; other numbers are ignored.
    void SetMouseButton(int button, bool down);
    // Pixels from the bottom-left corner of the window, y up; z is 0.
    void SetMousePosition(const Vector3& position);
    // Pointer movement in pixels, y up; movements add up until the frame's view is taken.
    void AddMouseDelta(const Vector2& delta);
    // Wheel movement in notches (y: positive away from the user); adds up like the pointer movement.
    void AddMouseScroll(const Vector2& scroll);
    // A named button held or released directly (an on-screen button); it also counts for anyKey.
    void SetButton(std::string_view name, bool down);
    // A named axis set directly (an on-screen joystick); the value stays until set again.
    void SetAxis(std::string_view name, float value);

    // --- bindings ---
    // Adds a key to a button's bindings, creating the button when it is new.
    void Bind(std::string_view button, KeyCode key);
    // Adds a key pair to an axis: positive held reads +1, negative held -1, both 0.
    void BindAxis(std::string_view axis, KeyCode positive, KeyCode negative);
    // Replaces the keys of a button, or of an axis if `name` is one (its keys taken in pairs, positive
    // then negative; an unpaired last key is positive only). The mouse source of a mouse axis stays.
    // Unknown key names are skipped; returns false when there was one.
    bool SetBindings(std::string_view name, const std::vector<std::string>& keyNames);
    // The keys bound to a button, or to an axis in SetBindings order.
    std::vector<KeyCode> Bindings(std::string_view name) const;

    // --- the game's reads ---
    // Held includes a press earlier in this frame's view, so a quick tap is seen by held-readers too.
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    // A button is held when its direct value or any bound key is held; it went down (up) this frame
    // when any of them did.
    bool GetButton(std::string_view name) const;
    bool GetButtonDown(std::string_view name) const;
    bool GetButtonUp(std::string_view name) const;
    // The value from the bound keys and mouse, or the direct value, whichever has the larger magnitude.
    float GetAxis(std::string_view name) const;
    float GetAxisRaw(std::string_view name) const;
    Vector3 mousePosition() const;
    Vector2 mouseDelta() const;
    Vector2 mouseScrollDelta() const;
    // Any key, mouse button or directly set button held (down) this frame.
    bool anyKey() const;
    bool anyKeyDown() const;

    // --- cursor: set by the game, read by the front end; not tied to frames ---
    CursorLockMode cursorLockState() const { return m_cursorLockState; }
    void SetCursorLockState(const CursorLockMode mode) { m_cursorLockState = mode; }
    bool cursorVisible() const { return m_cursorVisible; }
    void SetCursorVisible(const bool visible) { m_cursorVisible = visible; }
    // While a text field of the interface types, the keyboard is its own: keys read as released
    // (mouse buttons still count), so what is typed does not also play the game.
    bool keyboardTaken() const { return m_keyboardTaken; }
    void SetKeyboardTaken(const bool taken) { m_keyboardTaken = taken; }
    // While the game has freed the cursor to work its interface, moving the mouse moves the pointer
    // only: the mouse axes read still (the mouse delta itself and on-screen sticks still count).
    bool lookTaken() const { return m_lookTaken; }
    void SetLookTaken(const bool taken) { m_lookTaken = taken; }

private:
    struct Edges {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    // What drivers have written since the last view, and the view the frame reads.
    struct Signal {
        Edges pending;
        Edges view;
        void Set(bool down);
        void Publish();
        bool Held() const { return view.held || view.down; }
    };
    enum class MouseSource { None, X, Y, Scroll };
    struct AxisBinding {
        std::vector<std::pair<KeyCode, KeyCode>> keys;  // positive, negative
        MouseSource mouse = MouseSource::None;
    };
    struct AxisValue {
        float pending = 0.0f;
        float view = 0.0f;
    };
    template <class T>
    using NameMap = std::map<std::string, T, std::less<>>;

    // Everything drivers write; reads take the view on demand, hence mutable.
    struct Signals {
        std::array<Signal, kKeyCodeCount> keys{};
        NameMap<Signal> buttons;
        NameMap<AxisValue> axes;
        Vector3 pendingMousePosition{0.0f};
        Vector3 mousePosition{0.0f};
        Vector2 pendingMouseDelta{0.0f};
        Vector2 mouseDelta{0.0f};
        Vector2 pendingScroll{0.0f};
        Vector2 scroll{0.0f};
        bool viewTaken = false;
        bool inFrame = false;
    };

    void TakeView() const;
    const Signal* Key(KeyCode key) const;
    float KeyAxisValue(const AxisBinding& binding) const;
    float MouseAxisValue(MouseSource source) const;

    mutable Signals m_signals;
    NameMap<std::vector<KeyCode>> m_buttonKeys;
    NameMap<AxisBinding> m_axisBindings;
    CursorLockMode m_cursorLockState = CursorLockMode::None;
    bool m_cursorVisible = true;
    bool m_keyboardTaken = false;
    bool m_lookTaken = false;
};

}  // namespace sky
