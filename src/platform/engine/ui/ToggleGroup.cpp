/*
 * Tracks toggles by reference and keeps them exclusive by calling back into them. A toggle that
 * turns on reports here, and the group switches the others off through their own setters, which
 * come back to ask whether any toggle is still on.
 */
#include "platform/engine/ui/ToggleGroup.h"

#include <algorithm>

#include "platform/engine/ui/Toggle.h"

namespace sky {

std::vector<Toggle*> ToggleGroup::Live() const {
    std::vector<Toggle*> out;
    for (const Ref<Toggle>& toggle : m_toggles) {
        // A registered toggle counts only while it exists and still names this group as its own.
        if (Toggle* t = toggle.get(); t != nullptr && t->group() == this) {
            out.push_back(t);
        }
    }
    return out;
}

bool ToggleGroup::AnyTogglesOn() const {
    const std::vector<Toggle*> live = Live();
    return std::any_of(live.begin(), live.end(), [](const Toggle* t) { return t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out = Live();
    std::erase_if(out, [](const Toggle* t) { return !t->isOn(); });
    return out;
}

void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool allowed = m_allowSwitchOff;
    // Without lifting the rule for the loop, Toggle::Set would turn the last toggle straight back
    // on.
    m_allowSwitchOff = true;
    for (Toggle* toggle : Live()) {
        if (notify) {
            toggle->SetIsOn(false);
        } else {
            toggle->SetIsOnWithoutNotify(false);
        }
    }
    m_allowSwitchOff = allowed;
}

void ToggleGroup::RegisterToggle(Toggle& toggle) {
    std::erase_if(m_toggles, [](const Ref<Toggle>& t) { return t.get() == nullptr; });
    if (std::find(m_toggles.begin(), m_toggles.end(), &toggle) == m_toggles.end()) {
        m_toggles.emplace_back(toggle);
    }
}

void ToggleGroup::UnregisterToggle(const Toggle& toggle) {
    std::erase_if(m_toggles,
                  [&toggle](const Ref<Toggle>& t) { return t.get() == nullptr || t.get() == &toggle; });
}

// `toggle` must already read as on: the others consult AnyTogglesOn while switching off, and in a
// strict group the last of them would otherwise turn itself on again.
void ToggleGroup::NotifyToggleOn(const Toggle& toggle, bool notify) {
    for (Toggle* other : Live()) {
        if (other == &toggle) {
            continue;
        }
        if (notify) {
            other->SetIsOn(false);
        } else {
            other->SetIsOnWithoutNotify(false);
        }
    }
}

void ToggleGroup::Start() {
    const std::vector<Toggle*> live = Live();
    if (!m_allowSwitchOff && !live.empty() && !AnyTogglesOn()) {
        // First means first registered, since Live keeps the order of m_toggles.
        live.front()->SetIsOn(true);
    }
}

}  // namespace sky
