#pragma once

namespace sky {

class GameObject;

// The pointer pressing, dragging and releasing on a scene object of the current App: the front end (or
// the physics pick under the cursor) names the object, and its live behaviours get OnMouseDown, then
// OnMouseDrag for each drag, then OnMouseUp on release, all on the object first pressed.
class PointerInput {
public:
    // Releases any object still pressed, then presses `object`.
    static void Press(GameObject& object);
    // Does nothing when nothing is pressed.
    static void Drag();
    static void Release();
    // The object pressed and not yet released, or null.
    static GameObject* pressedObject();
};

}  // namespace sky
