#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Graphic.h"

namespace sky {

// A widget the player uses: button, toggle, slider, input field, drop-down. The player can use it
// while it is active and enabled, its interactable (clickable) flag is set and no canvas group above
// it forbids interaction; values set from code ignore all of that.
class Selectable : public Behaviour {
public:
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    // The flag and the canvas groups above.
    bool IsInteractable() const;
    // Active in the hierarchy and enabled.
    bool IsActive() const { return isActiveAndEnabled(); }
    // Why the player cannot use the widget now ("inactive", "disabled", "not interactable", "blocked
    // by a canvas group"), or empty when it can.
    std::string UnusableReason() const;

    // The graphic that shows the widget's state (its background image).
    Graphic* targetGraphic() const { return m_targetGraphic.get(); }
    void SetTargetGraphic(Graphic* graphic) { m_targetGraphic = graphic; }

    // The target graphic is drawn in its own colour times a tint: the normal one while the player can
    // use the widget, the disabled one while not (a choice already made, a button a canvas group blocks).
    const Color& normalColor() const { return m_normalColor; }
    void SetNormalColor(const Color& color) { m_normalColor = color; }
    const Color& disabledColor() const { return m_disabledColor; }
    void SetDisabledColor(const Color& color) { m_disabledColor = color; }
    const Color& tintColor() const { return IsInteractable() ? m_normalColor : m_disabledColor; }

    // Makes this the event system's selected object.
    void Select();

    // A press and release by the player, when the player can use the widget: selects it and does what
    // a tap on it does (a button clicks, a toggle flips, an input field starts editing). Returns
    // whether the widget took the tap.
    virtual bool Click() { return BeginUse(); }

    void WriteState(nlohmann::json& out) const override;

protected:
    Selectable() = default;
    Selectable(const Selectable&) = default;

    // For drivers that act as the player: selects the widget when it can be used.
    bool BeginUse();

private:
    bool m_interactable = true;
    Ref<Graphic> m_targetGraphic;
    Color m_normalColor = Color::White();
    Color m_disabledColor{0.784f, 0.784f, 0.784f, 0.5f};
};

}  // namespace sky
