/*
 * Works out which canvas governs a nested one and how screen pixels turn into canvas units. The
 * scale comes from the root canvas alone, and both the root rectangle and the point conversion
 * divide by it. The screen size is read from the App's ScreenState on each call, so nothing here
 * is cached.
 */
#include "platform/engine/ui/Canvas.h"

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/render/Screen.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/UiLayoutService.h"
#include "platform/engine/ui/UiScriptSteps.h"

namespace sky {

namespace {

// The walk starts at the parent, so a canvas never finds itself; disabled canvases are passed
// over.
const Canvas* EnabledCanvasAbove(const Canvas& canvas) {
    for (const Transform* t = canvas.transform().parent(); t != nullptr; t = t->parent()) {
        for (const Canvas* c : t->gameObject().GetComponents<Canvas>()) {
            if (c->enabled()) {
                return c;
            }
        }
    }
    return nullptr;
}

}  // namespace

Vector2 Canvas::ScreenSize() const {
    const ScreenState& screen = app().Service<ScreenState>();
    return Vector2(static_cast<float>(screen.width()), static_cast<float>(screen.height()));
}

bool Canvas::isRootCanvas() const {
    return EnabledCanvasAbove(*this) == nullptr;
}

const Canvas& Canvas::rootCanvas() const {
    const Canvas* root = this;
    while (const Canvas* above = EnabledCanvasAbove(*root)) {
        root = above;
    }
    return *root;
}

// A nested canvas takes its root's factor; a root is its own root, so the call recurses once at
// most.
float Canvas::scaleFactor() const {
    const Canvas& root = rootCanvas();
    if (&root != this) {
        return root.scaleFactor();
    }
    if (m_renderMode == RenderMode::WorldSpace) {
        return 1.0f;
    }
    const CanvasScaler* scaler = gameObject().GetComponent<CanvasScaler>();
    if (scaler == nullptr || !scaler->enabled()) {
        return 1.0f;
    }
    return scaler->ScaleFor(ScreenSize());
}

// At scale 2, a 1920 x 1080 screen gives 960 x 540 units.
UiRect Canvas::rootRect() const {
    const Vector2 screen = ScreenSize();
    const float scale = scaleFactor();
    return UiRect{0, 0, screen.x / scale, screen.y / scale};
}

Vector2 Canvas::ScreenToCanvasPoint(const Vector2& screenPoint) const {
    return screenPoint / scaleFactor();
}

void Canvas::Awake() {
    RegisterUiScriptSteps();
}

void Canvas::ForceUpdateCanvases() {
    App::Current().Service<UiLayoutService>().LayOut();
}

}  // namespace sky
