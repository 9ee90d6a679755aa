/*
 * Finds the cameras of an App and converts points between world, viewport and screen space.
 * Cameras join a per-App list in Awake and stay listed while disabled, so each lookup filters by
 * state. Screen conversions go through viewport space, where HalfExtents supplies the size of the
 * view. Rays come from the viewport-to-world conversion, and the two matrices describe the same
 * view for rendering.
 */
#include "platform/engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/render/Screen.h"

namespace sky {

namespace {

// Every camera of one App in creation order; destroyed ones are dropped when the list is next read.
struct CameraList {
    std::vector<Ref<Camera>> cameras;

    std::vector<Camera*> Enabled() {
        // Has to come before the loop, which dereferences each entry unchecked.
        std::erase_if(cameras, [](const Ref<Camera>& c) { return !c; });
        std::vector<Camera*> out;
        for (const Ref<Camera>& c : cameras) {
            if (c->isActiveAndEnabled()) {
                out.push_back(c.get());
            }
        }
        return out;
    }
};

// Keeps the projection finite for a point in the camera's plane.
float SafeDepth(float z) {
    constexpr float kMinDepth = 1e-6f;
    if (std::fabs(z) >= kMinDepth) {
        return z;
    }
    // The sign survives, so a point just behind the camera stays behind: -1e-9 becomes -1e-6.
    return z < 0.0f ? -kMinDepth : kMinDepth;
}

}  // namespace

Camera* Camera::main() {
    // Read by many interface passes each frame: no list is built here.
    for (const Ref<Camera>& ref : App::Current().Slot<CameraList>().cameras) {
        Camera* camera = ref.get();
        // Destroyed cameras are not erased on this path, hence the null test.
        if (camera != nullptr && camera->isActiveAndEnabled() && camera->CompareTag("MainCamera")) {
            return camera;
        }
    }
    return nullptr;
}

Camera* Camera::current() {
    Camera* best = nullptr;
    for (Camera* camera : App::Current().Slot<CameraList>().Enabled()) {
        // With >= a later camera replaces an earlier one of equal depth: depths 0, 1, 1 give the
        // third.
        if (!camera->m_targetTexture && (best == nullptr || camera->m_depth >= best->m_depth)) {
            best = camera;
        }
    }
    return best;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> cameras = App::Current().Slot<CameraList>().Enabled();
    // The sort must be stable to keep creation order among equal depths, the same tie rule that
    // current() follows.
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](const Camera* a, const Camera* b) { return a->depth() < b->depth(); });
    return cameras;
}

int Camera::allCamerasCount() {
    return static_cast<int>(App::Current().Slot<CameraList>().Enabled().size());
}

void Camera::Awake() {
    gameObject().world().app().Slot<CameraList>().cameras.emplace_back(*this);
}

void Camera::SetFieldOfView(float degrees) {
    // An angle of 0 would give a view of zero height, which WorldToViewportPoint divides by;
    // towards 180 the tangent grows without bound.
    m_fieldOfView = std::clamp(degrees, kMinFieldOfView, kMaxFieldOfView);
}

int Camera::pixelWidth() const {
    return app().Service<ScreenState>().width();
}
int Camera::pixelHeight() const {
    return app().Service<ScreenState>().height();
}

float Camera::aspect() const {
    // Converted before dividing, as integer division would turn 1920 / 1080 into 1.
    return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

// At 60 degrees and 16:9 the half height is tan(30) = 0.577 and the half width 1.026. An
// orthographic size of 5 gives 5 and 8.89.
Vector2 Camera::HalfExtents() const {
    const float halfHeight =
        m_orthographic ? m_orthographicSize : std::tan(m_fieldOfView * 0.5f * Mathf::Deg2Rad);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
    const Transform& t = transform();
    // Only position and rotation are undone, so the object's scale does not affect the view.
    const Vector3 local = Quat::Inverse(t.rotation()) * (world - t.position());
    const Vector2 half = HalfExtents();
    const float scale = m_orthographic ? 1.0f : 1.0f / SafeDepth(local.z);
    // At 60 degrees a point 1.155 up and 2 ahead gives y = 0.5 + 0.5 * 1.155 / 2 / 0.577 = 1, the
    // top edge. Behind a perspective camera the negative depth mirrors x and y, so callers need to
    // look at z as well.
    return {0.5f + 0.5f * local.x * scale / half.x, 0.5f + 0.5f * local.y * scale / half.y, local.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewport) const {
    return {viewport.x * static_cast<float>(pixelWidth()), viewport.y * static_cast<float>(pixelHeight()),
            viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& screen) const {
    return {screen.x / static_cast<float>(pixelWidth()), screen.y / static_cast<float>(pixelHeight()),
            screen.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
    const Vector2 half = HalfExtents();
    // The perspective view widens with distance; at z = 0 every viewport point falls on the
    // camera's position.
    const float scale = m_orthographic ? 1.0f : viewport.z;
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x * scale,
                        (viewport.y * 2.0f - 1.0f) * half.y * scale, viewport.z};
    const Transform& t = transform();
    return t.position() + t.rotation() * local;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const Vector3& viewport) const {
    // The z passed in is ignored; the ray starts on the near plane.
    const Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, m_nearClipPlane});
    if (m_orthographic) {
        return {nearPoint, transform().forward()};
    }
    // A second point one unit deeper gives the direction, which therefore does not depend on the
    // near distance.
    const Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, m_nearClipPlane + 1.0f});
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
    return ViewportPointToRay(ScreenToViewportPoint(screen));
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    const glm::mat4 cameraToWorld =
        glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    // Built without scale, to agree with WorldToViewportPoint.
    return glm::inverse(cameraToWorld);
}

glm::mat4 Camera::projectionMatrix() const {
    if (m_orthographic) {
        const Vector2 half = HalfExtents();
        // The LH_NO variants fix handedness and depth range whatever GLM's configuration macros
        // say.
        return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, m_nearClipPlane, m_farClipPlane);
    }
    return glm::perspectiveLH_NO(m_fieldOfView * Mathf::Deg2Rad, aspect(), m_nearClipPlane, m_farClipPlane);
}

void Camera::WriteState(nlohmann::json& out) const {
    out["enabled"] = enabled();
    out["fieldOfView"] = m_fieldOfView;
    out["depth"] = m_depth;
    out["nearClipPlane"] = m_nearClipPlane;
    out["farClipPlane"] = m_farClipPlane;
    out["orthographic"] = m_orthographic;
}

}  // namespace sky
