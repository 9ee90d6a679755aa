#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/ToggleGroup.h"
#include "platform/engine/ui/UiEvent.h"

namespace sky {

// An on/off switch, optionally one of a group of which at most one is on. Its check-mark graphic is
// faded in while it is on.
class Toggle : public Selectable {
public:
    Toggle() = default;

    bool isOn() const { return m_isOn; }
    // Raises onValueChanged when the value changes.
    void SetIsOn(bool on) { Set(on, true); }
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }

    ToggleGroup* group() const { return m_group.get(); }
    void SetGroup(ToggleGroup* group);
    Graphic* graphic() const { return m_graphic.get(); }
    void SetGraphic(Graphic* graphic);

    UiValueEvent<bool>& onValueChanged() { return m_onValueChanged; }

    // A press by the player: flips the value when the player can use the toggle. Returns whether it
    // was pressed (a group that allows no switch-off keeps its only toggle on).
    bool Click() override;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    std::string TypeName() const override { return "Toggle"; }
    void WriteState(nlohmann::json& out) const override;

private:
    void Set(bool on, bool notify);
    void ShowState();

    bool m_isOn = false;
    Ref<ToggleGroup> m_group;
    Ref<Graphic> m_graphic;
    UiValueEvent<bool> m_onValueChanged;
};

}  // namespace sky
