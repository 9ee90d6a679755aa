#include "match/MiniMapZone.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <fmt/format.h>

#include "match/ZoneState.h"
#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/MeshLibrary.h"
#include "platform/engine/render/MeshRenderer.h"

namespace {

constexpr float kPi = 3.14159265358979f;
// The shade reaches this far past the edge: beyond any picture the minimap shows.
constexpr float kShadeReach = 5000.0f;
// Below the camera, inside its near plane's reach, the shade lowest so the rings lie over it.
constexpr float kShadeDepth = 3.0f;
constexpr float kNextDepth = 2.8f;
constexpr int kDefaultPictureRows = 256;

// A flat ring from `inner` to `outer` around the origin, into the vertex lists.
void Ring(std::vector<sky::Vector3>& vertices, std::vector<sky::Color>& colours,
          std::vector<std::uint32_t>& triangles, const int segments, const float inner, const float outer,
          const sky::Color& colour) {
    const auto first = static_cast<std::uint32_t>(vertices.size());
    for (int i = 0; i <= segments; ++i) {
        const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(segments);
        const float s = std::sin(angle);
        const float c = std::cos(angle);
        vertices.push_back({s * inner, 0.0f, c * inner});
        vertices.push_back({s * outer, 0.0f, c * outer});
        colours.push_back(colour);
        colours.push_back(colour);
    }
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(segments); ++i) {
        const std::uint32_t a = first + i * 2;
        triangles.insert(triangles.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

bool Near(const float a, const float b) {
    return std::abs(a - b) <= 0.01f + 0.0005f * std::abs(b);
}

}  // namespace

void MiniMapZone::Start() {
    m_camera = gameObject().GetComponent<sky::Camera>();
    if (m_camera) {
        m_camera->SetCullingMask(m_camera->cullingMask() | (1u << kLayer));
    }
    m_current = MakeShape("Current");
    m_next = MakeShape("Next");
}

MiniMapZone::Shape MiniMapZone::MakeShape(const char* role) {
    Shape shape;
    // One minimap an App: the names are the same on every run, as a state dump compares them.
    shape.mesh = fmt::format("MiniMapZone/{}", role);
    sky::GameObject& object = sky::GameObject::Create(fmt::format("MiniMapZone{}", role));
    object.SetLayer(kLayer);
    sky::MeshRenderer& renderer = object.AddComponent<sky::MeshRenderer>();
    renderer.SetCastShadows(false);
    auto material = sky::Material::Create(shape.mesh);
    // Just under opaque: the vertex colours carry the shapes' own alpha.
    material->SetColor({1.0f, 1.0f, 1.0f, 0.99f});
    renderer.SetSharedMaterial(material);
    // One mesh per shape, edited in place, so a copy on the graphics card sees each change.
    app().Service<sky::MeshLibrary>().Register(sky::Mesh::Create(shape.mesh));
    renderer.SetMesh(shape.mesh);
    object.SetActive(false);
    shape.object = &object;
    return shape;
}

float MiniMapZone::ringWidth() const {
    if (!m_camera) {
        return 1.0f;
    }
    const auto& texture = m_camera->targetTexture();
    const int rows = texture && texture->height() > 0 ? texture->height() : kDefaultPictureRows;
    // World units across the picture's height: an orthographic camera's view is twice its size.
    float across = 2.0f * m_camera->orthographicSize();
    if (!m_camera->orthographic()) {
        const float height = std::max(1.0f, m_camera->transform().position().y);
        across = 2.0f * height * std::tan(m_camera->fieldOfView() * 0.5f * kPi / 180.0f);
    }
    return std::max(0.05f, RingPixels * across / static_cast<float>(rows));
}

void MiniMapZone::LateUpdate() {
    if (!m_current.object || !m_next.object) {
        return;
    }
    KeepLayerToThisCamera();
    const ZoneState& zone = ZoneState::Of(app());
    const bool shown = zone.present && zone.radius > 0.0f;
    if (m_current.object->activeSelf() != shown) {
        m_current.object->SetActive(shown);
    }
    const bool nextShown = shown && zone.targetKnown && zone.targetRadius > 0.0f;
    if (m_next.object->activeSelf() != nextShown) {
        m_next.object->SetActive(nextShown);
    }
    if (!shown) {
        return;
    }
    const float width = ringWidth();
    const float top = transform().position().y;
    Draw(m_current, zone.radius, width, zone.shrinking ? ClosingColor : EdgeColor, true);
    Place(m_current, zone.centre, top - kShadeDepth);
    if (nextShown) {
        Draw(m_next, zone.targetRadius, width, NextColor, false);
        Place(m_next, zone.targetCentre, top - kNextDepth);
    }
}

void MiniMapZone::Draw(Shape& shape, const float radius, const float width, const sky::Color& colour,
                       const bool withShade) {
    if (Near(shape.radius, radius) && Near(shape.width, width) && shape.colour == colour) {
        return;
    }
    shape.radius = radius;
    shape.width = width;
    shape.colour = colour;
    const int segments = std::max(Segments, 8);
    std::vector<sky::Vector3> vertices;
    std::vector<sky::Color> colours;
    std::vector<std::uint32_t> triangles;
    // The edge lies just inside the circle: whoever stands on the ring is still safe.
    Ring(vertices, colours, triangles, segments, std::max(0.0f, radius - width), radius, colour);
    if (withShade) {
        Ring(vertices, colours, triangles, segments, radius, radius + kShadeReach, OutsideColor);
    }
    const std::shared_ptr<sky::Mesh> mesh = app().Service<sky::MeshLibrary>().Find(shape.mesh);
    if (!mesh) {
        return;
    }
    const std::size_t count = vertices.size();
    mesh->SetVertices(std::move(vertices));
    mesh->SetNormals(std::vector<sky::Vector3>(count, sky::Vector3{0.0f, 1.0f, 0.0f}));
    mesh->SetColors(std::move(colours));
    mesh->SetTriangles(std::move(triangles));
}

void MiniMapZone::Place(Shape& shape, const sky::Vector3& centre, const float height) {
    const sky::Vector3 at{centre.x, height, centre.z};
    if (shape.object->transform().position() != at) {
        shape.object->transform().SetPosition(at);
    }
}

void MiniMapZone::KeepLayerToThisCamera() {
    constexpr std::uint32_t bit = 1u << kLayer;
    for (sky::Camera* camera : sky::Camera::allCameras()) {
        if (camera != m_camera.get() && (camera->cullingMask() & bit) != 0) {
            camera->SetCullingMask(camera->cullingMask() & ~bit);
        }
    }
}
