#pragma once

#include "core/zk_PulseBehaviour.h"
#include "platform/engine/Ref.h"

namespace sky {
class RelayView;
}
class zk_CTFPlayerLogic;

// A flag of capture the flag: a scene object with a networked view that players take by touch.
class zk_FlagBase : public zk_PulseBehaviour {
public:
    // The object's networked view, looked up on first use and kept.
    sky::Ref<sky::RelayView> m_RelayView;

    virtual bool CanBePickedUpBy(const zk_CTFPlayerLogic& logic) const = 0;
    virtual void OnPickup(zk_CTFPlayerLogic& logic) = 0;

protected:
    sky::RelayView* View();
};
