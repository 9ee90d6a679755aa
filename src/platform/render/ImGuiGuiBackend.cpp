/*
 * Records GUI draw calls and input events, then turns the calls into Dear ImGui draw-list shapes.
 * A repaint pass only stores its calls; DrawPending later replays them through DrawCall, which
 * paints a background by kind and then hands the text to ImGuiLayer. Textures take their own
 * branch, which looks the image up in TextureCache and ends in DrawTexture. Replaying does not
 * empty the list, so the same calls are drawn every frame until BeginRepaint clears them.
 * DrawPending has to run between the layer's BeginFrame and EndFrame.
 */
#include "platform/render/ImGuiGuiBackend.h"

#include <algorithm>
#include <cstdint>

#include <imgui.h>

#include "platform/engine/RichText.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/TextureCache.h"

namespace sky {

namespace {

// Dear ImGui's conversion saturates each channel to 0..255, so a tint above 1 ends at full
// brightness instead of wrapping around.
ImU32 ToImColor(const Color& c) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(c.a, 0.0f, 1.0f)));
}

// Multiplies channel by channel, so white leaves a colour alone and alphas combine: a box of alpha
// 0.6 under a tint of alpha 0.5 ends at 0.3.
Color Tint(const Color& a, const Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// A size of zero or less means the style names none, and the layer's default applies.
float FontSize(const GUIStyle& style) {
    return style.fontSize > 0 ? static_cast<float>(style.fontSize) : ImGuiLayer::kDefaultFontSize;
}

// The state colours of a control as the call describes it.
const GUIStyleState& StateOf(const GuiDrawCall& call) {
    // Focus is tested first, so it wins over hover.
    if (call.focused) {
        return call.style.focused;
    }
    if (call.hover && call.enabled) {
        return call.style.hover;
    }
    return call.style.normal;
}

}  // namespace

// Swapping with an empty vector hands each event out once, in the order it was pushed, and leaves
// the queue ready for the next ones.
std::vector<GuiEvent> ImGuiGuiBackend::TakeEvents() {
    std::vector<GuiEvent> events;
    events.swap(m_events);
    return events;
}

// Measures without wrapping, since the wrap width passed is 0, and adds the padding on both sides:
// text of 50 by 14 pixels needs 58 by 22.
Vector2 ImGuiGuiBackend::CalcSize(const std::string_view text, const GUIStyle& style) const {
    ImGuiLayer::TextStyle textStyle;
    textStyle.size = FontSize(style);
    textStyle.bold = style.fontStyle == FontStyle::Bold || style.fontStyle == FontStyle::BoldAndItalic;
    textStyle.italic = style.fontStyle == FontStyle::Italic || style.fontStyle == FontStyle::BoldAndItalic;
    const std::vector<TextRun> runs =
        style.richText ? RichText::Parse(text) : std::vector<TextRun>{TextRun{std::string(text)}};
    return m_layer.MeasureRuns(runs, textStyle, 0.0f) + Vector2{2.0f * kPadding};
}

// Fitting shrinks the drawn rectangle and cropping shrinks the texture coordinates; any other
// scale mode leaves both whole, which stretches the image over the rectangle.
void ImGuiGuiBackend::DrawTexture(const GuiDrawCall& call, const TextureCache::Entry& texture,
                                  const ImU32 tint) {
    ImDrawList& list = m_layer.drawList();
    ImVec2 min(call.rect.x, call.rect.y);
    ImVec2 max(call.rect.xMax(), call.rect.yMax());
    ImVec2 uv0(0.0f, 0.0f);
    ImVec2 uv1(1.0f, 1.0f);
    const float imageAspect =
        static_cast<float>(texture.width) / static_cast<float>(std::max(texture.height, 1));
    const float rectAspect = call.rect.width / std::max(call.rect.height, 1e-6f);
    // A 200 by 100 image (aspect 2) in a 100 by 100 rectangle is drawn 100 by 50, leaving 25
    // pixels free above and below.
    if (call.scaleMode == ScaleMode::ScaleToFit) {
        // The whole image, letterboxed in the rectangle.
        const Vector2 size = imageAspect > rectAspect
                                 ? Vector2{call.rect.width, call.rect.width / imageAspect}
                                 : Vector2{call.rect.height * imageAspect, call.rect.height};
        const Vector2 center = call.rect.center();
        min = ImVec2(center.x - size.x * 0.5f, center.y - size.y * 0.5f);
        max = ImVec2(center.x + size.x * 0.5f, center.y + size.y * 0.5f);
    } else if (call.scaleMode == ScaleMode::ScaleAndCrop) {
        // The rectangle filled, the image's overflow cut evenly from both sides.
        if (imageAspect > rectAspect) {
            // An image of aspect 2 in a square shows half its width, so u runs from 0.25 to 0.75.
            const float shown = rectAspect / imageAspect;
            uv0.x = (1.0f - shown) * 0.5f;
            uv1.x = 1.0f - uv0.x;
        } else {
            const float shown = imageAspect / rectAspect;
            uv0.y = (1.0f - shown) * 0.5f;
            uv1.y = 1.0f - uv0.y;
        }
    }
    // The OpenGL name is widened to pointer size before it becomes Dear ImGui's texture handle.
    list.AddImage(reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(texture.id)), min, max, uv0, uv1,
                  tint);
}

