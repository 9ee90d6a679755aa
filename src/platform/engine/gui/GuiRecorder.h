#pragma once

#include <deque>
#include <string_view>
#include <vector>

#include "platform/engine/gui/GuiBackend.h"

namespace sky {

// The headless interface backend: keeps every draw call of the last repaint pass and plays scripted
// input (keys, typing, clicks) into the next frame, so tests see what was drawn and drive it.
class GuiRecorder final : public GuiBackend {
public:
    std::vector<GuiEvent> TakeEvents() override;
    Vector2 pointerPosition() const override { return m_pointer; }
    void BeginRepaint() override;
    void Draw(const GuiDrawCall& call) override;
    void EndRepaint() override;

    // --- what was drawn ---
    // The calls of the last complete repaint pass.
    const std::vector<GuiDrawCall>& calls() const { return m_calls; }
    // The first call of that pass of the kind whose text is `text`; null when none.
    const GuiDrawCall* Find(GuiDrawKind kind, std::string_view text) const;
    int Count(GuiDrawKind kind) const;
    int repaintCount() const { return m_repaints; }

    // --- scripted input for the next frame ---
    void KeyDown(KeyCode key, char32_t character = 0);
    void KeyUp(KeyCode key);
    // A key pressed and released; the press types `character`, if any.
    void PressKey(KeyCode key, char32_t character = 0);
    // Each character of the UTF-8 text pressed in turn (invalid bytes are skipped): a key down that
    // types it, with its key for letters, digits and space, followed by that key's release.
    void Type(std::string_view text);
    void MouseDown(const Vector2& position, int button = 0);
    void MouseUp(const Vector2& position, int button = 0);
    void ClickAt(const Vector2& position);
    // Clicks the middle of the button drawn with `text` in the last repaint; false when none was.
    bool ClickButton(std::string_view text);
    void SetPointer(const Vector2& position) { m_pointer = position; }
    int pendingEvents() const { return static_cast<int>(m_queue.size()); }

private:
    std::deque<GuiEvent> m_queue;
    std::vector<GuiDrawCall> m_calls;
    std::vector<GuiDrawCall> m_building;
    Vector2 m_pointer{-1.0f, -1.0f};
    int m_repaints = 0;
};

}  // namespace sky
