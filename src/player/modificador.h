#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

// The damage-direction marker of a projectile ("bala"): a moment after launch it tags its bullet
// "bala", the tag the third-person character takes as a bullet hit, and it removes the bullet 2 s
// later. When its trigger meets a collider whose tag is not "vazio" the bullet goes, and a zone of
// the player around ("damage1" … "damage6") writes its number into "dano_direcao" for the HUD.
class modificador final : public sky::Behaviour {
public:
    sky::Ref<sky::GameObject> bala;

    // The zone number of a tag "damage1" … "damage6"; 0 for any other tag.
    static int ZoneOf(std::string_view tag);

    void Start() override;
    void OnTriggerEnter(sky::Collider& other) override;

    std::string TypeName() const override { return "modificador"; }

private:
    sky::Routine Arm();
};
