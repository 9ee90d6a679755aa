#pragma once

#include <vector>

#include "platform/engine/Ref.h"

namespace sky {

class App;
class LayoutGroup;

// The App's enabled layout groups, laid out once a frame after the late update, parents before
// children so that a group placing its children sees its own final size.
class UiLayoutService {
public:
    explicit UiLayoutService(App& app);
    UiLayoutService(const UiLayoutService&) = delete;
    UiLayoutService& operator=(const UiLayoutService&) = delete;

    void Add(LayoutGroup& group);
    void Remove(const LayoutGroup& group);
    void LayOut();

private:
    std::vector<Ref<LayoutGroup>> m_groups;
};

}  // namespace sky
