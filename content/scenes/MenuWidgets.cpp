/*
 * Menu widgets are assembled here from small pieces: Place and Stretch create a child with a
 * RectTransform, and the other builders add images, texts and a control to what those two return.
 * Parts come before wiring, because the controls are given pointers to graphics and texts that
 * must already exist. No state is kept between calls. The reference returned lets the caller go on
 * to set values or handlers on the finished widget.
 */
#include "content/scenes/MenuWidgets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasScaler.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/InputField.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Slider.h"
#include "platform/engine/ui/Text.h"
#include "platform/engine/ui/Toggle.h"

namespace content::widgets {

using sky::GameObject;
using sky::RectTransform;
using sky::Vector2;

sky::GameObject& MakeCanvas(const std::string& name, const int sortingOrder) {
    GameObject& object = GameObject::Create(name);
    object.AddComponent<RectTransform>();
    object.AddComponent<sky::Canvas>().SetSortingOrder(sortingOrder);
    auto& scaler = object.AddComponent<sky::CanvasScaler>();
    scaler.SetUiScaleMode(sky::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    scaler.SetReferenceResolution({1280.0f, 720.0f});
    scaler.SetScreenMatchMode(sky::CanvasScaler::ScreenMatchMode::MatchWidthOrHeight);
    // A match of 1 takes the scale from the height alone. A 2400x1080 screen scales by 1080 / 720
    // = 1.5, so the canvas is 1600x720 units: wider screens gain room at the sides and nothing
    // grows or shrinks.
    scaler.SetMatchWidthOrHeight(1.0f);
    return object;
}

sky::GameObject& Place(GameObject& parent, const std::string& name, const Vector2 anchor,
                       const Vector2 offset, const Vector2 size) {
    GameObject& object = GameObject::Create(name);
    // Parented before the rect is set, with false so that the child is laid out in the parent's
    // space instead of keeping a world position.
    object.transform().SetParent(&parent.transform(), false);
    RectTransform& rect = object.AddComponent<RectTransform>();
    // Both anchors are the same point, so the size delta below is the plain size and does not
    // follow the parent's.
    rect.SetAnchors(anchor, anchor);
    // With the pivot on the anchor, offsets run inwards from an edge: at kTopRight an offset of
    // {-20, -20} leaves 20 units between the two top right corners.
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
    return object;
}

sky::GameObject& Stretch(GameObject& parent, const std::string& name, const float inset) {
    GameObject& object = GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    RectTransform& rect = object.AddComponent<RectTransform>();
    // Anchors on opposite corners make the rect follow its parent's size. The offsets are then
    // margins, the upper one negative: an inset of 8 in a 300x60 parent leaves 284x44.
    rect.SetAnchors(Vector2(0.0f), Vector2(1.0f));
    rect.SetPivot(Vector2(0.5f));
    rect.SetOffsetMin(Vector2(inset));
    rect.SetOffsetMax(Vector2(-inset));
    return object;
}

sky::Image& Background(GameObject& object, const sky::Color color) {
    sky::Image& image = object.AddComponent<sky::Image>();
    image.SetColor(color);
    return image;
}

sky::Text& Label(GameObject& parent, const std::string& name, const std::string& text, const Vector2 anchor,
                 const Vector2 offset, const Vector2 size, const int fontSize) {
    sky::Text& label = Place(parent, name, anchor, offset, size).AddComponent<sky::Text>(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(sky::TextAnchor::MiddleCenter);
    // A label lies over other graphics and must not take the presses meant for them.
    label.SetRaycastTarget(false);
    return label;
}

sky::Button& MakeButton(GameObject& parent, const std::string& name, const std::string& caption,
                        const Vector2 anchor, const Vector2 offset, const Vector2 size,
                        const sky::Color color) {
    GameObject& object = Place(parent, name, anchor, offset, size);
    sky::Image& image = Background(object, color);
    sky::Button& button = object.AddComponent<sky::Button>();
    // The image is the graphic the button tints or changes to show its state, so it has to be on
    // the object first.
    button.SetTargetGraphic(&image);
    sky::Text& text = Stretch(object, "Text").AddComponent<sky::Text>(caption);
    // The caption size has two steps: a button 70 units tall or more gets 30, while one of 64 gets
    // 24.
    text.SetFontSize(size.y >= 70.0f ? 30 : 24);
    text.SetFontStyle(sky::FontStyle::Bold);
    text.SetAlignment(sky::TextAnchor::MiddleCenter);
    text.SetColor(sky::Color::White());
    text.SetRaycastTarget(false);
    return button;
}

sky::InputField& MakeField(GameObject& parent, const std::string& name, const std::string& placeholder,
                           const Vector2 anchor, const Vector2 offset, const Vector2 size) {
    GameObject& object = Place(parent, name, anchor, offset, size);
    sky::Image& image = Background(object, kField);
    // Hint and typed text share inset, font size and alignment, so the first character typed
    // appears where the hint began. Change them together.
    sky::Text& hint = Stretch(object, "Placeholder", 8.0f).AddComponent<sky::Text>(placeholder);
    hint.SetColor({0.4f, 0.4f, 0.4f, 1.0f});
    hint.SetFontSize(26);
    hint.SetAlignment(sky::TextAnchor::MiddleLeft);
    hint.SetRaycastTarget(false);
    sky::Text& text = Stretch(object, "Text", 8.0f).AddComponent<sky::Text>();
    text.SetColor(sky::Color::Black());
    text.SetFontSize(26);
    text.SetAlignment(sky::TextAnchor::MiddleLeft);
    // Whatever the player types is shown literally; with rich text on, a typed tag such as <b>
    // would vanish and restyle the rest.
    text.SetSupportRichText(false);
    text.SetRaycastTarget(false);
    sky::InputField& field = object.AddComponent<sky::InputField>();
    field.SetTargetGraphic(&image);
    field.SetTextComponent(&text);
    field.SetPlaceholder(&hint);
    return field;
}

sky::Slider& MakeSlider(GameObject& parent, const std::string& name, const float min, const float max,
                        const Vector2 anchor, const Vector2 offset, const Vector2 size) {
    GameObject& object = Place(parent, name, anchor, offset, size);
    sky::Image& track = Background(object, kTrack);
    sky::Image& fill = Background(Stretch(object, "Fill"), kButton);
    // Fill and knob ignore raycasts, so a drag that begins on either of them still reaches the
    // track below.
    fill.SetRaycastTarget(false);
    // The knob stands a little above and below the track, centred on the value.
    GameObject& knob = Place(object, "Handle", kCenter, {0.0f, 0.0f}, {size.y * 0.6f, 12.0f});
    Background(knob, sky::Color::White()).SetRaycastTarget(false);
    sky::Slider& slider = object.AddComponent<sky::Slider>();
    slider.SetTargetGraphic(&track);
    slider.SetMinValue(min);
    slider.SetMaxValue(max);
    // The slider moves these two rects itself as its value changes, so their placing above is only
    // a starting state. The value is left for the caller to set.
    slider.SetFillRect(fill.gameObject().GetComponent<RectTransform>());
    slider.SetHandleRect(knob.GetComponent<RectTransform>());
    return slider;
}

sky::Toggle& MakeToggle(GameObject& parent, const std::string& name, const std::string& caption,
                        const Vector2 anchor, const Vector2 offset, const Vector2 size) {
    GameObject& object = Place(parent, name, anchor, offset, size);
    // The box is a square as wide as the toggle is tall, and the caption gets the remaining width
    // less a gap of 12: a 300x40 toggle has a 40x40 box and a 248 wide label. The width must
    // exceed the height by more than 12 for the label to have any room.
    GameObject& box = Place(object, "Background", kLeft, {0.0f, 0.0f}, {size.y, size.y});
    sky::Image& boxImage = Background(box, kField);
    // Inset by 8 on each side, so a 40 unit box holds a 24 unit mark; a toggle of 16 units or less
    // leaves it no area.
    sky::Image& check = Stretch(box, "Checkmark", 8.0f).AddComponent<sky::Image>();
    check.SetColor(kButton);
    check.SetRaycastTarget(false);
    sky::Text& label = Place(object, "Label", kRight, {0.0f, 0.0f}, {size.x - size.y - 12.0f, size.y})
                           .AddComponent<sky::Text>(caption);
    label.SetFontSize(24);
    label.SetAlignment(sky::TextAnchor::MiddleLeft);
    label.SetRaycastTarget(false);
    sky::Toggle& toggle = object.AddComponent<sky::Toggle>();
    // The box shows the pressed state, while the check mark is the graphic that appears and
    // disappears with the value.
    toggle.SetTargetGraphic(&boxImage);
    toggle.SetGraphic(&check);
    return toggle;
}

}  // namespace content::widgets
