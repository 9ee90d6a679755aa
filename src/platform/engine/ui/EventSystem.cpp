/*
 * Looks up the event system of whichever App is current on each call.
 */
#include "platform/engine/ui/EventSystem.h"

#include "platform/engine/App.h"

namespace sky {

EventSystem::EventSystem(App& /*app*/) {}

EventSystem* EventSystem::current() {
    return &App::Current().Service<EventSystem>();
}

}  // namespace sky
