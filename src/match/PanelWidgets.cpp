/*
 * Builds interface objects in code and hands back references, so a caller can nest further pieces
 * in them or keep them for later changes. Place does the anchoring for fixed-size pieces;
 * Rectangle and Label call it and then add an image or a text to the new object. Stretch is the
 * counterpart for a child whose size follows its parent.
 */
#include "match/PanelWidgets.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace panel {

sky::GameObject& Canvas(sky::GameObject* parent, const std::string& name, const int sortingOrder) {
    sky::GameObject& object = sky::GameObject::Create(name);
    // A null parent leaves the new canvas object without one.
    if (parent != nullptr) {
        object.transform().SetParent(&parent->transform(), false);
    }
    object.AddComponent<sky::RectTransform>();
    object.AddComponent<sky::Canvas>().SetSortingOrder(sortingOrder);
    return object;
}

sky::GameObject& Place(sky::GameObject& parent, const std::string& name, const sky::Vector2& anchor,
                       const sky::Vector2& offset, const sky::Vector2& size) {
    sky::GameObject& object = sky::GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    sky::RectTransform& rect = object.AddComponent<sky::RectTransform>();
    // Both anchors sit on one point, so the size delta below is the child's whole size, whatever
    // the parent measures.
    rect.SetAnchors(anchor, anchor);
    // With the pivot equal to the anchor, the offset runs between matching corners: anchor {1, 1}
    // and offset {-14, -6} keep the child's right edge 14 units inside the parent's.
    rect.SetPivot(anchor);
    rect.SetAnchoredPosition(offset);
    rect.SetSizeDelta(size);
    return object;
}

sky::GameObject& Stretch(sky::GameObject& parent, const std::string& name, const float inset) {
    sky::GameObject& object = sky::GameObject::Create(name);
    object.transform().SetParent(&parent.transform(), false);
    sky::RectTransform& rect = object.AddComponent<sky::RectTransform>();
    rect.SetAnchors(sky::Vector2(0.0f), sky::Vector2(1.0f));
    rect.SetPivot(sky::Vector2(0.5f));
    // The offsets count from opposite corners, hence the opposite signs: an inset of 10 in a
    // parent 400 wide leaves 380.
    rect.SetOffsetMin(sky::Vector2(inset));
    rect.SetOffsetMax(sky::Vector2(-inset));
    return object;
}

sky::Image& Fill(sky::GameObject& object, const sky::Color& color) {
    sky::Image& image = object.AddComponent<sky::Image>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

sky::Image& Rectangle(sky::GameObject& parent, const std::string& name, const sky::Vector2& anchor,
                      const sky::Vector2& offset, const sky::Vector2& size, const sky::Color& color) {
    return Fill(Place(parent, name, anchor, offset, size), color);
}

sky::Text& Label(sky::GameObject& parent, const std::string& name, const std::string& text,
                 const sky::Vector2& anchor, const sky::Vector2& offset, const sky::Vector2& size,
                 const int fontSize, const sky::TextAnchor alignment) {
    sky::Text& label = Place(parent, name, anchor, offset, size).AddComponent<sky::Text>(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(alignment);
    // As with Fill, text stays out of pointer hits.
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace panel
