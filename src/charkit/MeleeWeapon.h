#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Event.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

// A melee weapon (or the fists): a swing every `Cooldown` seconds that strikes the nearest character
// within `Reach` in front of its holder, inside a cone of `Arc` degrees.
class MeleeWeapon : public Behaviour {
public:
    std::string TypeName() const override { return "MeleeWeapon"; }

    int GunType = 6;
    int BodyValue = 0;
    float Damage = 25.0f;
    float Reach = 1.8f;
    float Arc = 100.0f;
    float Cooldown = 0.6f;
    float ReactionDelay = 0.5f;
    Ref<GameObject> Owner;

    // Swings if ready; true when it struck someone.
    bool Attack();
    bool ready() const;

    Event<> Swung;

private:
    float m_next = 0.0f;
};

}  // namespace sky
