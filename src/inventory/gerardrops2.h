#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class RelayView;
}

// A crate dropper: one second after the scene starts, a networked crate ("caixa") appears five units
// above it, then the dropper goes 50 seconds later (the crate stays). The master client alone makes
// the crate, as a room object, so the room holds one crate per dropper that every client sees and that
// outlives any one player. A client alone, out of any room, makes its own.
class gerardrops2 : public sky::RelayBehaviour {
public:
    static constexpr const char* kCrateTemplate = "caixa";

    std::string crateTemplate = kCrateTemplate;
    // The view of the crate this dropper made (on the master client).
    sky::Ref<sky::RelayView> myRelayView;

    void Start() override;

    std::string TypeName() const override { return "gerardrops2"; }
    void WriteState(nlohmann::json& out) const override;

private:
    sky::Routine Drop();
};
