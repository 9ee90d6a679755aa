#pragma once

// What the look reads of the player's weapons: whether the weapon in hand aims down its sights, so
// the aim sensitivity applies. The gun manager answers it.
class zk_AimView {
public:
    virtual ~zk_AimView() = default;
    virtual bool CurrentGunAiming() const = 0;
};
