#pragma once

#include <string>
#include <vector>

#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class GameObject;
class RelayView;
}  // namespace sky

// Creates one bot at the jump point 10 seconds after its scene starts, on the master client (the
// other clients see that one). It leaves the bot counters alone.
class geraBot : public sky::RelayBehaviour {
public:
    std::string TypeName() const override { return "geraBot"; }

    int drops = 0;
    std::vector<std::string> bots;
    sky::Ref<sky::GameObject> spawn1;
    sky::Ref<sky::RelayView> myRelayView;
    float x = 0.0f;
    float z = 0.0f;

    void Start() override;

private:
    sky::Routine Create();
};
