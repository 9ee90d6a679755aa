/*
 * Turns pointer actions into OnMouseDown, OnMouseDrag and OnMouseUp calls on one object. Press
 * remembers the object in a slot of the current App, Drag reads it and Release clears it. Deliver
 * makes the calls for all three.
 */
#include "platform/engine/ui/PointerInput.h"

#include <memory>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace sky {

namespace {

struct PointerState {
    Ref<GameObject> pressed;
};

PointerState& State() {
    return App::Current().Slot<PointerState>();
}

enum class PointerHook { Down, Drag, Up };

void Deliver(GameObject& object, PointerHook hook) {
    if (!object.activeInHierarchy()) {
        return;
    }
    // A hook may add or remove components: walk the list as it stood.
    const std::vector<std::shared_ptr<Component>> components = object.components();
    // The copied pointers keep each component alive during the walk. Its state is checked just
    // before its turn, so one destroyed or disabled by an earlier hook is skipped.
    for (const auto& component : components) {
        auto* behaviour = dynamic_cast<Behaviour*>(component.get());
        if (behaviour == nullptr || behaviour->destroyed() || !behaviour->isActiveAndEnabled()) {
            continue;
        }
        const char* name = hook == PointerHook::Down   ? "OnMouseDown"
                           : hook == PointerHook::Drag ? "OnMouseDrag"
                                                       : "OnMouseUp";
        // Caught per behaviour, so one that throws is reported and the others still get the hook.
        try {
            switch (hook) {
                case PointerHook::Down:
                    behaviour->OnMouseDown();
                    break;
                case PointerHook::Drag:
                    behaviour->OnMouseDrag();
                    break;
                case PointerHook::Up:
                    behaviour->OnMouseUp();
                    break;
            }
        } catch (...) {
            object.world().ReportException(*behaviour, name, std::current_exception());
        }
    }
}

}  // namespace

void PointerInput::Press(GameObject& object) {
    Release();
    // Stored before delivery, so OnMouseDown already sees this object through pressedObject().
    State().pressed = object;
    Deliver(object, PointerHook::Down);
}

void PointerInput::Drag() {
    if (GameObject* pressed = State().pressed.get()) {
        Deliver(*pressed, PointerHook::Drag);
    }
}

void PointerInput::Release() {
    PointerState& state = State();
    GameObject* pressed = state.pressed.get();
    // Cleared before delivery, so a Release or Press from inside OnMouseUp does not send a second
    // OnMouseUp for this press.
    state.pressed = nullptr;
    if (pressed != nullptr) {
        Deliver(*pressed, PointerHook::Up);
    }
}

GameObject* PointerInput::pressedObject() {
    return State().pressed.get();
}

}  // namespace sky
