/*
 * Keeps a line's points and hands them out in world space: the setters edit the stored list, which
 * WorldPositions returns as it stands or passes through the object's transform.
 */
#include "platform/engine/render/LineRenderer.h"

#include <nlohmann/json.hpp>

#include "platform/engine/Transform.h"

namespace sky {

void LineRenderer::SetPositionCount(int count) {
    // A negative count empties the list; a smaller one drops points from the end.
    m_positions.resize(count < 0 ? 0 : static_cast<size_t>(count));
}

void LineRenderer::SetPosition(int index, const Vector3& position) {
    if (index >= 0 && index < positionCount()) {
        m_positions[static_cast<size_t>(index)] = position;
    }
}

Vector3 LineRenderer::GetPosition(int index) const {
    if (index >= 0 && index < positionCount()) {
        return m_positions[static_cast<size_t>(index)];
    }
    return Vec3::zero;
}

std::vector<Vector3> LineRenderer::WorldPositions() const {
    if (m_useWorldSpace) {
        return m_positions;
    }
    std::vector<Vector3> world;
    world.reserve(m_positions.size());
    const Transform& t = transform();
    for (const Vector3& p : m_positions) {
        world.push_back(t.TransformPoint(p));
    }
    return world;
}

void LineRenderer::WriteState(nlohmann::json& out) const {
    Renderer::WriteState(out);
    // Only the number of points is added here, not their coordinates.
    out["positionCount"] = positionCount();
    out["loop"] = m_loop;
    out["useWorldSpace"] = m_useWorldSpace;
}

}  // namespace sky
