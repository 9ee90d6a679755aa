/*
 * Reaches the render settings through a slot of the current App.
 */
#include "platform/engine/render/RenderSettings.h"

#include "platform/engine/App.h"

namespace sky {

RenderSettings& RenderSettings::Current() {
    return App::Current().Slot<RenderSettings>();
}

}  // namespace sky
