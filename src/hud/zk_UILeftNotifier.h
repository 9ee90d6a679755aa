#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class Text;
}

// A short notice on the left ("+25 Health"), gone after its time.
class zk_UILeftNotifier : public sky::Behaviour {
public:
    static constexpr float kShowSeconds = 7.0f;

    std::string TypeName() const override { return "zk_UILeftNotifier"; }

    sky::Ref<sky::Text> m_Text;

    void SetInfo(const std::string& text, float seconds = kShowSeconds);
};
