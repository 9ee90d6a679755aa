#pragma once

#include <string>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class GameObject;
}  // namespace sky

// Scatters nine objects at start: each of the first nine entries of `bot` goes to a random whole
// position x in [-30, 14], z in [26, 99], at local height 2.
class localcerto : public sky::Behaviour {
public:
    std::string TypeName() const override { return "localcerto"; }

    static constexpr int kPlaced = 9;

    std::vector<sky::Ref<sky::GameObject>> bot;
    // The last random position drawn.
    float x = 0.0f;
    float z = 0.0f;

    void Start() override;
};
