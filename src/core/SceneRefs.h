#pragma once

#include <string>
#include <utility>

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/ui/Text.h"

// What a menu component holds of its scene may be missing (a scene built without that panel) or gone
// (destroyed with its canvas): these skip it instead of failing.
namespace scene_refs {

inline void Show(const sky::Ref<sky::GameObject>& object, const bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

inline void SetText(const sky::Ref<sky::Text>& text, std::string value) {
    if (text) {
        text->SetText(std::move(value));
    }
}

}  // namespace scene_refs
