/*
 * Raises onClick with this button once BeginUse accepts the press.
 */
#include "platform/engine/ui/Button.h"

namespace sky {

bool Button::Click() {
    if (!BeginUse()) {
        return false;
    }
    m_onClick.Invoke(*this);
    return true;
}

}  // namespace sky
