#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {

class CharacterMotor;

// Locks the cursor for mouse look on the local character's screen: Escape unlocks it, a click in the
// window locks it again. A character that is not the local player's leaves the cursor alone.
class MouseLock : public Behaviour {
public:
    std::string TypeName() const override { return "MouseLock"; }

    Ref<CharacterMotor> Character;
    bool LockAtStart = true;

    void Start() override;
    void Update() override;

private:
    bool IsLocal() const;
    static void Lock(bool locked);
};

}  // namespace sky
