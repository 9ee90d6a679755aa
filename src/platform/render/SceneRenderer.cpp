#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/PostProcessVolume.h"
#include "platform/engine/render/RenderQuery.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/TextureCache.h"

namespace sky {

namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
uniform mat4 uMvp;
uniform mat4 uModel;
uniform mat3 uNormal;
out vec3 vNormal;
out vec4 vColor;
void main() {
    gl_Position = uMvp * vec4(aPosition, 1.0);
    vNormal = uNormal * aNormal;
    vColor = aColor;
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
uniform vec4 uTint;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec4 fragColor;
void main() {
    vec4 base = uTint * vColor;
    if (uLit == 0) {
        fragColor = base;
        return;
    }
    float diffuse = max(dot(normalize(vNormal), -uLightDir), 0.0);
    fragColor = vec4(base.rgb * (uAmbient + uLightColor * diffuse), base.a);
}
)";

// Light when a scene has no directional light: from above, a little from the front left.
const Vector3 kDefaultLightDirection = glm::normalize(Vector3{0.3f, -1.0f, 0.45f});
constexpr Vector3 kAmbient{0.38f, 0.38f, 0.42f};
// World size of one particle.
constexpr float kParticleSize = 0.15f;

glm::mat4 ModelMatrix(const Transform& transform) {
    return glm::translate(glm::mat4(1.0f), transform.position()) * glm::mat4_cast(transform.rotation()) *
           glm::scale(glm::mat4(1.0f), transform.lossyScale());
}

Vector4 ToVec4(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

Color Lerp(const Color& a, const Color& b, const float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

void ClearFor(const Camera& camera) {
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox: {
            const Color sky = SceneRenderer::kSkyColor;
            glClearColor(sky.r, sky.g, sky.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::Nothing:
            break;
    }
}

}  // namespace

SceneRenderer::SceneRenderer() : m_program(std::make_unique<GlProgram>(kVertexShader, kFragmentShader)) {
    m_uMvp = m_program->Uniform("uMvp");
    m_uModel = m_program->Uniform("uModel");
    m_uNormal = m_program->Uniform("uNormal");
    m_uTint = m_program->Uniform("uTint");
    m_uLit = m_program->Uniform("uLit");
    m_uLightDir = m_program->Uniform("uLightDir");
    m_uLightColor = m_program->Uniform("uLightColor");
    m_uAmbient = m_program->Uniform("uAmbient");

    for (std::size_t i = 0; i < m_meshes.size(); ++i) {
        const MeshData data = BuildPrimitiveMesh(static_cast<PrimitiveType>(i));
        std::vector<Vertex> vertices;
        vertices.reserve(data.positions.size());
        for (std::size_t v = 0; v < data.positions.size(); ++v) {
            vertices.push_back({data.positions[v], data.normals[v], Vector4{1.0f}});
        }
        Mesh& mesh = m_meshes[i];
        glGenVertexArrays(1, &mesh.vao);
        glGenBuffers(1, &mesh.vbo);
        glBindVertexArray(mesh.vao);
        glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
                     vertices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, normal)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                              reinterpret_cast<void*>(offsetof(Vertex, color)));
        mesh.vertexCount = static_cast<int>(vertices.size());
    }
    glGenVertexArrays(1, &m_dynamicVao);
    glGenBuffers(1, &m_dynamicVbo);
    glBindVertexArray(m_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_dynamicVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, target] : m_targets) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    for (Mesh& mesh : m_meshes) {
        glDeleteBuffers(1, &mesh.vbo);
        glDeleteVertexArrays(1, &mesh.vao);
    }
    glDeleteBuffers(1, &m_dynamicVbo);
    glDeleteVertexArrays(1, &m_dynamicVao);
}

