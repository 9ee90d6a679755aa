/*
 * Combines the enabled groups on an object and its ancestors into one answer about interaction,
 * raycasts or opacity. One shared walk climbs the parents, and each query passes a visitor whose
 * return value says whether to go on.
 */
#include "platform/engine/ui/CanvasGroup.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/GameObject.h"

namespace sky {

namespace {

// Visits the enabled groups that govern `object`, nearest first, until `visit` returns false.
template <class F>
void ForEachGoverningGroup(const GameObject& object, F&& visit) {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        bool stop = false;
        for (const CanvasGroup* group : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!group->enabled()) {
                continue;
            }
            if (!visit(*group)) {
                return;
            }
            // The stop takes effect only after this object's other groups are visited, and the
            // ignoring group itself still counts.
            stop = stop || group->ignoreParentGroups();
        }
        if (stop) {
            return;
        }
    }
}

}  // namespace

void CanvasGroup::SetAlpha(float alpha) {
    m_alpha = std::clamp(alpha, 0.0f, 1.0f);
}

bool CanvasGroup::AllowsInteraction(const GameObject& object) {
    bool allowed = true;
    // The first group that is not interactable ends the walk with false; with no enabled group the
    // answer stays true.
    ForEachGoverningGroup(object, [&allowed](const CanvasGroup& group) {
        allowed = group.interactable();
        return allowed;
    });
    return allowed;
}

bool CanvasGroup::AllowsRaycasts(const GameObject& object) {
    bool allowed = true;
    ForEachGoverningGroup(object, [&allowed](const CanvasGroup& group) {
        allowed = group.blocksRaycasts();
        return allowed;
    });
    return allowed;
}

float CanvasGroup::AlphaAt(const GameObject& object) {
    float alpha = 1.0f;
    // Returning true lets the walk reach each governing group: alphas 0.5 and 0.5 give 0.25.
    ForEachGoverningGroup(object, [&alpha](const CanvasGroup& group) {
        alpha *= group.alpha();
        return true;
    });
    return alpha;
}

void CanvasGroup::WriteState(nlohmann::json& out) const {
    out["alpha"] = m_alpha;
    out["interactable"] = m_interactable;
    out["blocksRaycasts"] = m_blocksRaycasts;
}

}  // namespace sky
