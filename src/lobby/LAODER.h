#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// A loading scene's timer: `tempo` seconds after its first frame it loads `cena`.
class LAODER : public sky::Behaviour {
public:
    std::string cena;
    float tempo = 0.0f;

    void Start() override;
    std::string TypeName() const override { return "LAODER"; }

private:
    sky::Routine Wait();
};