void ImGuiGuiBackend::DrawPending() {
    for (const GuiDrawCall& call : m_pending) {
        DrawCall(call);
    }
}

// The switch paints what lies behind the text; the text code after it is shared by all kinds
// except Texture, which returns early.
void ImGuiGuiBackend::DrawCall(const GuiDrawCall& call) {
    ImDrawList& list = m_layer.drawList();
    const ImVec2 min(call.rect.x, call.rect.y);
    const ImVec2 max(call.rect.xMax(), call.rect.yMax());
    // Everything drawn below is multiplied by this tint, so a disabled control fades as a whole: a
    // button face of alpha 0.9 drops to 0.45.
    const float dim = call.enabled ? 1.0f : 0.5f;
    const Color tint{call.color.r, call.color.g, call.color.b, call.color.a * dim};
    // Only the text colour is taken from the state; the backgrounds use the fixed colours below.
    const GUIStyleState& state = StateOf(call);

    switch (call.kind) {
        case GuiDrawKind::Box:
            list.AddRectFilled(min, max, ToImColor(Tint({0.1f, 0.1f, 0.1f, 0.6f}, tint)), kPadding);
            break;
        case GuiDrawKind::Button: {
            // The mouse button is read when the call is drawn, not when it was recorded.
            const bool pressed = call.hover && ImGui::IsMouseDown(ImGuiMouseButton_Left);
            const Color face =
                pressed ? Color{0.45f, 0.45f, 0.45f, 0.9f}
                        : (call.hover ? Color{0.33f, 0.33f, 0.33f, 0.9f} : Color{0.22f, 0.22f, 0.22f, 0.9f});
            list.AddRectFilled(min, max, ToImColor(Tint(face, tint)), kPadding);
            list.AddRect(min, max, ToImColor(Tint({0.6f, 0.6f, 0.6f, 0.9f}, tint)), kPadding);
            break;
        }
        case GuiDrawKind::TextField:
            list.AddRectFilled(min, max, ToImColor(Tint({0.05f, 0.05f, 0.05f, 0.85f}, tint)), kPadding);
            list.AddRect(
                min, max,
                ToImColor(
                    Tint(call.focused ? Color{0.9f, 0.8f, 0.3f, 1.0f} : Color{0.5f, 0.5f, 0.5f, 1.0f}, tint)),
                kPadding);
            break;
        case GuiDrawKind::Texture: {
            // A call without a texture yields a default entry, so it takes the same id 0 path as
            // an image that was not found. The reference keeps the temporary alive to the end of
            // the case.
            const TextureCache::Entry& texture =
                call.texture ? m_textures.Find(call.texture->name()) : TextureCache::Entry{};
            if (texture.id == 0) {
                // An image the content does not have shows as a framed panel where it belongs.
                list.AddRectFilled(min, max, ToImColor(Tint({0.5f, 0.5f, 0.5f, 1.0f}, tint)));
                list.AddRect(min, max, ToImColor(Tint({0.2f, 0.2f, 0.2f, 1.0f}, tint)));
                return;
            }
            DrawTexture(call, texture, ToImColor(tint));
            return;
        }
        case GuiDrawKind::Label:
            break;
    }
    if (call.text.empty()) {
        return;
    }
    ImGuiLayer::TextStyle textStyle;
    textStyle.size = FontSize(call.style);
    textStyle.color = Tint(state.textColor, tint);
    textStyle.bold =
        call.style.fontStyle == FontStyle::Bold || call.style.fontStyle == FontStyle::BoldAndItalic;
    textStyle.italic =
        call.style.fontStyle == FontStyle::Italic || call.style.fontStyle == FontStyle::BoldAndItalic;
    textStyle.anchor = call.style.alignment;
    textStyle.wrap = call.style.wordWrap;
    // A text field keeps its text as one plain run, so markup stays visible as characters while it
    // is edited.
    const std::vector<TextRun> runs = call.style.richText && call.kind != GuiDrawKind::TextField
                                          ? RichText::Parse(call.text)
                                          : std::vector<TextRun>{TextRun{call.text}};
    const Vector2 inner{call.rect.width - 2.0f * kPadding, call.rect.height - 2.0f * kPadding};
    // Clips to the whole control, narrowed further by any clip already active. The pop at the end
    // must match it, so nothing between the two may return.
    list.PushClipRect(min, max, true);
    m_layer.DrawRuns(runs, call.rect.position() + Vector2{kPadding}, inner, textStyle);
    if (call.kind == GuiDrawKind::TextField && call.focused) {
        // The caret after the text.
        const Vector2 textSize = m_layer.MeasureRuns(runs, textStyle, 0.0f);
        // Counted from the left edge: a field at x 10 with 30 pixels of text puts the caret at 10
        // + 4 + 30 + 1 = 45.
        const float x = call.rect.x + kPadding + textSize.x + 1.0f;
        list.AddLine(ImVec2(x, call.rect.y + kPadding), ImVec2(x, call.rect.y + kPadding + textStyle.size),
                     ToImColor(textStyle.color));
    }
    list.PopClipRect();
}

}  // namespace sky
