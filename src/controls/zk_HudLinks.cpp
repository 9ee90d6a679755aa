/*
 * Keeps one set of links per App, in its slot.
 */
#include "controls/zk_HudLinks.h"

#include "platform/engine/App.h"

zk_HudLinks& zk_HudLinks::Current() {
    return sky::App::Current().Slot<zk_HudLinks>();
}
