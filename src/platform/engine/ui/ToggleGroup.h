#pragma once

#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {

class Toggle;

// Keeps at most one of its live toggles on. Unless switching off is allowed, one stays on: turning the
// last one off does nothing, and a group that starts with none on turns its first toggle on.
class ToggleGroup : public Behaviour {
public:
    ToggleGroup() = default;
    // Toggles register themselves while live; a copy starts with none.
    ToggleGroup(const ToggleGroup& other) : Behaviour(other), m_allowSwitchOff(other.m_allowSwitchOff) {}

    bool allowSwitchOff() const { return m_allowSwitchOff; }
    void SetAllowSwitchOff(bool allow) { m_allowSwitchOff = allow; }

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);

    // Used by Toggle.
    void RegisterToggle(Toggle& toggle);
    void UnregisterToggle(const Toggle& toggle);
    // Turns every other toggle of the group off.
    void NotifyToggleOn(const Toggle& toggle, bool notify);

    void Start() override;

    std::string TypeName() const override { return "ToggleGroup"; }

private:
    std::vector<Toggle*> Live() const;

    std::vector<Ref<Toggle>> m_toggles;
    bool m_allowSwitchOff = false;
};

}  // namespace sky
