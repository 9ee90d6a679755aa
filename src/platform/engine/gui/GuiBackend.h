#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/MathTypes.h"
#include "platform/engine/gui/GUIStyle.h"
#include "platform/engine/gui/GuiDrawCall.h"
#include "platform/engine/gui/GuiEvent.h"

namespace sky {

// What the immediate-mode interface needs from whoever shows it: the frame's input events, and
// somewhere to draw the repaint pass. The windowed front end draws for real; headless runs record.
class GuiBackend {
public:
    virtual ~GuiBackend() = default;

    // The interface's input events since the last frame, oldest first. Called once per frame.
    virtual std::vector<GuiEvent> TakeEvents() = 0;
    // The pointer in pixels from the top-left corner, for hover states; off screen when there is none.
    virtual Vector2 pointerPosition() const { return {-1.0f, -1.0f}; }

    // The size a control needs to show `text` in `style`, padding included, for automatic layout.
    // The default estimates from the font size; a front end with real fonts measures.
    virtual Vector2 CalcSize(std::string_view text, const GUIStyle& style) const;

    virtual void BeginRepaint() = 0;
    virtual void Draw(const GuiDrawCall& call) = 0;
    virtual void EndRepaint() = 0;
};

}  // namespace sky
