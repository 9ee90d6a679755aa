#pragma once

#include "platform/engine/Behaviour.h"

namespace sky {

class GameObject;

// Fades and locks a subtree of the interface. Enabled groups on an object and its ancestors combine,
// up to and including the first group that ignores its parents: alphas multiply, and any group that is
// not interactable (or does not block raycasts) makes the whole subtree so.
class CanvasGroup : public Behaviour {
public:
    CanvasGroup() = default;

    float alpha() const { return m_alpha; }
    void SetAlpha(float alpha);
    bool interactable() const { return m_interactable; }
    void SetInteractable(bool interactable) { m_interactable = interactable; }
    bool blocksRaycasts() const { return m_blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_blocksRaycasts = blocks; }
    bool ignoreParentGroups() const { return m_ignoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_ignoreParentGroups = ignore; }

    // What the groups over `object` (its own included) allow.
    static bool AllowsInteraction(const GameObject& object);
    static bool AllowsRaycasts(const GameObject& object);
    static float AlphaAt(const GameObject& object);

    std::string TypeName() const override { return "CanvasGroup"; }
    void WriteState(nlohmann::json& out) const override;

private:
    float m_alpha = 1.0f;
    bool m_interactable = true;
    bool m_blocksRaycasts = true;
    bool m_ignoreParentGroups = false;
};

}  // namespace sky
