/*
 * Ages and extends a trail on each LateUpdate and reports its state as JSON.
 */
#include "platform/engine/render/TrailRenderer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Vectors.h"

namespace sky {

void TrailRenderer::LateUpdate() {
    const double now = gameObject().world().app().clock().timeAsDouble();
    // Expiry comes before the emitting check, so a trail keeps shrinking after emission stops.
    std::erase_if(m_points, [&](const Point& p) { return now - p.time > m_time; });
    if (!m_emitting) {
        return;
    }
    const Vector3 position = transform().position();
    // Distance is measured from the last kept point, so small steps add up: at 0.1, steps of 0.04
    // along a line add a point on the third.
    if (m_points.empty() || Vec3::Distance(m_points.back().position, position) >= m_minVertexDistance) {
        m_points.push_back({position, now});
    }
}

void TrailRenderer::WriteState(nlohmann::json& out) const {
    Renderer::WriteState(out);
    out["emitting"] = m_emitting;
    out["time"] = m_time;
    out["positionCount"] = positionCount();
}

}  // namespace sky
