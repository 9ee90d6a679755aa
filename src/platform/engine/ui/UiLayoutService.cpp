/*
 * Keeps a list of layout groups without duplicates and runs the live ones at the end of each
 * frame. The constructor's hook calls LayOut, which sorts a temporary list by hierarchy depth, so
 * m_groups itself stays in the order of the Add calls.
 */
#include "platform/engine/ui/UiLayoutService.h"

#include <algorithm>
#include <utility>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/LayoutGroup.h"

namespace sky {

namespace {

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* t = transform.parent(); t != nullptr; t = t->parent()) {
        ++depth;
    }
    return depth;
}

}  // namespace

UiLayoutService::UiLayoutService(App& app) {
    app.AddFrameEndHook([this] { LayOut(); });
}

void UiLayoutService::Add(LayoutGroup& group) {
    if (std::find(m_groups.begin(), m_groups.end(), &group) == m_groups.end()) {
        m_groups.emplace_back(group);
    }
}

void UiLayoutService::Remove(const LayoutGroup& group) {
    std::erase_if(m_groups,
                  [&group](const Ref<LayoutGroup>& g) { return g.get() == nullptr || g.get() == &group; });
}

void UiLayoutService::LayOut() {
    // Dead references go first, because the loop below dereferences each entry without a check.
    std::erase_if(m_groups, [](const Ref<LayoutGroup>& g) { return g.get() == nullptr; });
    std::vector<std::pair<int, LayoutGroup*>> order;
    order.reserve(m_groups.size());
    for (const Ref<LayoutGroup>& group : m_groups) {
        order.emplace_back(Depth(group->transform()), group.get());
    }
    // Stable, so groups of equal depth keep their order in m_groups: depths 2, 0, 2 run as 0, then
    // both 2s as added.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [depth, group] : order) {
        if (group->isActiveAndEnabled()) {
            group->SetLayout();
        }
    }
}

}  // namespace sky
