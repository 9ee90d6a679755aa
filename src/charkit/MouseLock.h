#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Ref.h"

namespace sky {

class CharacterMotor;

// Locks the cursor for mouse look on the local character's screen: Escape unlocks it, a click in the
// window locks it again, and after every frame the cursor is held in the state chosen (locked and
// hidden, or free and visible), whatever else changed it. A character that is not the local player's
// leaves the cursor alone.
class MouseLock : public Behaviour {
public:
    std::string TypeName() const override { return "MouseLock"; }

    Ref<CharacterMotor> Character;
    bool LockAtStart = true;
    // The state chosen: locked since the last click, free since the last Escape.
    bool _isLocked = true;

    void Start() override;
    void LateUpdate() override;

private:
    bool IsLocal() const;
    static void Lock(bool locked);
};

}  // namespace sky
