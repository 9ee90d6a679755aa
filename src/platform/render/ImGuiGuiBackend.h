#pragma once

#include <vector>

#include "platform/engine/gui/GuiBackend.h"
#include "platform/render/TextureCache.h"

namespace sky {

class ImGuiLayer;

// The immediate-mode interface drawn for real: boxes, labels, textures, text fields and buttons of
// the repaint pass go into the frame's Dear ImGui draw list with the skin's colours and fonts. The
// pass runs inside the App's frame, before the frame is drawn, so its calls wait until DrawPending
// puts them over the canvases. Input events come from the window (Push), y counted from the top.
class ImGuiGuiBackend final : public GuiBackend {
public:
    // Rounds text fields and buttons are drawn with, and the padding text keeps from their edges.
    static constexpr float kPadding = 4.0f;

    ImGuiGuiBackend(ImGuiLayer& layer, TextureCache& textures) : m_layer(layer), m_textures(textures) {}

    void Push(const GuiEvent& event) { m_events.push_back(event); }
    void SetPointer(const Vector2& position) { m_pointer = position; }

    std::vector<GuiEvent> TakeEvents() override;
    Vector2 pointerPosition() const override { return m_pointer; }
    Vector2 CalcSize(std::string_view text, const GUIStyle& style) const override;

    void BeginRepaint() override { m_pending.clear(); }
    void Draw(const GuiDrawCall& call) override { m_pending.push_back(call); }
    void EndRepaint() override {}

    // Draws the last repaint pass's calls into the current ImGui frame, in call order.
    void DrawPending();

private:
    void DrawCall(const GuiDrawCall& call);
    void DrawTexture(const GuiDrawCall& call, const TextureCache::Entry& texture, unsigned int tint);

    ImGuiLayer& m_layer;
    TextureCache& m_textures;
    std::vector<GuiDrawCall> m_pending;
    std::vector<GuiEvent> m_events;
    Vector2 m_pointer{-1.0f, -1.0f};
};

}  // namespace sky
