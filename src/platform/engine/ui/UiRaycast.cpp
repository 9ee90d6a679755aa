/*
 * Turns a screen point into the interface object and widget under it, and can press that widget.
 * UiClickAt goes through UiRaycast to UiRaycastTarget, which gathers the root canvases, orders
 * them and searches each tree from the front until one object catches the point. The catching
 * object and the widget are found separately: the first by a walk down the tree, the second by a
 * walk up from the hit.
 */
#include "platform/engine/ui/UiRaycast.h"

#include <algorithm>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"

namespace sky {

namespace {

// An inactive object ends the walk for its whole branch. So does a live root canvas, even a
// world-space one that is itself left out of the list.
void CollectRootCanvases(GameObject& object, std::vector<Canvas*>& out) {
    if (!object.activeSelf()) {
        return;
    }
    for (Canvas* canvas : object.GetComponents<Canvas>()) {
        if (canvas->isActiveAndEnabled() && canvas->isRootCanvas()) {
            if (canvas->renderMode() != RenderMode::WorldSpace) {
                out.push_back(canvas);
            }
            return;
        }
    }
    for (Transform* child : object.transform().children()) {
        CollectRootCanvases(child->gameObject(), out);
    }
}

bool CatchesPointer(const GameObject& object, const Vector2& point) {
    const RectTransform* rect = object.GetComponent<RectTransform>();
    if (rect == nullptr) {
        return false;
    }
    bool target = false;
    for (const Component* c : object.GetComponents<Component>()) {
        if (const auto* graphic = dynamic_cast<const Graphic*>(c)) {
            target = target || (graphic->isActiveAndEnabled() && graphic->raycastTarget());
        } else if (const auto* widget = dynamic_cast<const Selectable*>(c)) {
            target = target || widget->isActiveAndEnabled();
        }
    }
    return target && rect->canvasRect().Contains(point) && CanvasGroup::AllowsRaycasts(object);
}

// The object drawn last under the point: children over their parent, later siblings over earlier ones.
GameObject* TopmostIn(GameObject& object, const Vector2& point) {
    if (!object.activeSelf()) {
        return nullptr;
    }
    const std::vector<Transform*>& children = object.transform().children();
    // Runs backwards because the last sibling is drawn on top. The object itself is tested only
    // after its children miss, and a child may be hit outside its parent's rectangle.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        if (GameObject* hit = TopmostIn((*it)->gameObject(), point)) {
            return hit;
        }
    }
    return CatchesPointer(object, point) ? &object : nullptr;
}

Selectable* HandlingWidget(GameObject& object) {
    for (Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (Selectable* widget : t->gameObject().GetComponents<Selectable>()) {
            if (widget->isActiveAndEnabled()) {
                // The nearest live widget decides alone: a button that is not interactable inside
                // a usable one gives null, and the press does not pass to the outer one.
                return widget->IsInteractable() ? widget : nullptr;
            }
        }
    }
    return nullptr;
}

}  // namespace

UiRaycastHit UiRaycastTarget(const Vector2& screenPoint) {
    App& app = App::Current();
    // Comes before the search, which reads canvas rectangles and converts the point into canvas
    // units.
    Canvas::ForceUpdateCanvases();
    std::vector<Canvas*> canvases;
    for (GameObject* root : app.world().roots()) {
        CollectRootCanvases(*root, canvases);
    }
    // Sorted upwards and then read in reverse, so ties go to the canvas collected last: orders 0,
    // 5, 5 are searched as second 5, first 5, 0.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        const Vector2 point = (*it)->ScreenToCanvasPoint(screenPoint);
        if (GameObject* hit = TopmostIn((*it)->gameObject(), point)) {
            return UiRaycastHit{hit, HandlingWidget(*hit)};
        }
    }
    return {};
}

Selectable* UiRaycast(const Vector2& screenPoint) {
    return UiRaycastTarget(screenPoint).widget;
}

Selectable* UiClickAt(const Vector2& screenPoint) {
    Selectable* widget = UiRaycast(screenPoint);
    if (widget == nullptr || !widget->Click()) {
        return nullptr;
    }
    return widget;
}

}  // namespace sky
