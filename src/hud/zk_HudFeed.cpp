/*
 * Keeps one feed per App, in a slot of it.
 */
#include "hud/zk_HudFeed.h"

#include "platform/engine/App.h"

zk_HudFeed& zk_HudFeed::Current() {
    return sky::App::Current().Slot<zk_HudFeed>();
}
