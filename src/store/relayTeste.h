#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// The character test panel's two buttons: they store the test value that controleIma shows and
// streams.
class relayTeste : public sky::Behaviour {
public:
    relayTeste();

    void muda1();
    void muda2();

    std::string TypeName() const override { return "relayTeste"; }
};
