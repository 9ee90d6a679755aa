#pragma once

#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/render/Camera.h"

namespace sky {

// The components of type T (renderers, 3D texts, particle systems) that `camera` draws: enabled, on
// an active object, on a layer in the camera's culling mask; in creation order.
template <class T>
std::vector<T*> VisibleTo(const Camera& camera) {
    std::vector<T*> out;
    for (T* component : GameObject::FindObjectsOfType<T>()) {
        if (component->isActiveAndEnabled() && camera.DrawsLayer(component->gameObject().layer())) {
            out.push_back(component);
        }
    }
    return out;
}

}  // namespace sky
