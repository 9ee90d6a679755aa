#pragma once

#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/UiEvent.h"

namespace sky {

// A push button.
class Button : public Selectable {
public:
    Button() = default;

    UiEvent& onClick() { return m_onClick; }
    const UiEvent& onClick() const { return m_onClick; }

    // A press and release by the player: selects the button and raises onClick, only when the player
    // can use it. Returns whether it clicked.
    bool Click() override;

    std::string TypeName() const override { return "Button"; }

private:
    UiEvent m_onClick;
};

}  // namespace sky
