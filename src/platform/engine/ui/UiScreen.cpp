/*
 * Each App holds its own UiScreen, fetched here from its slot.
 */
#include "platform/engine/ui/UiScreen.h"

#include "platform/engine/App.h"

namespace sky {

UiScreen& UiScreen::Of(App& app) { return app.Slot<UiScreen>(); }

UiScreen& UiScreen::Current() { return Of(App::Current()); }

}  // namespace sky
