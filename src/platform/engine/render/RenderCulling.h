#pragma once

#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/render/Camera.h"
#include "platform/engine/render/MeshRenderer.h"

namespace sky {

// What a camera's culling kept and dropped in one pass.
struct CullStats {
    // Renderers the camera could draw: enabled, active, on a layer it draws.
    int considered = 0;
    int visible = 0;
    // Wholly outside the view volume (behind the camera, beside it, past its far plane).
    int outsideFrustum = 0;
    // Inside it but farther than their cull distance.
    int beyondDistance = 0;
};

// The mesh renderers `camera` draws with `viewProjection` (the camera's projection times its
// world-to-camera matrix): those VisibleTo keeps whose world bounds meet the view volume and that lie
// within their cull distance of the camera, in creation order.
std::vector<MeshRenderer*> CullMeshRenderers(const Camera& camera, const glm::mat4& viewProjection,
                                             CullStats& stats);
// The same with the camera's own projection.
std::vector<MeshRenderer*> CullMeshRenderers(const Camera& camera, CullStats& stats);

}  // namespace sky