SceneOverlay SceneRenderer::Render(const int width, const int height, TextureCache& textures) {
    SceneOverlay overlay;
    glUseProgram(m_program->id());
    SetLight();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    for (Camera* camera : Camera::allCameras()) {
        if (camera->targetTexture()) {
            DrawIntoTarget(*camera, textures, overlay);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    std::vector<Camera*> screenCameras;
    for (Camera* camera : Camera::allCameras()) {
        if (!camera->targetTexture()) {
            screenCameras.push_back(camera);
        }
    }
    glUseProgram(m_program->id());
    for (std::size_t i = 0; i < screenCameras.size(); ++i) {
        DrawCamera(*screenCameras[i], width, height, i + 1 == screenCameras.size(), overlay);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    return overlay;
}

void SceneRenderer::SetLight() {
    Vector3 direction = kDefaultLightDirection;
    Vector3 color{1.0f};
    for (Light* light : GameObject::FindObjectsOfType<Light>()) {
        if (light->isActiveAndEnabled() && light->type() == LightType::Directional) {
            direction = glm::normalize(light->transform().forward());
            const Color& c = light->color();
            color = Vector3{c.r, c.g, c.b} * light->intensity();
            break;
        }
    }
    glUniform3fv(m_uLightDir, 1, glm::value_ptr(direction));
    glUniform3fv(m_uLightColor, 1, glm::value_ptr(color));
    glUniform3fv(m_uAmbient, 1, glm::value_ptr(kAmbient));
}

SceneRenderer::Target& SceneRenderer::TargetFor(const std::string& name, const int width, const int height) {
    Target& target = m_targets[name];
    if (target.framebuffer != 0 && target.width == width && target.height == height) {
        return target;
    }
    if (target.framebuffer == 0) {
        glGenFramebuffers(1, &target.framebuffer);
        glGenTextures(1, &target.color);
        glGenRenderbuffers(1, &target.depth);
    }
    target.width = width;
    target.height = height;
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
    return target;
}

void SceneRenderer::DrawIntoTarget(const Camera& camera, TextureCache& textures, SceneOverlay& overlay) {
    const Texture& texture = *camera.targetTexture();
    if (!TextureCache::IsSafeName(texture.name())) {
        return;
    }
    constexpr int kDefaultTargetSize = 256;
    const int width = texture.width() > 0 ? std::min(texture.width(), 4096) : kDefaultTargetSize;
    const int height = texture.height() > 0 ? std::min(texture.height(), 4096) : kDefaultTargetSize;
    Target& target = TargetFor(texture.name(), width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glViewport(0, 0, width, height);
    DrawCamera(camera, width, height, false, overlay);
    textures.SetRenderTarget(texture.name(), target.color, width, height);
}

void SceneRenderer::DrawCamera(const Camera& camera, const int width, const int height, const bool inUse,
                               SceneOverlay& overlay) {
    ClearFor(camera);
    glm::mat4 projection = camera.projectionMatrix();
    if (camera.targetTexture()) {
        // The camera's own projection follows the screen's shape; its picture has the texture's.
        projection[0][0] *= camera.aspect() / (static_cast<float>(width) / static_cast<float>(height));
        // Drawn upside down, so the texture's first row is the picture's top, as images are.
        projection = glm::scale(glm::mat4(1.0f), Vector3{1.0f, -1.0f, 1.0f}) * projection;
    }
    const glm::mat4 viewProjection = projection * camera.worldToCameraMatrix();
    DrawMeshes(camera, viewProjection, overlay);
    DrawRibbons(camera, viewProjection, overlay);
    ++overlay.camerasDrawn;
    if (!inUse) {
        return;
    }
    CollectTexts(camera, width, height, overlay);
    if (const PostProcessVolume* volume = camera.gameObject().GetComponent<PostProcessVolume>();
        volume != nullptr && volume->isActiveAndEnabled()) {
        overlay.effects = volume->profile();
    }
}

void SceneRenderer::DrawMeshes(const Camera& camera, const glm::mat4& viewProjection, SceneOverlay& overlay) {
    glUniform1i(m_uLit, 1);
    for (MeshRenderer* renderer : VisibleTo<MeshRenderer>(camera)) {
        // Content meshes have no geometry loader yet: they show as their bounds' box.
        const PrimitiveType type = renderer->primitive().value_or(PrimitiveType::Cube);
        const Mesh& mesh = m_meshes[static_cast<std::size_t>(type)];
        const glm::mat4 model = ModelMatrix(renderer->transform());
        const glm::mat4 mvp = viewProjection * model;
        const glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(model)));
        const std::shared_ptr<Material> material = renderer->sharedMaterial();
        const Vector4 tint = material ? ToVec4(material->color()) : Vector4{1.0f};
        glUniformMatrix4fv(m_uMvp, 1, GL_FALSE, glm::value_ptr(mvp));
        glUniformMatrix4fv(m_uModel, 1, GL_FALSE, glm::value_ptr(model));
        glUniformMatrix3fv(m_uNormal, 1, GL_FALSE, glm::value_ptr(normal));
        glUniform4fv(m_uTint, 1, glm::value_ptr(tint));
        glBindVertexArray(mesh.vao);
        glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount);
        ++overlay.drawCalls;
    }
}

void SceneRenderer::DrawRibbons(const Camera& camera, const glm::mat4& viewProjection,
                                SceneOverlay& overlay) {
    m_dynamic.clear();
    const Vector3 eye = camera.transform().position();
    for (LineRenderer* line : VisibleTo<LineRenderer>(camera)) {
        const float multiplier = line->widthMultiplier();
        AddRibbon(line->WorldPositions(), line->startWidth() * multiplier, line->endWidth() * multiplier,
                  line->startColor(), line->endColor(), eye, line->loop());
    }
    for (TrailRenderer* trail : VisibleTo<TrailRenderer>(camera)) {
        std::vector<Vector3> points;
        points.reserve(trail->points().size());
        for (const TrailRenderer::Point& point : trail->points()) {
            points.push_back(point.position);
        }
        // The newest point is the head: the start width and colour belong to it.
        std::reverse(points.begin(), points.end());
        AddRibbon(points, trail->startWidth(), trail->endWidth(), trail->startColor(), trail->endColor(), eye,
                  false);
    }
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    for (ParticleSystem* system : VisibleTo<ParticleSystem>(camera)) {
        const float lifetime = std::max(system->startLifetime(), 0.001f);
        for (const ParticleSystem::Particle& particle : system->particles()) {
            Color color = system->startColor();
            color.a *= std::clamp(1.0f - particle.age / lifetime, 0.0f, 1.0f);
            AddBillboard(particle.position, kParticleSize, color, right, up);
        }
    }
    if (m_dynamic.empty()) {
        return;
    }
    glUniform1i(m_uLit, 0);
    const glm::mat4 identity(1.0f);
    glUniformMatrix4fv(m_uMvp, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniformMatrix4fv(m_uModel, 1, GL_FALSE, glm::value_ptr(identity));
    glUniform4f(m_uTint, 1.0f, 1.0f, 1.0f, 1.0f);
    glBindVertexArray(m_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_dynamicVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_dynamic.size() * sizeof(Vertex)),
                 m_dynamic.data(), GL_STREAM_DRAW);
    // Translucent strips must not hide each other.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_dynamic.size()));
    glDepthMask(GL_TRUE);
    ++overlay.drawCalls;
}

void SceneRenderer::AddRibbon(const std::vector<Vector3>& points, const float startWidth,
                              const float endWidth, const Color& startColor, const Color& endColor,
                              const Vector3& eye, const bool loop) {
    if (points.size() < 2) {
        return;
    }
    std::vector<Vector3> path = points;
    if (loop) {
        path.push_back(points.front());
    }
    const std::size_t last = path.size() - 1;
    auto sideAt = [&](const std::size_t i) {
        const Vector3 along = path[std::min(i + 1, last)] - path[i == 0 ? 0 : i - 1];
        Vector3 side = glm::cross(along, eye - path[i]);
        const float length = glm::length(side);
        return length > 1e-6f ? side / length : Vector3{0.0f, 1.0f, 0.0f};
    };
    for (std::size_t i = 0; i < last; ++i) {
        const float t0 = static_cast<float>(i) / static_cast<float>(last);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(last);
        const Vector3 s0 = sideAt(i) * (0.5f * (startWidth + (endWidth - startWidth) * t0));
        const Vector3 s1 = sideAt(i + 1) * (0.5f * (startWidth + (endWidth - startWidth) * t1));
        const Vector4 c0 = ToVec4(Lerp(startColor, endColor, t0));
        const Vector4 c1 = ToVec4(Lerp(startColor, endColor, t1));
        const Vector3 n{0.0f};
        m_dynamic.push_back({path[i] - s0, n, c0});
        m_dynamic.push_back({path[i] + s0, n, c0});
        m_dynamic.push_back({path[i + 1] + s1, n, c1});
        m_dynamic.push_back({path[i] - s0, n, c0});
        m_dynamic.push_back({path[i + 1] + s1, n, c1});
        m_dynamic.push_back({path[i + 1] - s1, n, c1});
    }
}

void SceneRenderer::AddBillboard(const Vector3& center, const float size, const Color& color,
                                 const Vector3& right, const Vector3& up) {
    const Vector3 r = right * (size * 0.5f);
    const Vector3 u = up * (size * 0.5f);
    const Vector4 c = ToVec4(color);
    const Vector3 n{0.0f};
    m_dynamic.push_back({center - r - u, n, c});
    m_dynamic.push_back({center + r - u, n, c});
    m_dynamic.push_back({center + r + u, n, c});
    m_dynamic.push_back({center - r - u, n, c});
    m_dynamic.push_back({center + r + u, n, c});
    m_dynamic.push_back({center - r + u, n, c});
}

void SceneRenderer::CollectTexts(const Camera& camera, const int width, const int height,
                                 SceneOverlay& overlay) const {
    (void)width;
    for (TextMesh* text : VisibleTo<TextMesh>(camera)) {
        if (text->text().empty()) {
            continue;
        }
        const Vector3 screen = camera.WorldToScreenPoint(text->transform().position());
        if (screen.z <= camera.nearClipPlane() || screen.z > camera.farClipPlane()) {
            continue;
        }
        // A point of the font is characterSize world units; at distance z one world unit covers
        // this many pixels.
        const float pixelsPerUnit =
            camera.orthographic()
                ? static_cast<float>(height) / (2.0f * camera.orthographicSize())
                : static_cast<float>(height) /
                      (2.0f * screen.z * std::tan(camera.fieldOfView() * 0.5f * 0.0174533f));
        const float points = static_cast<float>(text->fontSize() > 0 ? text->fontSize() : 13);
        // The engine's 3D text is ten times finer than its point size suggests.
        const float pixelSize =
            std::clamp(points * text->characterSize() * 0.1f * pixelsPerUnit, 4.0f, 256.0f);
        overlay.texts.push_back(ScreenText{Vector2{screen.x, static_cast<float>(height) - screen.y},
                                           text->text(), text->color(), pixelSize, text->anchor()});
    }
}

}  // namespace sky
