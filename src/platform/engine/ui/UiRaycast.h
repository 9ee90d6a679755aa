#pragma once

#include "platform/engine/MathTypes.h"

namespace sky {

class GameObject;
class Selectable;

struct UiRaycastHit {
    // The top-most object under the point that catches the pointer, or null.
    GameObject* object = nullptr;
    // The widget that takes the press: the nearest live widget on that object or above it, when the
    // player can use it; null when the object blocks the pointer without one.
    Selectable* widget = nullptr;
};

// What the pointer at `screenPoint` (pixels, y up from the bottom) touches on the current App's
// screen-space canvases. Canvases are searched from the highest sorting order down, then from the
// last in the hierarchy; within a canvas later siblings and children lie over earlier ones. Objects
// catch the pointer with a raycast-target graphic or a live widget whose rectangle holds the point;
// inactive objects and those under a canvas group that does not block raycasts are passed through.
UiRaycastHit UiRaycastTarget(const Vector2& screenPoint);

// The usable widget under the point, or null.
Selectable* UiRaycast(const Vector2& screenPoint);

// A tap at the point: the usable widget under it takes it (Selectable::Click). Returns that widget, or
// null when the tap reached none.
Selectable* UiClickAt(const Vector2& screenPoint);

}  // namespace sky
