#pragma once

#include <string>

#include "platform/engine/Ref.h"
#include "platform/relay/RelayBehaviour.h"

namespace sky {
class Image;
}

// The backpack's capacity: 350 plus the bonus of the backpack worn, written every frame under
// "limitemochila" for the pickups to test against, and the fill ratio for the backpack bar. Only the
// local player's own character writes the store: a copy of another player's character (or a bot) with
// a bigger backpack would otherwise give the local player its capacity.
class gerenciainventario : public sky::RelayBehaviour {
public:
    static constexpr int kBaseCapacity = 350;

    // The worn backpack's bonus; before any backpack it keeps the value it was given.
    int maxmochila = 0;
    int maxmochilageral = kBaseCapacity;
    float totalmochila = 0.0f;
    sky::Ref<sky::Image> mochilaslider;

    // The bonus of backpack level 1 to 6 (300, 350, 450, 550, 600, 700); 0 for any other level.
    static int BackpackBonus(int level);

    void Update() override;

    std::string TypeName() const override { return "gerenciainventario"; }
    void WriteState(nlohmann::json& out) const override;

private:
    bool IsLocalPlayerCharacter() const;
};
