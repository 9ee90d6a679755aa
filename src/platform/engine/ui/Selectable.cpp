/*
 * Decides whether the player may use a widget and, when so, makes it the event system's selected
 * object. Derived widgets call BeginUse before acting on the player's input, so a refused press
 * changes neither their value nor the selection.
 */
#include "platform/engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/EventSystem.h"

namespace sky {

bool Selectable::IsInteractable() const {
    return m_interactable && CanvasGroup::AllowsInteraction(gameObject());
}

std::string Selectable::UnusableReason() const {
    if (!gameObject().activeInHierarchy()) {
        return "inactive";
    }
    if (!enabled()) {
        return "disabled";
    }
    // Both earlier tests passed, so the combined flag can only be false here for a widget that has
    // not come to life yet.
    if (!isActiveAndEnabled()) {
        return "not awake yet";
    }
    if (!m_interactable) {
        return "not interactable";
    }
    if (!CanvasGroup::AllowsInteraction(gameObject())) {
        return "blocked by a canvas group";
    }
    return {};
}

void Selectable::Select() {
    gameObject().world().app().Service<EventSystem>().SetSelectedGameObject(&gameObject());
}

bool Selectable::BeginUse() {
    if (!IsActive() || !IsInteractable()) {
        return false;
    }
    Select();
    return true;
}

void Selectable::WriteState(nlohmann::json& out) const {
    out["interactable"] = m_interactable;
}

}  // namespace sky
