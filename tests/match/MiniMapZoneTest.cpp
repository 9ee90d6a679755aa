/*
 * Checks the zone overlay on the minimap by writing ZoneState by hand, running a frame and reading
 * back what MiniMapZone built: its objects, their positions, mesh vertices and vertex colours. The
 * zone state belongs to the app, so a test sets it first and the overlay picks it up during
 * Frames. Circle sizes are judged from the mesh vertices, and positions from the transforms. A
 * last test looks at camera layers, so that the zone shapes stay in the minimap picture.
 */
#include <algorithm>
#include <cmath>

#include "engine/EngineFixture.h"
#include "match/MiniMapZone.h"
#include "match/ZoneState.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/Texture.h"

namespace {

// The nearest and farthest of a shape's vertices from its centre, and the colours it holds.
struct Extent {
    // Starts far above a real distance so the first vertex replaces it; a mesh with no vertices
    // would leave 1e9 and 0 and fail the radius checks.
    float nearest = 1e9f;
    float farthest = 0.0f;
};

// Works in the mesh's own space and ignores height, position and scale, so a circle has to be
// built around its origin with its radius in metres.
Extent Measure(const sky::GameObject& shape) {
    Extent extent;
    const std::shared_ptr<sky::Mesh> mesh = shape.GetComponent<sky::MeshRenderer>()->sharedMesh();
    for (const sky::Vector3& v : mesh->vertices()) {
        const float d = std::hypot(v.x, v.z);
        extent.nearest = std::min(extent.nearest, d);
        extent.farthest = std::max(extent.farthest, d);
    }
    return extent;
}

// Compares exactly, so a blended or slightly altered vertex colour doesn't count as a match.
bool HasColour(const sky::GameObject& shape, const sky::Color& colour) {
    const auto& colours = shape.GetComponent<sky::MeshRenderer>()->sharedMesh()->colors();
    return std::find(colours.begin(), colours.end(), colour) != colours.end();
}

// A minimap camera as the match HUD makes it: 120 m up, orthographic, into a 256-pixel picture.
class MiniMapZoneTest : public EngineTest {
protected:
    MiniMapZoneTest() {
        sky::GameObject& eye = sky::GameObject::Create("MiniMapCamera");
        eye.transform().SetPosition({0.0f, 120.0f, 0.0f});
        minimap = &eye.AddComponent<sky::Camera>();
        minimap->SetOrthographic(true);
        minimap->SetOrthographicSize(90.0f);
        minimap->SetTargetTexture(sky::Texture::Create("minimap", 256, 256));
        overlay = &eye.AddComponent<MiniMapZone>();
        // A second camera that exists before the first frame, for the layer test to find beside
        // the minimap's.
        sky::GameObject::Create("PlayerCamera").AddComponent<sky::Camera>();
    }

