/*
 * Reduces the mesh renderers a camera could draw to those inside its view and near enough,
 * counting each outcome: VisibleTo supplies the candidates, then the frustum test runs before the
 * distance test.
 */
#include "platform/engine/render/RenderCulling.h"

#include "platform/engine/Transform.h"
#include "platform/engine/render/Frustum.h"
#include "platform/engine/render/RenderQuery.h"

namespace sky {

std::vector<MeshRenderer*> CullMeshRenderers(const Camera& camera, const glm::mat4& viewProjection,
                                             CullStats& stats) {
    const Frustum frustum(viewProjection);
    const Vector3 eye = camera.transform().position();
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* renderer : VisibleTo<MeshRenderer>(camera)) {
        // The counters are added to, not reset, so reusing a CullStats sums several passes.
        ++stats.considered;
        const Bounds box = renderer->bounds();
        if (!frustum.Intersects(box)) {
            ++stats.outsideFrustum;
            continue;
        }
        // A limit of zero or less turns distance culling off.
        if (const float limit = renderer->cullDistance(); limit > 0.0f) {
            // Distance to the box, so a long object is kept while any of it is near.
            const Vector3 nearest = glm::clamp(eye, box.min(), box.max());
            // For an eye at x 0, a box from x 10 to 50 gives 10; an eye inside the box gives 0.
            if (glm::length(nearest - eye) > limit) {
                ++stats.beyondDistance;
                continue;
            }
        }
        ++stats.visible;
        out.push_back(renderer);
    }
    return out;
}

std::vector<MeshRenderer*> CullMeshRenderers(const Camera& camera, CullStats& stats) {
    return CullMeshRenderers(camera, camera.projectionMatrix() * camera.worldToCameraMatrix(), stats);
}

}  // namespace sky
