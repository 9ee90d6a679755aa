/*
 * Declares a behaviour without state whose per-frame update does the work.
 */
#pragma once

#include <string>

#include "platform/engine/Behaviour.h"

// Keeps the cursor locked.
class lockcursor : public sky::Behaviour {
public:
    std::string TypeName() const override { return "lockcursor"; }

    void Update() override;
};
