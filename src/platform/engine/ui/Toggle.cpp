/*
 * Holds an on/off value that a group may overrule. Enabling registers the toggle with its group
 * and disabling removes it. Set stores the new value, lets the group react, then updates the check
 * mark and raises the event if the value really changed.
 */
#include "platform/engine/ui/Toggle.h"

#include <nlohmann/json.hpp>

#include "platform/engine/ui/ToggleGroup.h"

namespace sky {

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = m_group.get(); old != nullptr && old != group) {
        old->UnregisterToggle(*this);
    }
    m_group = group;
    // An inactive toggle only remembers the group here; OnEnable registers it later.
    if (group != nullptr && IsActive()) {
        group->RegisterToggle(*this);
        if (m_isOn) {
            group->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::SetGraphic(Graphic* graphic) {
    m_graphic = graphic;
    ShowState();
}

bool Toggle::Click() {
    if (!BeginUse()) {
        return false;
    }
    const bool before = m_isOn;
    Set(!m_isOn, true);
    return m_isOn != before;
}

void Toggle::Awake() {
    ShowState();
}

void Toggle::OnEnable() {
    if (ToggleGroup* group = m_group.get()) {
        group->RegisterToggle(*this);
        if (m_isOn && group->isActiveAndEnabled()) {
            group->NotifyToggleOn(*this, true);
        }
    }
}

void Toggle::OnDisable() {
    if (ToggleGroup* group = m_group.get()) {
        group->UnregisterToggle(*this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (m_isOn == on) {
        return;
    }
    const bool before = m_isOn;
    m_isOn = on;
    ToggleGroup* group = m_group.get();
    if (group != nullptr && group->isActiveAndEnabled() && IsActive()) {
        // The new value is already stored, so AnyTogglesOn counts it. Turning off the last toggle
        // of a strict group therefore puts it back on, and as it then equals `before`, no event is
        // raised.
        if (m_isOn || (!group->AnyTogglesOn() && !group->allowSwitchOff())) {
            m_isOn = true;
            group->NotifyToggleOn(*this, notify);
        }
    }
    ShowState();
    if (notify && m_isOn != before) {
        m_onValueChanged.Invoke(*this, m_isOn);
    }
}

void Toggle::ShowState() {
    if (Graphic* check = m_graphic.get()) {
        check->SetFadeAlpha(m_isOn ? 1.0f : 0.0f);
    }
}

void Toggle::WriteState(nlohmann::json& out) const {
    Selectable::WriteState(out);
    out["isOn"] = m_isOn;
}

}  // namespace sky
