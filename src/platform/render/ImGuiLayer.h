#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/RichText.h"
#include "platform/engine/render/TextAnchor.h"

struct ImFont;
struct ImGuiContext;
struct ImDrawList;
struct SDL_Window;
union SDL_Event;

namespace sky {

class GlWindow;

// Dear ImGui on the window: its context, the SDL2 and OpenGL3 backends and the interface fonts
// (DejaVu Sans in four faces, drawn at any size). Everything 2D of a frame goes into one draw list in
// call order, between BeginFrame and EndFrame, in pixels from the top-left corner. Each layer has its
// own ImGui context, made current by every call, so several windows can live in one process.
class ImGuiLayer {
public:
    // The size fonts are rasterised at; other sizes are scaled from it.
    static constexpr float kAtlasFontSize = 32.0f;
    static constexpr float kDefaultFontSize = 14.0f;

    explicit ImGuiLayer(GlWindow& window);
    ~ImGuiLayer();
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    void BeginFrame();
    // Draws what the frame added over the scene.
    void EndFrame();

    ImDrawList& drawList() const;
    ImFont* Font(bool bold, bool italic) const;

    // A text block of styled runs laid out in `rect` (top-left pixels): lines break at '\n' and, with
    // `wrap`, between words at the rectangle's width; `anchor` places the block.
    struct TextStyle {
        float size = kDefaultFontSize;
        Color color = Color::White();
        bool bold = false;
        bool italic = false;
        TextAnchor anchor = TextAnchor::UpperLeft;
        bool wrap = false;
        // Multiplies every run's alpha.
        float alpha = 1.0f;
    };
    void DrawRuns(const std::vector<TextRun>& runs, const Vector2& topLeft, const Vector2& size,
                  const TextStyle& style) const;
    void DrawText(std::string_view text, const Vector2& topLeft, const Vector2& size,
                  const TextStyle& style) const;
    Vector2 MeasureRuns(const std::vector<TextRun>& runs, const TextStyle& style, float wrapWidth) const;

private:
    struct Piece {
        std::string_view text;
        ImFont* font;
        float size;
        Color color;
        float width;
    };
    struct Line {
        std::vector<Piece> pieces;
        float width = 0.0f;
        float height = 0.0f;
    };
    std::vector<Line> LayOut(const std::vector<TextRun>& runs, const TextStyle& style, float wrapWidth) const;

    void MakeCurrent() const;

    ImGuiContext* m_context = nullptr;
    std::array<ImFont*, 4> m_fonts{};
};

}  // namespace sky
