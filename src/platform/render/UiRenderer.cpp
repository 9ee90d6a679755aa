/*
 * Finds the root canvases in the world's object tree, paints their subtrees into an ImGui draw
 * list, and turns pointer and key events into widget actions. Draw refreshes the layout, paints
 * the canvases and puts the open drop-down list on top. A press remembers the widget it hit, moves
 * feed a dragged slider, and the release clicks the remembered widget, which may then start
 * editing or open a list. The references to the pressed, dragged, edited and open widgets carry
 * this state between calls, and pointer conversion uses the screen size stored by the last Draw.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <SDL.h>
#include <imgui.h>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/engine/gui/Utf8.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RawImage.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Selectable.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/UiRaycast.h"
#include "platform/render/ImGuiLayer.h"
#include "platform/render/TextureCache.h"

namespace sky {

namespace {

constexpr float kPi = 3.14159265358979f;
// Height of one entry of an open drop-down list, in canvas units.
constexpr float kDropdownEntryHeight = 28.0f;

// The colour's own alpha is ignored: callers pass the alpha to draw with separately.
ImU32 ToImColor(const Color& c, const float alpha) {
    return ImGui::ColorConvertFloat4ToU32(ImVec4(c.r, c.g, c.b, std::clamp(alpha, 0.0f, 1.0f)));
}

// A rectangle in pixels, y up from the bottom, as ImGui's corners (y from the top).
struct ScreenBox {
    ImVec2 min;
    ImVec2 max;
};

// The rectangle's upper edge becomes the smaller y. On a 720 pixel screen, y 100 with height 50
// gives min.y 570 and max.y 620.
ScreenBox ToBox(const UiRect& rect, const float screenHeight) {
    return {ImVec2(rect.x, screenHeight - rect.y - rect.height),
            ImVec2(rect.x + rect.width, screenHeight - rect.y)};
}

void CollectCanvases(GameObject& object, std::vector<Canvas*>& out) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (Canvas* canvas = object.GetComponent<Canvas>(); canvas != nullptr && canvas->isActiveAndEnabled() &&
                                                        canvas->isRootCanvas() &&
                                                        canvas->renderMode() != RenderMode::WorldSpace) {
        out.push_back(canvas);
        // The walk stops here because DrawObject visits everything below this canvas; going on
        // could collect a canvas inside it and draw it twice. A canvas that fails the test does
        // not stop the walk, so its children are still searched.
        return;
    }
    for (Transform* child : object.transform().children()) {
        CollectCanvases(child->gameObject(), out);
    }
}

void DrawFilledImage(ImDrawList& list, const Image& image, const ScreenBox& box, const ImU32 color) {
    const float fill = image.fillAmount();
    if (fill <= 0.0f) {
        return;
    }
    switch (image.fillMethod()) {
        case Image::FillMethod::Horizontal:
            // Grows from the left edge: a box from x 100 to 300 at fill 0.25 is painted up to x
            // 150.
            list.AddRectFilled(box.min, ImVec2(box.min.x + (box.max.x - box.min.x) * fill, box.max.y), color);
            return;
        case Image::FillMethod::Vertical:
            // Grows from the bottom, so it is the top edge that moves: a box from y 100 to 200 at
            // fill 0.25 starts at y 175.
            list.AddRectFilled(ImVec2(box.min.x, box.max.y - (box.max.y - box.min.y) * fill), box.max, color);
            return;
        case Image::FillMethod::Radial90:
        case Image::FillMethod::Radial180:
        case Image::FillMethod::Radial360: {
            // A pie from the top, clockwise, clipped to the rectangle: a fan of triangles, as a pie
            // past half is not convex.
            const ImVec2 center((box.min.x + box.max.x) * 0.5f, (box.min.y + box.max.y) * 0.5f);
            // Half the diagonal, so the pie extends to the corners; the clip rectangle cuts off
            // what lies outside the box.
            const float radius = std::hypot(box.max.x - box.min.x, box.max.y - box.min.y) * 0.5f;
            // With y growing downwards, minus a quarter turn points up and increasing angles run
            // clockwise.
            const float start = -kPi * 0.5f;
            // A full circle gets 48 triangles and smaller fills a proportional share: fill 0.25
            // gives 12 triangles of 7.5 degrees each. Rounding up with a minimum of 2 keeps the
            // step division valid for tiny fills.
            const int segments = std::max(2, static_cast<int>(std::ceil(48.0f * fill)));
            const float step = 2.0f * kPi * fill / static_cast<float>(segments);
            list.PushClipRect(box.min, box.max, true);
            // Anti-aliased edges would show as seams between the triangles.
            const ImDrawListFlags flags = list.Flags;
            list.Flags &= ~ImDrawListFlags_AntiAliasedFill;
            for (int i = 0; i < segments; ++i) {
                const float a0 = start + step * static_cast<float>(i);
                const float a1 = a0 + step;
                list.AddTriangleFilled(
                    center, ImVec2(center.x + std::cos(a0) * radius, center.y + std::sin(a0) * radius),
                    ImVec2(center.x + std::cos(a1) * radius, center.y + std::sin(a1) * radius), color);
            }
            // The draw list is shared with everything drawn afterwards, so its flags and clip
            // rectangle must both be put back.
            list.Flags = flags;
            list.PopClipRect();
            return;
        }
    }
}

// An image in its own colour, times the tint of the widget it shows the state of.
ImU32 TintedColor(const GameObject& object, const Image& image) {
    Color color = image.color();
    float alpha = image.drawnAlpha();
    const Selectable* widget = object.GetComponent<Selectable>();
    // Only the widget's target graphic shows its state; another image on the object keeps its
    // plain colour.
    if (widget != nullptr && widget->targetGraphic() == &image) {
        const Color& tint = widget->tintColor();
        color = {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a};
        // The tint's alpha goes into the separate alpha value, since ToImColor does not read
        // color.a.
        alpha *= tint.a;
    }
    return ToImColor(color, alpha);
}

ImTextureID TextureId(const unsigned int id) {
    return reinterpret_cast<ImTextureID>(static_cast<std::uintptr_t>(id));
}

ImGuiLayer::TextStyle StyleOf(const Text& text, const float scale) {
    ImGuiLayer::TextStyle style;
    style.size = static_cast<float>(text.fontSize()) * scale;
    style.color = text.color();
    style.bold = text.fontStyle() == FontStyle::Bold || text.fontStyle() == FontStyle::BoldAndItalic;
    style.italic = text.fontStyle() == FontStyle::Italic || text.fontStyle() == FontStyle::BoldAndItalic;
    style.anchor = text.alignment();
    style.wrap = true;
    // style.color already holds the text's own alpha, so that part is divided out: a drawn alpha
    // of 0.4 with a colour alpha of 0.8 leaves 0.5. The lower bound prevents division by zero for
    // fully transparent text.
    style.alpha = text.drawnAlpha() / std::max(text.color().a, 1e-6f);
    return style;
}

}  // namespace

std::vector<Canvas*> UiRenderer::RootCanvases() const {
    std::vector<Canvas*> canvases;
    for (GameObject* root : App::Current().world().roots()) {
        CollectCanvases(*root, canvases);
    }
    // The sort must be stable so that canvases with equal sorting order keep the hierarchy order
    // in which they were collected.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder() < b->sortingOrder(); });
    return canvases;
}

void UiRenderer::Draw(const Vector2& screenSize) {
    // Kept for the pointer methods, which flip y by this height between draws.
    m_screenSize = screenSize;
    // Brings the layout up to date before any screen rectangle is read below.
    Canvas::ForceUpdateCanvases();
    for (Canvas* canvas : RootCanvases()) {
        DrawObject(canvas->gameObject(), screenSize.y, canvas->scaleFactor());
    }
    // Drawn last so that the list covers every canvas, whatever its sorting order.
    DrawDropdownList(screenSize.y, 1.0f);
}

// Paints the object first and then recurses, so children cover their parent. An object without a
// RectTransform paints nothing itself, but its children are still visited; an inactive one hides
// its whole subtree.
void UiRenderer::DrawObject(const GameObject& object, const float screenHeight, const float scale) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (const RectTransform* rect = object.GetComponent<RectTransform>(); rect != nullptr) {
        const ScreenBox box = ToBox(rect->screenRect(), screenHeight);
        ImDrawList& list = m_layer.drawList();
        if (const Image* image = object.GetComponent<Image>();
            image != nullptr && image->isActiveAndEnabled()) {
            const ImU32 color = TintedColor(object, *image);
            // An unnamed sprite skips the cache. A named one that cannot be loaded also yields 0,
            // and both cases end as a plain rectangle.
            const unsigned int texture = image->sprite().empty() ? 0 : m_textures.Find(image->sprite()).id;
            if (image->type() == Image::Type::Filled) {
                DrawFilledImage(list, *image, box, color);
            } else if (texture != 0) {
                list.AddImage(TextureId(texture), box.min, box.max, ImVec2(0, 0), ImVec2(1, 1), color);
            } else {
                list.AddRectFilled(box.min, box.max, color);
            }
        }
        if (const RawImage* raw = object.GetComponent<RawImage>();
            raw != nullptr && raw->isActiveAndEnabled()) {
            const ImU32 color = ToImColor(raw->color(), raw->drawnAlpha());
            const unsigned int texture = raw->texture().empty() ? 0 : m_textures.Find(raw->texture()).id;
            if (texture != 0) {
                // The UV rectangle counts y up from the texture's bottom.
                const UiRect& uv = raw->uvRect();
                // Textures are uploaded top row first, so v is flipped: a UV y of 0 with height
                // 0.25 becomes v 0.75 to 1, the bottom quarter of the image.
                list.AddImage(TextureId(texture), box.min, box.max, ImVec2(uv.x, 1.0f - uv.y - uv.height),
                              ImVec2(uv.x + uv.width, 1.0f - uv.y), color);
            } else {
                list.AddRectFilled(box.min, box.max, color);
            }
        }
        if (const Text* text = object.GetComponent<Text>(); text != nullptr && text->isActiveAndEnabled()) {
            const Vector2 topLeft{box.min.x, box.min.y};
            const Vector2 size{box.max.x - box.min.x, box.max.y - box.min.y};
            const ImGuiLayer::TextStyle style = StyleOf(*text, scale);
            m_layer.DrawRuns(text->runs(), topLeft, size, style);
            if (editing() && m_editing->textComponent() == text) {
                // The caret after the shown text.
                const Vector2 shown = m_layer.MeasureRuns(text->runs(), style, size.x);
                // The free width is shared out by the alignment, then the text's width is added.
                // In a box 200 wide, text 80 wide at a fraction of 0.5 starts at 60 and puts the
                // caret at 141, one pixel past the text.
                const float x =
                    topLeft.x + (size.x - shown.x) * HorizontalFraction(style.anchor) + shown.x + 1.0f;
                const float y = topLeft.y + (size.y - style.size) * VerticalFraction(style.anchor);
                // Changes every half second: at 1.3 s the product truncates to 2 and the caret
                // shows, at 1.6 s it truncates to 3 and the caret is hidden.
                const bool blinkOn = static_cast<int>(ImGui::GetTime() * 2.0) % 2 == 0;
                if (blinkOn) {
                    list.AddLine(ImVec2(x, y), ImVec2(x, y + style.size), ToImColor(text->color(), 1.0f),
                                 1.5f);
                }
            }
        }
    }
    for (const Transform* child : object.transform().children()) {
        DrawObject(child->gameObject(), screenHeight, scale);
    }
}

void UiRenderer::DrawDropdownList(const float screenHeight, const float scale) {
    (void)scale;
    Dropdown* dropdown = m_openDropdown.get();
    if (dropdown == nullptr) {
        return;
    }
    const RectTransform* rect = dropdown->gameObject().GetComponent<RectTransform>();
    if (rect == nullptr || !dropdown->isActiveAndEnabled()) {
        // A drop-down that was disabled or has no rectangle closes its list, so the list does not
        // reappear when the widget is enabled again.
        m_openDropdown = nullptr;
        return;
    }
    const ScreenBox box = ToBox(rect->screenRect(), screenHeight);
    // Rows are as tall as the widget but never under 28. DropdownEntryAt repeats this formula, and
    // the two must change together or presses would choose a different row from the one shown.
    const float entry = std::max(kDropdownEntryHeight, box.max.y - box.min.y);
    ImDrawList& list = m_layer.drawList();
    const auto& options = dropdown->options();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const float top = box.max.y + entry * static_cast<float>(i);
        const bool chosen = static_cast<int>(i) == dropdown->value();
        list.AddRectFilled(ImVec2(box.min.x, top), ImVec2(box.max.x, top + entry),
                           chosen ? IM_COL32(70, 90, 140, 240) : IM_COL32(40, 40, 40, 240));
        ImGuiLayer::TextStyle style;
        // 60% of the row height, capped at 20: a row of 28 gives 16.8, while a row of 40 would
        // give 24 and gets 20.
        style.size = std::min(entry * 0.6f, 20.0f);
        style.anchor = TextAnchor::MiddleLeft;
        m_layer.DrawText(options[i].text, Vector2{box.min.x + 8.0f, top},
                         Vector2{box.max.x - box.min.x - 8.0f, entry}, style);
    }
}

int UiRenderer::DropdownEntryAt(const Vector2& point, const float screenHeight) const {
    const Dropdown* dropdown = m_openDropdown.get();
    if (dropdown == nullptr) {
        return -1;
    }
    const RectTransform* rect = dropdown->gameObject().GetComponent<RectTransform>();
    if (rect == nullptr) {
        return -1;
    }
    const ScreenBox box = ToBox(rect->screenRect(), screenHeight);
    const float entry = std::max(kDropdownEntryHeight, box.max.y - box.min.y);
    // Points above the list must be rejected before the division: truncation goes towards zero, so
    // a point slightly above the first row would otherwise count as row 0. The right edge is
    // exclusive.
    if (point.x < box.min.x || point.x >= box.max.x || point.y < box.max.y) {
        return -1;
    }
    // With rows of 28, a point 60 pixels below the widget gives 2, the third entry. A point past
    // the last row gives -1.
    const int index = static_cast<int>((point.y - box.max.y) / entry);
    return index < static_cast<int>(dropdown->options().size()) ? index : -1;
}

// The open list is tested before the raycast because it is only painted and is not an object in
// the canvas tree. Choosing an entry returns early, so whatever lies beneath the list is not
// pressed. A press outside the list closes it and carries on as an ordinary press.
bool UiRenderer::PointerDown(const Vector2& point) {
    if (m_openDropdown) {
        // An open list takes the next press: an entry is chosen, anywhere else closes it.
        const int entry = DropdownEntryAt(point, m_screenSize.y);
        Dropdown* dropdown = m_openDropdown.get();
        // Cleared after the entry lookup, which reads this reference, and before Choose runs.
        m_openDropdown = nullptr;
        if (entry >= 0) {
            dropdown->Choose(entry);
            return true;
        }
    }
    Canvas::ForceUpdateCanvases();
    const UiRaycastHit hit = UiRaycastTarget(ToScreen(point));
    // Pressing the field that is already being edited keeps the edit going.
    if (m_editing && hit.widget != m_editing.get()) {
        EndEditing();
    }
    m_pressed = hit.widget;
    if (auto* slider = dynamic_cast<Slider*>(hit.widget); slider != nullptr) {
        m_dragging = slider;
        // The handle jumps to the pressed point at once, without waiting for a move.
        slider->SlideToScreenPoint(ToScreen(point));
    }
    // Tests the object rather than the widget, so a graphic that blocks the pointer but has no
    // widget still takes the press.
    return hit.object != nullptr;
}

bool UiRenderer::PointerMove(const Vector2& point) {
    if (Slider* slider = m_dragging.get(); slider != nullptr) {
        slider->SlideToScreenPoint(ToScreen(point));
        return true;
    }
    // A press held on any other widget keeps claiming moves, even when the pointer has left it.
    return static_cast<bool>(m_pressed);
}

bool UiRenderer::PointerUp(const Vector2& point) {
    Selectable* pressed = m_pressed.get();
    // Forgotten on every path, so one press can lead to at most one click.
    m_pressed = nullptr;
    // Letting go of a slider ends the drag and is not also treated as a click.
    if (m_dragging) {
        m_dragging = nullptr;
        return true;
    }
    if (pressed == nullptr) {
        return false;
    }
    // The layout may have changed since the press, so the release is tested against current
    // rectangles.
    Canvas::ForceUpdateCanvases();
    if (UiRaycast(ToScreen(point)) != pressed) {
        // Released away from where it was pressed: no tap.
        return true;
    }
    // A refused click starts no editing and opens no list, but the release still belongs to the
    // interface because the press did.
    if (!pressed->Click()) {
        return true;
    }
    if (auto* field = dynamic_cast<InputField*>(pressed); field != nullptr) {
        m_editing = field;
    } else if (auto* dropdown = dynamic_cast<Dropdown*>(pressed); dropdown != nullptr) {
        m_openDropdown = dropdown;
    }
    return true;
}

// Adds to the end of the field's text, which is where the caret is drawn. Line breaks are dropped
// for single-line fields, so typing or pasting "ab\ncd" adds "abcd". Without a focused field the
// text is ignored.
void UiRenderer::TypeText(const std::string_view text) {
    InputField* field = m_editing.get();
    if (field == nullptr || !field->isFocused()) {
        return;
    }
    std::string next = field->text();
    for (const char32_t c : Utf8::Decode(text)) {
        if (c == U'\n' && field->lineType() == InputField::LineType::SingleLine) {
            continue;
        }
        Utf8::Append(next, c);
    }
    // The field applies its own limit and content type.
    field->SetText(std::move(next));
}

// Takes every key while the field has focus, including those it does nothing with, so that typing
// does not also drive the game.
bool UiRenderer::EditKey(const int sdlKeycode) {
    InputField* field = m_editing.get();
    if (field == nullptr || !field->isFocused()) {
        return false;
    }
    switch (sdlKeycode) {
        case SDLK_BACKSPACE: {
            std::string next = field->text();
            Utf8::PopBack(next);
            field->SetText(std::move(next));
            return true;
        }
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            // Only this line type turns Return into text; the other types finish editing.
            if (field->lineType() == InputField::LineType::MultiLineNewline) {
                TypeText("\n");
            } else {
                EndEditing();
            }
            return true;
        case SDLK_ESCAPE:
            EndEditing();
            return true;
        default:
            // Other keys belong to the field too while it edits (letters arrive as typed text).
            return true;
    }
}

void UiRenderer::EndEditing() {
    // The field is told first, while the reference still leads to it; with no field this does
    // nothing.
    if (InputField* field = m_editing.get(); field != nullptr) {
        field->DeactivateInputField();
    }
    m_editing = nullptr;
}

}  // namespace sky
