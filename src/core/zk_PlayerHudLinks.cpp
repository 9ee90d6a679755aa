/*
 * Looks the links up in the current App's slot for this type.
 */
#include "core/zk_PlayerHudLinks.h"

#include "platform/engine/App.h"

zk_PlayerHudLinks& zk_PlayerHudLinks::Current() {
    return sky::App::Current().Slot<zk_PlayerHudLinks>();
}
