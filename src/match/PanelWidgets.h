#pragma once

#include <string>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/TextAnchor.h"

namespace sky {
class GameObject;
class Image;
class Text;
}  // namespace sky

// Small builders of interface pieces for the match's own panels (the replay bar, the summary), in
// canvas units from a corner or edge of the parent.
namespace panel {

// A root canvas drawn above the match's own, one canvas unit a pixel.
sky::GameObject& Canvas(sky::GameObject* parent, const std::string& name, int sortingOrder);
// A child at `offset` from the parent's point `anchor` (0..1 on each axis; also the child's pivot).
sky::GameObject& Place(sky::GameObject& parent, const std::string& name, const sky::Vector2& anchor,
                       const sky::Vector2& offset, const sky::Vector2& size);
// A child covering the parent but for `inset` on every side.
sky::GameObject& Stretch(sky::GameObject& parent, const std::string& name, float inset = 0.0f);
// A solid rectangle, which takes no clicks.
sky::Image& Fill(sky::GameObject& object, const sky::Color& color);
sky::Image& Rectangle(sky::GameObject& parent, const std::string& name, const sky::Vector2& anchor,
                      const sky::Vector2& offset, const sky::Vector2& size, const sky::Color& color);
sky::Text& Label(sky::GameObject& parent, const std::string& name, const std::string& text,
                 const sky::Vector2& anchor, const sky::Vector2& offset, const sky::Vector2& size,
                 int fontSize, sky::TextAnchor alignment = sky::TextAnchor::MiddleLeft);

}  // namespace panel
