#pragma once

#include <array>
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

// The local player's damage-direction overlays: "dano_direcao" names the zone the last hit came
// from (1 … 6, 0 none); the overlay of that zone shows, with the blood overlay for zones 3 to 6, and
// both clear 2 s after the first frame that saw the value.
class GerenciaDanos final : public sky::Behaviour {
public:
    std::array<sky::Ref<sky::GameObject>, 6> dano;
    sky::Ref<sky::GameObject> sangue;

    void Start() override;
    void Update() override;

    std::string TypeName() const override { return "GerenciaDanos"; }

private:
    bool IsLocal() const;
    sky::Routine Clear();

    int m_clearing = 0;
};
