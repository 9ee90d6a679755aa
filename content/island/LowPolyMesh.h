#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Mesh.h"

namespace content {

// Collects flat-shaded, vertex-coloured triangles for one engine mesh: every face gets its own
// vertices and its own normal, so the facets read as the island's low-poly style. Shapes go in through
// the current placement (a local-to-world matrix), so a building's parts are written once and merged
// into one mesh per area wherever they stand.
class LowPolyMesh {
public:
    void SetPlacement(const glm::mat4& placement) { m_placement = placement; }
    // Placement at `position`, turned `yawDegrees` about up.
    void SetPlacement(const sky::Vector3& position, float yawDegrees);
    void ResetPlacement() { m_placement = glm::mat4(1.0f); }

    // A triangle wound clockwise seen from its front.
    void Triangle(const sky::Vector3& a, const sky::Vector3& b, const sky::Vector3& c,
                  const sky::Color& color);
    // A quad a-b-c-d, clockwise seen from its front.
    void Quad(const sky::Vector3& a, const sky::Vector3& b, const sky::Vector3& c, const sky::Vector3& d,
              const sky::Color& color);
    // An axis-aligned box (in placement space) from its centre and full size; faces shade a little
    // darker on the sides than on top, as flat lighting would.
    void Box(const sky::Vector3& center, const sky::Vector3& size, const sky::Color& color);
    // A gable roof over the box of `size` centred at `center` (its eaves at center.y - size.y / 2),
    // the ridge along x.
    void GableRoof(const sky::Vector3& center, const sky::Vector3& size, float overhang,
                   const sky::Color& color, const sky::Color& gable);
    // A cone or pyramid of `sides` around up, from a base circle of `radius` at `base` to `tip`.
    void Cone(const sky::Vector3& base, float radius, const sky::Vector3& tip, int sides,
              const sky::Color& color);
    // A prism of `sides` around up, from `base` up by `height`.
    void Prism(const sky::Vector3& base, float radius, float height, int sides, const sky::Color& color);

    bool empty() const { return m_positions.empty(); }
    std::size_t triangleCount() const { return m_positions.size() / 3; }
    // Positions as placed, three per triangle, for colliders.
    const std::vector<sky::Vector3>& positions() const { return m_positions; }

    std::shared_ptr<sky::Mesh> Finish(std::string name) const;

private:
    sky::Vector3 Place(const sky::Vector3& p) const {
        return sky::Vector3(m_placement * sky::Vector4(p, 1.0f));
    }

    glm::mat4 m_placement{1.0f};
    std::vector<sky::Vector3> m_positions;
    std::vector<sky::Vector3> m_normals;
    std::vector<sky::Color> m_colors;
};

// The colour scaled in brightness (alpha kept).
sky::Color Shade(const sky::Color& color, float factor);
sky::Color MixColor(const sky::Color& a, const sky::Color& b, float t);
// 0xRRGGBB as an opaque colour.
sky::Color Hex(unsigned int rgb);

}  // namespace content
