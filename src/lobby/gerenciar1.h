#pragma once

#include "platform/engine/Behaviour.h"

// The button that loads "load".
class gerenciar1 : public sky::Behaviour {
public:
    gerenciar1();
    void carregar();
    std::string TypeName() const override { return "gerenciar1"; }
};
