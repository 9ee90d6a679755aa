#pragma once

#include "platform/engine/Behaviour.h"

namespace content {

// Plays the practice range by itself, for looking at the player in a window or a screenshot: it
// aims and fires the rifle, draws the pistol and fires it, throws a grenade, stabs with the quick
// knife and sprints, on a fixed time line from the scene's start.
class PracticeDemo final : public sky::Behaviour {
public:
    void Update() override;

    std::string TypeName() const override { return "PracticeDemo"; }

private:
    float m_time = 0.0f;
};

}  // namespace content
