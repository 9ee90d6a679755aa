#pragma once

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/ui/UiTypes.h"

namespace sky {

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a tree of interface objects. A root canvas in screen space covers the whole screen; its
// CanvasScaler, when it has an enabled one, says how many pixels one canvas unit takes. Canvases are
// drawn and hit in sorting order, then in hierarchy order; a canvas below another canvas is part of
// that canvas.
class Canvas : public Behaviour {
public:
    Canvas() = default;

    RenderMode renderMode() const { return m_renderMode; }
    void SetRenderMode(RenderMode mode) { m_renderMode = mode; }
    int sortingOrder() const { return m_sortingOrder; }
    void SetSortingOrder(int order) { m_sortingOrder = order; }

    // No enabled canvas above this one.
    bool isRootCanvas() const;
    const Canvas& rootCanvas() const;
    // Pixels per canvas unit: the scaler's factor on a root canvas in screen space, else 1.
    float scaleFactor() const;
    // A root screen-space canvas's rectangle in canvas units: the screen divided by the scale.
    UiRect rootRect() const;
    // A point in screen pixels (y up from the bottom) in this canvas's units.
    Vector2 ScreenToCanvasPoint(const Vector2& screenPoint) const;

    // Lays out every enabled layout group of the current App now. The interface does it once a frame
    // after the late update; the front end and hit tests call it to see this frame's changes.
    static void ForceUpdateCanvases();

    // An App with an interface can be driven by the automation script's interface steps.
    void Awake() override;

    std::string TypeName() const override { return "Canvas"; }

private:
    // The App's screen in pixels.
    Vector2 ScreenSize() const;

    RenderMode m_renderMode = RenderMode::ScreenSpaceOverlay;
    int m_sortingOrder = 0;
};

}  // namespace sky
