/*
 * Keeps the view found first and looks again while none is held.
 */
#include "match/zk_FlagBase.h"

#include "platform/relay/RelayView.h"

sky::RelayView* zk_FlagBase::View() {
    if (!m_RelayView) {
        m_RelayView = relayView();
    }
    return m_RelayView.get();
}
