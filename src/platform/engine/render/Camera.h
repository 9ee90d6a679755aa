#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/Behaviour.h"
#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/Ray.h"
#include "platform/engine/render/Texture.h"

namespace sky {

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// A view of the scene the front end renders: it looks along its object's +Z with +Y up and fills the
// whole screen. Cameras draw in increasing depth; the last one drawn is the camera in use.
//
// Screen points are pixels from the bottom-left corner (y up) with z the distance in front of the
// camera along its forward axis, so a point behind the camera has z < 0. Viewport points are the same
// with x and y in [0, 1].
class Camera final : public Behaviour {
public:
    static constexpr float kMinFieldOfView = 0.00001f;
    static constexpr float kMaxFieldOfView = 179.0f;

    // The first enabled camera, in creation order, on an active object tagged "MainCamera"; null
    // when there is none.
    static Camera* main();
    // The enabled screen camera (one without a target texture) of the greatest depth, of those of
    // equal depth the last created: the one the player sees through. Null when there is none.
    static Camera* current();
    // Every enabled camera on an active object, in drawing order (increasing depth, creation order
    // among equals).
    static std::vector<Camera*> allCameras();
    static int allCamerasCount();

    // Vertical field of view in degrees, kept within [kMinFieldOfView, kMaxFieldOfView].
    float fieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees);
    float nearClipPlane() const { return m_nearClipPlane; }
    void SetNearClipPlane(float distance) { m_nearClipPlane = distance; }
    float farClipPlane() const { return m_farClipPlane; }
    void SetFarClipPlane(float distance) { m_farClipPlane = distance; }
    float depth() const { return m_depth; }
    void SetDepth(float depth) { m_depth = depth; }
    CameraClearFlags clearFlags() const { return m_clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { m_clearFlags = flags; }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void SetBackgroundColor(const Color& color) { m_backgroundColor = color; }
    bool orthographic() const { return m_orthographic; }
    void SetOrthographic(bool orthographic) { m_orthographic = orthographic; }
    // Half the view's height in world units, for an orthographic camera.
    float orthographicSize() const { return m_orthographicSize; }
    void SetOrthographicSize(float size) { m_orthographicSize = size; }
    // The layers this camera draws (bit i for layer i).
    std::uint32_t cullingMask() const { return m_cullingMask; }
    void SetCullingMask(std::uint32_t mask) { m_cullingMask = mask; }
    bool DrawsLayer(int layer) const {
        return layer >= 0 && layer < 32 && ((m_cullingMask >> layer) & 1u) != 0;
    }
    // Set, the camera draws into this texture (a minimap, a scope) instead of onto the screen.
    const std::shared_ptr<Texture>& targetTexture() const { return m_targetTexture; }
    void SetTargetTexture(std::shared_ptr<Texture> texture) { m_targetTexture = std::move(texture); }

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Vector3 WorldToScreenPoint(const Vector3& world) const;
    Vector3 WorldToViewportPoint(const Vector3& world) const;
    // z of the point is the distance in front of the camera.
    Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
    Vector3 ScreenToWorldPoint(const Vector3& screen) const;
    Vector3 ScreenToViewportPoint(const Vector3& screen) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewport) const;
    // From the near plane through the point, in world space.
    Ray ViewportPointToRay(const Vector3& viewport) const;
    Ray ScreenPointToRay(const Vector3& screen) const;

    // For the front end: world to camera space (left-handed, +Z forward) and camera space to clip
    // space (depth -1..1).
    glm::mat4 worldToCameraMatrix() const;
    glm::mat4 projectionMatrix() const;

    void Awake() override;

    std::string TypeName() const override { return "Camera"; }
    void WriteState(nlohmann::json& out) const override;

private:
    // Half extents of the view at distance 1 (perspective) or of the view itself (orthographic).
    Vector2 HalfExtents() const;

    float m_fieldOfView = 60.0f;
    float m_nearClipPlane = 0.3f;
    float m_farClipPlane = 1000.0f;
    float m_depth = 0.0f;
    CameraClearFlags m_clearFlags = CameraClearFlags::Skybox;
    Color m_backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    bool m_orthographic = false;
    float m_orthographicSize = 5.0f;
    std::uint32_t m_cullingMask = 0xFFFFFFFFu;
    std::shared_ptr<Texture> m_targetTexture;
};

}  // namespace sky
