#pragma once

#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/Ref.h"

namespace sky {
class Camera;
class GameObject;
}  // namespace sky

// The safe zone in the minimap's picture, from the App's `ZoneState`: the ground outside the circle
// shaded, the circle's edge (blue while it waits, red while it closes) and, once it is known, the
// circle the zone closes to as a white ring. It sits on the minimap's camera; its shapes lie flat just
// under that camera, on a layer every other camera leaves out, so they never show in the world.
class MiniMapZone : public sky::Behaviour {
public:
    static constexpr int kLayer = 29;

    std::string TypeName() const override { return "MiniMapZone"; }

    int Segments = 96;
    // Width of the edge and of the next circle's ring, in pixels of the minimap's picture.
    float RingPixels = 3.0f;
    sky::Color OutsideColor{0.60f, 0.04f, 0.10f, 0.42f};
    sky::Color EdgeColor{0.20f, 0.55f, 1.00f, 0.95f};
    sky::Color ClosingColor{1.00f, 0.22f, 0.16f, 0.95f};
    sky::Color NextColor{1.00f, 1.00f, 1.00f, 0.95f};

    void Start() override;
    void LateUpdate() override;

    // What the picture shows now (null before the first frame).
    sky::GameObject* current() const { return m_current.object.get(); }
    sky::GameObject* next() const { return m_next.object.get(); }
    // World units one ring is wide at the camera's present view.
    float ringWidth() const;

private:
    struct Shape {
        sky::Ref<sky::GameObject> object;
        std::string mesh;
        float radius = -1.0f;
        float width = -1.0f;
        sky::Color colour{0.0f, 0.0f, 0.0f, 0.0f};
    };

    Shape MakeShape(const char* role);
    // Rebuilds the shape's mesh when its radius, width or colour moved on; the shade outside is drawn
    // only with the current circle.
    void Draw(Shape& shape, float radius, float width, const sky::Color& colour, bool withShade);
    void Place(Shape& shape, const sky::Vector3& centre, float height);
    void KeepLayerToThisCamera();

    sky::Ref<sky::Camera> m_camera;
    Shape m_current;
    Shape m_next;
};
