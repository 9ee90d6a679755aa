#pragma once

#include "lobby/LAODER.h"

// A loading scene's fixed timer: 3 seconds after its first frame it loads `cena`.
class load : public LAODER {
public:
    static constexpr float kWaitSeconds = 3.0f;

    load() { tempo = kWaitSeconds; }

    // Kept for the scenes that set it; nothing reads it.
    int tipo = 0;

    std::string TypeName() const override { return "load"; }
};
