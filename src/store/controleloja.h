#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "store/OutfitParts.h"
#include "store/OutfitValues.h"

// Dresses a store mannequin from the stored outfit every frame, and lets the store's skin and
// ethnicity windows choose the body-and-head variant.
class controleloja : public sky::Behaviour {
public:
    controleloja();

    void Awake() override;
    void Update() override;

    void boneco_F(int valor1);
    void boneco_M(int valor2);

    // The stored outfit of the local player.
    static OutfitValues ReadStoredOutfit();
    const OutfitValues& shown() const { return m_shown; }
    const OutfitParts& parts() const { return m_parts; }

    std::string TypeName() const override { return "controleloja"; }

private:
    OutfitParts m_parts;
    OutfitValues m_shown;
};