    // Both pointers only refer to components; the game objects made in the constructor hold them.
    sky::Camera* minimap = nullptr;
    MiniMapZone* overlay = nullptr;
};

TEST_F(MiniMapZoneTest, DrawsTheCircleTheEdgeAndTheNextCircleAsTheZoneStands) {
    struct Case {
        const char* what;
        bool present;
        bool shrinking;
        bool targetKnown;
        bool nextShown;
    };
    const Case cases[] = {
        {"no zone on the map", false, false, false, false},
        {"waiting, the next centre not yet chosen", true, false, false, false},
        {"waiting, the next circle known", true, false, true, true},
        {"closing", true, true, true, true},
    };
    // Three pixels of a 256-pixel picture 180 m across.
    const float ring = 3.0f * 180.0f / 256.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZoneState& zone = ZoneState::Of(app);
        // The cases share one app and one overlay, so the state left by the case before has to go
        // first.
        zone.Reset();
        zone.present = c.present;
        zone.centre = {40.0f, -5.0f, -30.0f};
        zone.radius = 300.0f;
        zone.shrinking = c.shrinking;
        zone.targetKnown = c.targetKnown;
        zone.targetCentre = {10.0f, -5.0f, 0.0f};
        zone.targetRadius = 150.0f;
        Frames(1);

        // The object has to exist even with no zone on the map; absence shows as an inactive
        // object, not a null one.
        ASSERT_NE(overlay->current(), nullptr);
        EXPECT_EQ(overlay->current()->activeSelf(), c.present);
        EXPECT_EQ(overlay->next()->activeSelf(), c.nextShown);
        EXPECT_NEAR(overlay->ringWidth(), ring, 1e-4f);
        if (!c.present) {
            continue;
        }
        // The edge just inside the circle, the shade from the circle outwards past the picture.
        const sky::GameObject& current = *overlay->current();
        EXPECT_EQ(current.layer(), MiniMapZone::kLayer);
        EXPECT_FLOAT_EQ(current.transform().position().x, 40.0f);
        EXPECT_FLOAT_EQ(current.transform().position().z, -30.0f);
        // The zone's own height is -5, so a height between 115 and 120 shows that the shape hangs
        // just under the camera instead.
        EXPECT_LT(current.transform().position().y, 120.0f);
        EXPECT_GT(current.transform().position().y, 115.0f);
        const Extent edge = Measure(current);
        EXPECT_NEAR(edge.nearest, 300.0f - ring, 0.01f);
        EXPECT_GT(edge.farthest, 300.0f + 1000.0f);
        // Exactly one of the two edge colours may be present, which catches an edge that keeps its
        // old colour when the zone starts closing.
        EXPECT_TRUE(HasColour(current, c.shrinking ? overlay->ClosingColor : overlay->EdgeColor));
        EXPECT_FALSE(HasColour(current, c.shrinking ? overlay->EdgeColor : overlay->ClosingColor));
        EXPECT_TRUE(HasColour(current, overlay->OutsideColor));
        if (c.nextShown) {
            const sky::GameObject& next = *overlay->next();
            EXPECT_FLOAT_EQ(next.transform().position().x, 10.0f);
            EXPECT_FLOAT_EQ(next.transform().position().z, 0.0f);
            const Extent ringExtent = Measure(next);
            EXPECT_NEAR(ringExtent.nearest, 150.0f - ring, 0.01f);
            // Nothing reaches beyond the radius: the next circle is a bare ring from about 147.89
            // to 150 m, without the outer shade.
            EXPECT_NEAR(ringExtent.farthest, 150.0f, 0.01f);
            EXPECT_FALSE(HasColour(next, overlay->OutsideColor));
        }
    }
}

TEST_F(MiniMapZoneTest, FollowsTheShrinkingCircle) {
    ZoneState& zone = ZoneState::Of(app);
    zone.present = true;
    zone.radius = 300.0f;
    Frames(1);
    // Only the radius changes between the two frames. Since Measure doesn't see scale, the
    // vertices themselves must move, from about 297.89 to 247.89 m.
    zone.radius = 250.0f;
    Frames(1);
    EXPECT_NEAR(Measure(*overlay->current()).nearest, 250.0f - overlay->ringWidth(), 0.01f);
}

TEST_F(MiniMapZoneTest, OnlyTheMinimapCameraDrawsTheZoneLayer) {
    ZoneState::Of(app).present = true;
    ZoneState::Of(app).radius = 100.0f;
    Frames(1);
    // A camera that comes later (the player's, once the character spawns) is kept off it too.
    sky::Camera& later = sky::GameObject::Create("LaterCamera").AddComponent<sky::Camera>();
    Frames(1);
    for (const sky::Camera* camera : sky::Camera::allCameras()) {
        SCOPED_TRACE(camera->gameObject().name());
        EXPECT_EQ(camera->DrawsLayer(MiniMapZone::kLayer), camera == minimap);
    }
    EXPECT_FALSE(later.DrawsLayer(MiniMapZone::kLayer));
    // Only the zone's layer is withheld; the camera still draws the default one.
    EXPECT_TRUE(later.DrawsLayer(0));
}

}  // namespace
