#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"

namespace sky {
class Button;
class GameObject;
class Image;
class InputField;
class Slider;
class Text;
class Toggle;
}  // namespace sky

// Builders of the menus' interface objects. Every object is placed by an anchor point of its parent
// (fractions, y up), an offset of its pivot from that point and a size, in canvas units of a
// 1280x720 reference screen.
namespace content::widgets {

// Opaque: a window or notice drawn over another must not show it through.
inline constexpr sky::Color kPanel{0.08f, 0.10f, 0.14f, 1.0f};
inline constexpr sky::Color kButton{0.95f, 0.62f, 0.10f, 1.0f};
inline constexpr sky::Color kButtonDark{0.22f, 0.26f, 0.33f, 1.0f};
inline constexpr sky::Color kField{1.0f, 1.0f, 1.0f, 0.95f};
inline constexpr sky::Color kTrack{0.30f, 0.34f, 0.42f, 1.0f};

// A screen-space canvas for a phone in landscape: 1280x720 reference, matching the height.
sky::GameObject& MakeCanvas(const std::string& name, int sortingOrder = 0);

// An empty object anchored at `anchor` of its parent with its pivot there too.
sky::GameObject& Place(sky::GameObject& parent, const std::string& name, sky::Vector2 anchor,
                       sky::Vector2 offset, sky::Vector2 size);
// An object covering its parent, inset by `inset` units on every side.
sky::GameObject& Stretch(sky::GameObject& parent, const std::string& name, float inset = 0.0f);
// A panel: a stretched or placed object with a background image.
sky::Image& Background(sky::GameObject& object, sky::Color color = kPanel);

sky::Text& Label(sky::GameObject& parent, const std::string& name, const std::string& text,
                 sky::Vector2 anchor, sky::Vector2 offset, sky::Vector2 size, int fontSize = 28);
// A button with a background image and a centred caption in a child "Text".
sky::Button& MakeButton(sky::GameObject& parent, const std::string& name, const std::string& caption,
                        sky::Vector2 anchor, sky::Vector2 offset, sky::Vector2 size,
                        sky::Color color = kButton);
sky::InputField& MakeField(sky::GameObject& parent, const std::string& name, const std::string& placeholder,
                           sky::Vector2 anchor, sky::Vector2 offset, sky::Vector2 size);
// A slider: a track, a fill from its minimum to the value and a knob at the value.
sky::Slider& MakeSlider(sky::GameObject& parent, const std::string& name, float min, float max,
                        sky::Vector2 anchor, sky::Vector2 offset, sky::Vector2 size);
sky::Toggle& MakeToggle(sky::GameObject& parent, const std::string& name, const std::string& caption,
                        sky::Vector2 anchor, sky::Vector2 offset, sky::Vector2 size);

// Anchor points.
inline constexpr sky::Vector2 kCenter{0.5f, 0.5f};
inline constexpr sky::Vector2 kTop{0.5f, 1.0f};
inline constexpr sky::Vector2 kBottom{0.5f, 0.0f};
inline constexpr sky::Vector2 kTopLeft{0.0f, 1.0f};
inline constexpr sky::Vector2 kTopRight{1.0f, 1.0f};
inline constexpr sky::Vector2 kBottomLeft{0.0f, 0.0f};
inline constexpr sky::Vector2 kBottomRight{1.0f, 0.0f};
inline constexpr sky::Vector2 kLeft{0.0f, 0.5f};
inline constexpr sky::Vector2 kRight{1.0f, 0.5f};

}  // namespace content::widgets
