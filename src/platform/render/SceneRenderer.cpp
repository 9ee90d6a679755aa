/*
 * Draws the scene with OpenGL, camera by camera, and returns texts, effects and counters in a
 * SceneOverlay. Render finds the sun, draws the cameras that have a target texture, then the ones
 * for the screen. Each goes through DrawCamera: shadow map if it applies, opaque meshes, sky,
 * translucent meshes, then ribbons and particles. m_frameInstances and m_dynamic are scratch lists
 * rebuilt for each pass, so their contents must be uploaded and drawn before the next pass refills
 * them. The OpenGL context has to be current for the renderer's whole life.
 */
#include "platform/render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <tuple>

#include <GL/glew.h>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <glm/mat3x3.hpp>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Frustum.h"
#include "platform/engine/render/Light.h"
#include "platform/engine/render/LineRenderer.h"
#include "platform/engine/render/MeshRenderer.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/PostProcessVolume.h"
#include "platform/engine/render/RenderQuery.h"
#include "platform/engine/render/RenderSettings.h"
#include "platform/engine/render/TextMesh.h"
#include "platform/engine/render/TrailRenderer.h"
#include "platform/render/PrimitiveMeshes.h"
#include "platform/render/TextureCache.h"

namespace sky {

namespace {

// The input locations match the layout of GpuMeshCache and, for 0 to 3, DescribeDynamicVertices; a
// change to one needs the others changed. The four model inputs are the matrix's columns. vShadow
// skips the division by w, which is right only because the light's projection is orthographic. The
// 1e-12 floor avoids a division by zero for an axis scaled to nothing.
constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
layout(location = 8) in vec4 aTint;
uniform mat4 uViewProjection;
uniform mat4 uShadowMatrix;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUV;
out vec3 vWorld;
out vec3 vShadow;
void main() {
    mat4 model = mat4(aModel0, aModel1, aModel2, aModel3);
    vec4 world = model * vec4(aPosition, 1.0);
    // The inverse transpose of a rotation times a scale: each axis divided by its length squared.
    vec3 c0 = model[0].xyz;
    vec3 c1 = model[1].xyz;
    vec3 c2 = model[2].xyz;
    mat3 normalMatrix = mat3(c0 / max(dot(c0, c0), 1e-12), c1 / max(dot(c1, c1), 1e-12),
                             c2 / max(dot(c2, c2), 1e-12));
    vNormal = normalMatrix * aNormal;
    vColor = aColor * aTint;
    vUV = aUV;
    vWorld = world.xyz;
    vShadow = (uShadowMatrix * world).xyz * 0.5 + 0.5;
    gl_Position = uViewProjection * world;
}
)";

// Points outside the shadow map stay lit. The shadow bias grows as light grazes: facing 1 uses it
// once, facing 0.5 two and a half times. Ambient is full for a normal pointing up and 0.6 of that
// pointing down. Fog example: a range of 50 to 100 seen from 10 above the ground becomes 60 to
// 120, so a point 90 away is half fogged. Unlit drawing never normalises the normal, so it may be
// zero.
constexpr const char* kFragmentShader = R"(#version 330 core
in vec3 vNormal;
in vec4 vColor;
in vec2 vUV;
in vec3 vWorld;
in vec3 vShadow;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform int uFog;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform float uGroundHeight;
uniform int uShadows;
uniform float uShadowStrength;
uniform float uShadowBias;
uniform sampler2DShadow uShadowMap;
uniform int uTextured;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    vec4 base = vColor;
    if (uTextured == 1) {
        base *= texture(uTexture, vUV);
    }
    vec3 color = base.rgb;
    if (uLit == 1) {
        vec3 n = normalize(vNormal);
        float facing = dot(n, -uLightDir);
        float diffuse = max(facing, 0.0);
        float light = 1.0;
        if (uShadows == 1 && facing > 0.0 && all(greaterThan(vShadow, vec3(0.0))) &&
            all(lessThan(vShadow, vec3(1.0)))) {
            // About a texel's width of depth, more where the light grazes the surface.
            float bias = uShadowBias * (1.0 + 3.0 * (1.0 - facing));
            // One filtered compare: the card blends the four nearest texels' results.
            float sum = texture(uShadowMap, vec3(vShadow.xy, vShadow.z - bias));
            light = 1.0 - uShadowStrength * (1.0 - sum);
        }
        // Ambient from the sky above is a little brighter than from the ground below.
        vec3 ambient = uAmbient * (0.8 + 0.2 * n.y);
        color = base.rgb * (ambient + uLightColor * diffuse * light);
    }
    if (uFog == 1) {
        // Thinner air higher up: the range grows with the eye's height.
        vec2 range = uFogRange + max(uEye.y - uGroundHeight, 0.0) * vec2(1.0, 2.0);
        float fog = clamp((length(vWorld - uEye) - range.x) / max(range.y - range.x, 0.001), 0.0, 1.0);
        color = mix(color, uFogColor, fog);
    }
    fragColor = vec4(color, base.a);
}
)";

// Uses the same input locations as the main shader, so the same vertex arrays feed both; normals,
// colours and tints are left unread.
constexpr const char* kDepthVertexShader = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 4) in vec4 aModel0;
layout(location = 5) in vec4 aModel1;
layout(location = 6) in vec4 aModel2;
layout(location = 7) in vec4 aModel3;
uniform mat4 uViewProjection;
void main() {
    gl_Position = uViewProjection * mat4(aModel0, aModel1, aModel2, aModel3) * vec4(aPosition, 1.0);
}
)";

// Writes no colour; the depth that the card stores by itself is the whole result.
constexpr const char* kDepthFragmentShader = R"(#version 330 core
void main() {
}
)";

// One triangle over the whole screen; each pixel looks up the sky along its view direction.
constexpr const char* kSkyVertexShader = R"(#version 330 core
out vec2 vNdc;
void main() {
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Carries the pixel back to the far plane and takes the direction from the eye to it. The lower
// colour is reached in full at a direction y of -0.25. uSunDir is the way the light travels, so it
// is negated to find the sun; the high power draws the small disc and the low one the wide glow.
constexpr const char* kSkyFragmentShader = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBelow;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
out vec4 fragColor;
void main() {
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 color = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(dir.y, 0.0, 1.0), 0.6))
                              : mix(uHorizon, uBelow, clamp(-dir.y * 4.0, 0.0, 1.0));
    float sun = max(dot(dir, -uSunDir), 0.0);
    color += uSunColor * (pow(sun, 600.0) * 0.8 + pow(sun, 12.0) * 0.15);
    fragColor = vec4(color, 1.0);
}
)";

// Light when a scene has no directional light: from above, a little from the front left.
const Vector3 kDefaultLightDirection = glm::normalize(Vector3{0.3f, -1.0f, 0.45f});
// World size of one particle.
constexpr float kParticleSize = 0.15f;
// Unit 0 is left to material textures. The two samplers have different types, and OpenGL refuses
// to draw when such samplers share a unit.
constexpr GLint kShadowUnit = 1;
Vector4 ToVec4(const Color& color) {
    return {color.r, color.g, color.b, color.a};
}

Vector3 ToVec3(const Color& color) {
    return {color.r, color.g, color.b};
}

// The fraction is not clamped; AddRibbon passes values from 0 to 1.
Color Lerp(const Color& a, const Color& b, const float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The builder's vertices are already spelled out per triangle, so the indices simply count up: 0,
// 1, 2 and so on. They are there because meshes are drawn through an index buffer.
std::shared_ptr<Mesh> PrimitiveAsMesh(const PrimitiveType type) {
    const MeshData data = BuildPrimitiveMesh(type);
    auto mesh = Mesh::Create(std::string(PrimitiveName(type)));
    std::vector<std::uint32_t> indices(data.positions.size());
    for (std::size_t i = 0; i < indices.size(); ++i) {
        indices[i] = static_cast<std::uint32_t>(i);
    }
    mesh->SetVertices(data.positions);
    mesh->SetNormals(data.normals);
    mesh->SetTriangles(std::move(indices));
    return mesh;
}

// glUniform calls write to the program in use, not to the one passed here for the name lookup. The
// caller must have made that program current; the same holds for SetVector and SetInt.
void SetMatrix(const GlProgram& program, const char* name, const glm::mat4& m) {
    glUniformMatrix4fv(program.Uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

void SetVector(const GlProgram& program, const char* name, const Vector3& v) {
    glUniform3fv(program.Uniform(name), 1, glm::value_ptr(v));
}

void SetInt(const GlProgram& program, const char* name, const int value) {
    glUniform1i(program.Uniform(name), value);
}

// Pointers to a vertex array of SceneRenderer's vertex layout.
void DescribeDynamicVertices(const std::size_t stride) {
    // The offsets follow the order of Vertex: position, normal, colour, coordinates. With three
    // and four floats per vector they are 0, 12, 24 and 40 bytes. The calls record the buffer
    // bound at this moment into the bound vertex array, so both must be bound first.
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride), reinterpret_cast<void*>(0));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(sizeof(Vector3)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(2 * sizeof(Vector3)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
                          reinterpret_cast<void*>(2 * sizeof(Vector3) + sizeof(Vector4)));
}

// Vertices without an instance stream draw once, untransformed and untinted.
void SetIdentityInstance() {
    // An attribute whose array is disabled takes this constant value for every vertex. Inputs 4 to
    // 7 become the columns of the identity matrix. The values belong to the context, not to the
    // vertex array, so they are set again before drawing.
    for (GLuint column = 0; column < 4; ++column) {
        Vector4 axis{0.0f};
        axis[static_cast<int>(column)] = 1.0f;
        glVertexAttrib4fv(4 + column, glm::value_ptr(axis));
    }
    glVertexAttrib4f(8, 1.0f, 1.0f, 1.0f, 1.0f);
}

// Clearing depth obeys the depth mask, so writing must be on when this runs; the passes that turn
// it off turn it back on.
void ClearFor(const Camera& camera, const RenderSettings& settings) {
    switch (camera.clearFlags()) {
        case CameraClearFlags::Skybox:
            // The horizon colour stays visible where DrawSky draws nothing, as with an
            // orthographic camera.
            glClearColor(settings.skyHorizon.r, settings.skyHorizon.g, settings.skyHorizon.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case CameraClearFlags::SolidColor: {
            const Color& c = camera.backgroundColor();
            glClearColor(c.r, c.g, c.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        // Keeps the colours of the cameras drawn before and drops their depth, so this camera's
        // objects appear on top of them.
        case CameraClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        // Keeps the old depth as well, so this camera's objects are tested against what is already
        // there.
        case CameraClearFlags::Nothing:
            break;
    }
}

}  // namespace

SceneRenderer::SceneRenderer()
    : m_program(std::make_unique<GlProgram>(kVertexShader, kFragmentShader)),
      m_depthProgram(std::make_unique<GlProgram>(kDepthVertexShader, kDepthFragmentShader)),
      m_skyProgram(std::make_unique<GlProgram>(kSkyVertexShader, kSkyFragmentShader)) {
    // The array is indexed by the enum's value, here and in MakeBatches, so the values must count
    // up from 0 and the array's size must match them.
    for (std::size_t i = 0; i < m_primitives.size(); ++i) {
        m_primitives[i] = PrimitiveAsMesh(static_cast<PrimitiveType>(i));
    }
    glGenVertexArrays(1, &m_dynamicVao);
    glGenBuffers(1, &m_dynamicVbo);
    glBindVertexArray(m_dynamicVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_dynamicVbo);
    DescribeDynamicVertices(sizeof(Vertex));
    // It stays empty, as the sky shader derives its corners from the vertex number, but a core
    // profile still demands a bound vertex array to draw.
    glGenVertexArrays(1, &m_skyVao);
    glBindVertexArray(0);
    const auto* rendererName = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const std::string name = rendererName != nullptr ? rendererName : "";
    // These are the names of Mesa's software rasterisers. A match lowers the shadow map's limit
    // and lets Render draw the scene at a reduced size.
    m_softwareRenderer = name.find("llvmpipe") != std::string::npos ||
                         name.find("softpipe") != std::string::npos ||
                         name.find("swrast") != std::string::npos;
    // Sampler units are stored in the program, so setting them once is enough; the program has to
    // be in use while they are set.
    glUseProgram(m_program->id());
    SetInt(*m_program, "uTexture", 0);
    SetInt(*m_program, "uShadowMap", kShadowUnit);
    glUseProgram(0);
}

SceneRenderer::~SceneRenderer() {
    for (auto& [name, target] : m_targets) {
        glDeleteFramebuffers(1, &target.framebuffer);
        glDeleteTextures(1, &target.color);
        glDeleteRenderbuffers(1, &target.depth);
    }
    // This target and the shadow map are created on first need, so either may never have existed.
    if (m_screenTarget.framebuffer != 0) {
        glDeleteFramebuffers(1, &m_screenTarget.framebuffer);
        glDeleteTextures(1, &m_screenTarget.color);
        glDeleteRenderbuffers(1, &m_screenTarget.depth);
    }
    if (m_shadowFramebuffer != 0) {
        glDeleteFramebuffers(1, &m_shadowFramebuffer);
        glDeleteTextures(1, &m_shadowTexture);
    }
    glDeleteBuffers(1, &m_dynamicVbo);
    glDeleteVertexArrays(1, &m_dynamicVao);
    glDeleteVertexArrays(1, &m_skyVao);
}

// The passed size is the window's in pixels. The order inside matters: sun, shared state, texture
// cameras, screen cameras, stretching, then clean-up.
SceneOverlay SceneRenderer::Render(const int width, const int height, TextureCache& textures) {
    SceneOverlay overlay;
    // Comes before any camera, because lighting, sky and shadows all read m_sun.
    FindSun();
    // The states are set afresh each frame; this method itself leaves the depth test off at its
    // end.
    glEnable(GL_DEPTH_TEST);
    // Less-or-equal rather than less lets the sky, drawn at exactly the far depth of 1.0, pass
    // where the depth buffer still holds its cleared value.
    glDepthFunc(GL_LEQUAL);
    // Shapes and ribbons do not wind consistently, and target cameras mirror the picture, so
    // culling would drop visible faces.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Clears and blits obey the scissor rectangle, so one left on would cut them.
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_TRUE);
    // Runs before the screen cameras, so that a surface showing such a picture gets this frame's
    // version.
    for (Camera* camera : Camera::allCameras()) {
        if (camera->targetTexture()) {
            DrawIntoTarget(*camera, textures, overlay);
        }
    }
    std::vector<Camera*> screenCameras;
    for (Camera* camera : Camera::allCameras()) {
        if (!camera->targetTexture()) {
            screenCameras.push_back(camera);
        }
    }
    // The software renderer shades every pixel on the processor: it draws the scene at a lower
    // resolution and stretches it over the screen, under an interface drawn sharp at full size.
    const float scale = std::clamp(RenderSettings::Current().softwareRenderScale, 0.25f, 1.0f);
    const bool scaled = m_softwareRenderer && scale < 1.0f && !screenCameras.empty();
    const int sceneWidth = scaled ? std::max(1, static_cast<int>(static_cast<float>(width) * scale)) : width;
    const int sceneHeight =
        scaled ? std::max(1, static_cast<int>(static_cast<float>(height) * scale)) : height;
    if (scaled) {
        PrepareTarget(m_screenTarget, sceneWidth, sceneHeight);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, scaled ? m_screenTarget.framebuffer : 0);
    glViewport(0, 0, sceneWidth, sceneHeight);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Clears once for the whole screen, so cameras that clear only depth or nothing, and frames
    // without cameras, start from black.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (std::size_t i = 0; i < screenCameras.size(); ++i) {
        // The full window size is passed even when the viewport is smaller, because texts are
        // placed in window pixels. Only the last camera counts as in use and supplies shadows,
        // texts, effects and culling figures.
        DrawCamera(*screenCameras[i], width, height, i + 1 == screenCameras.size(), textures, overlay);
    }
    if (scaled) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, m_screenTarget.framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // Copies colour only: OpenGL allows linear filtering in a blit just for colour, and depth
        // is not needed after this.
        glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, width, height);
    }
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_DEPTH_TEST);
    // Waits until all cameras are done, since batches hold pointers to the cache's entries while
    // they are drawn.
    m_gpuMeshes.Collect();
    return overlay;
}

void SceneRenderer::FindSun() {
    // Starting from the default each frame means a removed or disabled light leaves nothing
    // behind. The default sun is white and casts no shadows.
    m_sun = Sun{kDefaultLightDirection, Vector3{1.0f}, false};
    for (Light* light : GameObject::FindObjectsOfType<Light>()) {
        if (light->isActiveAndEnabled() && light->type() == LightType::Directional) {
            m_sun.direction = glm::normalize(light->transform().forward());
            // An intensity above 1 is kept here; only the sky caps the colour.
            m_sun.color = ToVec3(light->color()) * light->intensity();
            m_sun.shadows = light->shadows() != LightShadows::None;
            // The first active directional light found wins; further ones add nothing.
            break;
        }
    }
}

SceneRenderer::Target& SceneRenderer::TargetFor(const std::string& name, const int width, const int height) {
    // A new name starts as an empty entry that PrepareTarget fills; a known one keeps its OpenGL
    // objects.
    Target& target = m_targets[name];
    PrepareTarget(target, width, height);
    return target;
}

void SceneRenderer::PrepareTarget(Target& target, const int width, const int height) {
    // Returns without binding anything when the size still fits, while the path below leaves the
    // framebuffer bound. Callers therefore bind it themselves.
    if (target.framebuffer != 0 && target.width == width && target.height == height) {
        return;
    }
    // Names are generated once. A resize gives new storage to the same names, so a texture id
    // already handed to TextureCache stays valid.
    if (target.framebuffer == 0) {
        glGenFramebuffers(1, &target.framebuffer);
        glGenTextures(1, &target.color);
        glGenRenderbuffers(1, &target.depth);
    }
    target.width = width;
    target.height = height;
    glBindTexture(GL_TEXTURE_2D, target.color);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The default minifying filter expects mipmaps, which this texture does not have; without this
    // line it would be incomplete when sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    // Depth is never sampled from these targets, so a renderbuffer is enough.
    glBindRenderbuffer(GL_RENDERBUFFER, target.depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.color, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depth);
}

void SceneRenderer::DrawIntoTarget(const Camera& camera, TextureCache& textures, SceneOverlay& overlay) {
    const Texture& texture = *camera.targetTexture();
    // A name refused by IsSafeName is skipped before a target is created for it, and its camera
    // draws nothing.
    if (!TextureCache::IsSafeName(texture.name())) {
        return;
    }
    constexpr int kDefaultTargetSize = 256;
    // A texture without a size of its own gets 256, and each side is capped at 4096: 8000 by 0
    // becomes 4096 by 256.
    const int width = texture.width() > 0 ? std::min(texture.width(), 4096) : kDefaultTargetSize;
    const int height = texture.height() > 0 ? std::min(texture.height(), 4096) : kDefaultTargetSize;
    Target& target = TargetFor(texture.name(), width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    // Leaves before the texture is registered, so the cache is not given a picture that could not
    // be drawn.
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glViewport(0, 0, width, height);
    DrawCamera(camera, width, height, false, textures, overlay);
    // Registered only after drawing, so the cache receives a finished picture. The target keeps
    // ownership of the texture and deletes it in the destructor.
    textures.SetRenderTarget(texture.name(), target.color, width, height);
}

// The caller has already bound the framebuffer and set the viewport. The size given here shapes
// the projection of a target camera and places the texts.
void SceneRenderer::DrawCamera(const Camera& camera, const int width, const int height, const bool inUse,
                               TextureCache& textures, SceneOverlay& overlay) {
    const RenderSettings& settings = RenderSettings::Current();
    ClearFor(camera, settings);
    glm::mat4 projection = camera.projectionMatrix();
    // Element [0][0] is the horizontal scale, which is inversely proportional to the aspect. For a
    // screen of aspect 2 and a square texture it is multiplied by 2, which undoes the screen's
    // squeeze. The vertical flip also reverses the winding of triangles.
    if (camera.targetTexture()) {
        // The camera's own projection follows the screen's shape; its picture has the texture's.
        projection[0][0] *= camera.aspect() / (static_cast<float>(width) / static_cast<float>(height));
        // Drawn upside down, so the texture's first row is the picture's top, as images are.
        projection = glm::scale(glm::mat4(1.0f), Vector3{1.0f, -1.0f, 1.0f}) * projection;
    }
    const glm::mat4 viewProjection = projection * camera.worldToCameraMatrix();
    DrawMeshes(camera, viewProjection, inUse, textures, overlay);
    // Ribbons come after the meshes because they are tested against the depth those wrote and use
    // uniforms that DrawMeshes has set.
    DrawRibbons(camera, viewProjection, overlay);
    ++overlay.camerasDrawn;
    // Other cameras contribute their picture and counters, but no texts or effects.
    if (!inUse) {
        return;
    }
    CollectTexts(camera, width, height, overlay);
    // Looks only at the camera's own object; without an active volume there, overlay.effects is
    // left as it was.
    if (const PostProcessVolume* volume = camera.gameObject().GetComponent<PostProcessVolume>();
        volume != nullptr && volume->isActiveAndEnabled()) {
        overlay.effects = volume->profile();
    }
}

void SceneRenderer::DrawSky(const Camera& camera, const glm::mat4& viewProjection,
                            const RenderSettings& settings) {
    // The shader needs a direction that varies from pixel to pixel, while an orthographic view
    // looks the same way everywhere. The cleared horizon colour remains instead.
    if (camera.orthographic()) {
        return;
    }
    glUseProgram(m_skyProgram->id());
    SetMatrix(*m_skyProgram, "uInverseViewProjection", glm::inverse(viewProjection));
    SetVector(*m_skyProgram, "uEye", camera.transform().position());
    SetVector(*m_skyProgram, "uTop", ToVec3(settings.skyTop));
    SetVector(*m_skyProgram, "uHorizon", ToVec3(settings.skyHorizon));
    // With fog on, the area below the horizon takes the fog's colour, slightly darkened, so
    // distant fogged ground runs into it.
    SetVector(*m_skyProgram, "uBelow", ToVec3(settings.fog ? settings.fogColor : settings.skyHorizon) * 0.9f);
    SetVector(*m_skyProgram, "uSunDir", m_sun.direction);
    // Capped at 1 per channel, so a strong light does not enlarge the glow across the sky.
    SetVector(*m_skyProgram, "uSunColor", glm::min(m_sun.color, Vector3{1.0f}));
    // The sky sits at the far plane and has no depth worth storing. Writing must come back on
    // afterwards, or later depth clears would do nothing.
    glDepthMask(GL_FALSE);
    glBindVertexArray(m_skyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
}

// A setting of 2048 becomes 1024 on a software renderer and stays 2048 on a card; 100 becomes 256
// on both. DrawMeshes does not ask for shadows when the setting is 0 or less.
int SceneRenderer::ShadowResolution(const RenderSettings& settings) const {
    // A software renderer fills every texel on the processor: a quarter of the texels keeps it playable.
    return std::clamp(settings.shadowResolution, 256, m_softwareRenderer ? 1024 : 4096);
}

void SceneRenderer::EnsureShadowMap(const int resolution) {
    // The map is kept from frame to frame and given new storage only when the resolution changes.
    // Creating it leaves its framebuffer bound, so DrawShadowMap saves the previous binding before
    // calling this.
    if (m_shadowFramebuffer != 0 && m_shadowResolution == resolution) {
        return;
    }
    if (m_shadowFramebuffer == 0) {
        glGenFramebuffers(1, &m_shadowFramebuffer);
        glGenTextures(1, &m_shadowTexture);
    }
    m_shadowResolution = resolution;
    glBindTexture(GL_TEXTURE_2D, m_shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, resolution, resolution, 0, GL_DEPTH_COMPONENT,
                 GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Makes a lookup through sampler2DShadow return the result of the comparison instead of the
    // depth; with linear filtering the card blends four such results.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowTexture, 0);
    // There is no colour attachment, so drawing and reading of colour are switched off; otherwise
    // the framebuffer can count as incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
}

// Fits a box around the ground ahead of the camera, seen along the light, and draws the casters'
// depth into the map. Returns the world-to-light matrix that the main shader needs for its
// lookups. Also sets m_shadowBias, and overwrites m_frameInstances and the uploaded instances.
glm::mat4 SceneRenderer::DrawShadowMap(const Camera& camera, const RenderSettings& settings,
                                       SceneOverlay& overlay) {
    const Transform& view = camera.transform();
    // Seen from high up the map covers more ground, so the shadows near the middle stay.
    const float radius =
        std::max(settings.shadowDistance, std::abs(view.position().y - settings.groundHeight) * 0.9f);
    // The centre lies 0.7 of the radius ahead, so most of the map covers what is in front while
    // the camera itself stays inside.
    const Vector3 focus = view.position() + view.forward() * (radius * 0.7f);
    // A view matrix cannot be built when its up vector is parallel to its direction, so a nearly
    // vertical light uses forward instead.
    const Vector3 up = std::abs(m_sun.direction.y) > 0.99f ? Vec3::forward : Vec3::up;
    // Reaches four radii to each side of the centre along the light, so tall or distant casters
    // towards the sun are still caught.
    const float depth = radius * 4.0f;
    // Built at the origin, it only rotates. The texel grid below therefore depends on the light's
    // direction and not on where the camera is.
    glm::mat4 lightView = glm::lookAtLH(Vector3{0.0f}, m_sun.direction, up);
    // Whole texels of movement only, so shadow edges do not crawl as the camera moves.
    Vector3 center = Vector3(lightView * Vector4(focus, 1.0f));
    const int resolution = ShadowResolution(settings);
    // A radius of 50 at 2048 texels makes a texel about 0.049 wide, and a centre at x 10.03 snaps
    // down to about 10.01.
    const float texel = 2.0f * radius / static_cast<float>(resolution);
    center.x = std::floor(center.x / texel) * texel;
    center.y = std::floor(center.y / texel) * texel;
    // The NO variant gives depths from -1 to 1, which is what the shader's step to 0..1 expects.
    const glm::mat4 lightProjection = glm::orthoLH_NO(center.x - radius, center.x + radius, center.y - radius,
                                                      center.y + radius, center.z - depth, center.z + depth);
    const glm::mat4 lightMatrix = lightProjection * lightView;

    std::vector<MeshRenderer*> casters;
    // Casters are tested against the light's box rather than the camera's view, since something
    // out of sight can throw a shadow into the picture.
    const Frustum lightFrustum(lightMatrix);
    const Vector3 eye = view.position();
    for (MeshRenderer* renderer : VisibleTo<MeshRenderer>(camera)) {
        if (!renderer->castShadows()) {
            continue;
        }
        const Bounds box = renderer->bounds();
        if (!lightFrustum.Intersects(box)) {
            continue;
        }
        // Small things cast no shadow where they are not drawn.
        if (const float limit = renderer->cullDistance(); limit > 0.0f) {
            // The point of the box closest to the eye; with the eye inside the box the distance is
            // 0 and the caster stays.
            const Vector3 nearest = glm::clamp(eye, box.min(), box.max());
            if (glm::length(nearest - eye) > limit) {
                continue;
            }
        }
        casters.push_back(renderer);
    }
    // Passing no textures keeps equal meshes with different images in one batch, as depth does not
    // depend on them.
    std::vector<Batch> batches = MakeBatches(casters, nullptr, eye);

    GLint previousFramebuffer = 0;
    GLint previousViewport[4] = {0, 0, 0, 0};
    // The camera may be drawing to the window or to a smaller target, so its framebuffer and
    // viewport are saved here and put back below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_VIEWPORT, previousViewport);
    EnsureShadowMap(resolution);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glViewport(0, 0, m_shadowResolution, m_shadowResolution);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(m_depthProgram->id());
    SetMatrix(*m_depthProgram, "uViewProjection", lightMatrix);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth away from the light, more on steep slopes, so lit surfaces do not
    // shadow themselves.
    glPolygonOffset(1.5f, 3.0f);
    // Has to follow MakeBatches, whose ranges refer to this list.
    m_gpuMeshes.UploadInstances(m_frameInstances);
    for (const Batch& batch : batches) {
        m_gpuMeshes.DrawInstances(*batch.mesh, batch.first, batch.count);
        ++overlay.shadowDrawCalls;
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glViewport(previousViewport[0], previousViewport[1], previousViewport[2], previousViewport[3]);
    // A texel's width in the map's depth units (which span 2 * depth metres).
    m_shadowBias = texel / (2.0f * depth);
    return lightMatrix;
}

// Groups the renderers that can share one instanced draw and sorts the groups. Fills
// m_frameInstances as a side effect: each batch's first and count point into it, so the result is
// usable only until the next call. It may also upload meshes through the cache.
std::vector<SceneRenderer::Batch> SceneRenderer::MakeBatches(const std::vector<MeshRenderer*>& renderers,
                                                             TextureCache* textures, const Vector3& eye) {
    std::vector<Batch> batches;
    std::vector<std::vector<InstanceData>> runs;
    // The mesh is identified by the address of its cache entry. The cache keeps entries in a
    // std::map, so adding further meshes does not move them.
    std::map<std::tuple<const GpuMesh*, unsigned int, bool, int>, std::size_t> index;
    std::vector<int> queues;
    std::vector<float> nearest;
    for (MeshRenderer* renderer : renderers) {
        const Bounds box = renderer->bounds();
        // Measured to the nearest point of the bounds, so it is 0 when the eye is inside. MeshAt
        // picks the mesh for this distance.
        const float distance = glm::length(glm::clamp(eye, box.min(), box.max()) - eye);
        std::shared_ptr<Mesh> mesh = renderer->MeshAt(distance);
        if (mesh == nullptr) {
            // A built-in shape, or a name without a mesh, which shows as the unit cube.
            const PrimitiveType type = renderer->primitive().value_or(PrimitiveType::Cube);
            mesh = m_primitives[static_cast<std::size_t>(type)];
        }
        const GpuMesh& gpu = m_gpuMeshes.Get(mesh);
        const std::shared_ptr<Material> material = renderer->sharedMaterial();
        // White without a material, which leaves the vertex colours unchanged.
        const Vector4 tint = material ? ToVec4(material->color()) : Vector4{1.0f};
        unsigned int texture = 0;
        if (textures != nullptr && material != nullptr) {
            if (const std::shared_ptr<Texture> main = material->mainTexture();
                main != nullptr && !main->name().empty()) {
                texture = textures->Find(main->name()).id;
            }
        }
        // Only the material's alpha decides; the image's own transparency is not looked at.
        const bool translucent = tint.w < 0.999f;
        const auto key = std::make_tuple(&gpu, texture, translucent, renderer->renderQueue());
        // The size before the push is the new batch's index. Batches, runs, nearest and queues are
        // parallel lists, so all four must grow together here.
        auto [it, added] = index.try_emplace(key, batches.size());
        if (added) {
            batches.push_back(Batch{&gpu, texture, translucent, 0, 0});
            runs.emplace_back();
            nearest.push_back(distance);
            queues.push_back(renderer->renderQueue());
        }
        // A batch counts as near as its nearest copy, however far away the others are.
        nearest[it->second] = std::min(nearest[it->second], distance);
        runs[it->second].push_back(InstanceData{renderer->transform().localToWorldMatrix(), tint});
    }
    // Nearest first, so the depth test spares the pixels of what lies behind.
    std::vector<std::size_t> order(batches.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    // The render queue comes first and distance only breaks ties: queue 1 at 50 away precedes
    // queue 2 at 5. DrawBatches filters by translucency, so the queue orders batches within each
    // of its two passes, not across them.
    std::stable_sort(order.begin(), order.end(), [&](const std::size_t a, const std::size_t b) {
        return queues[a] != queues[b] ? queues[a] < queues[b] : nearest[a] < nearest[b];
    });
    std::vector<Batch> sorted;
    std::vector<std::vector<InstanceData>> sortedRuns;
    for (const std::size_t i : order) {
        sorted.push_back(batches[i]);
        sortedRuns.push_back(std::move(runs[i]));
    }
    batches = std::move(sorted);
    runs = std::move(sortedRuns);
    // The runs are laid end to end in sorted order: runs of 3 and 2 copies get first 0 and 3. This
    // must come after the sort, or the ranges would belong to other batches.
    m_frameInstances.clear();
    for (std::size_t i = 0; i < batches.size(); ++i) {
        batches[i].first = m_frameInstances.size();
        batches[i].count = runs[i].size();
        m_frameInstances.insert(m_frameInstances.end(), runs[i].begin(), runs[i].end());
    }
    return batches;
}

// Called twice with the same list, once for each value of translucent, so one upload of instances
// serves both passes.
void SceneRenderer::DrawBatches(const std::vector<Batch>& batches, const bool translucent,
                                SceneOverlay& overlay) {
    for (const Batch& batch : batches) {
        if (batch.translucent != translucent) {
            continue;
        }
        // Switches the lookup off for untextured batches, so the image left bound by an earlier
        // batch has no effect.
        SetInt(*m_program, "uTextured", batch.texture != 0 ? 1 : 0);
        if (batch.texture != 0) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, batch.texture);
        }
        m_gpuMeshes.DrawInstances(*batch.mesh, batch.first, batch.count);
        ++overlay.drawCalls;
        overlay.instancesDrawn += static_cast<int>(batch.count);
    }
}

// The steps depend on each other: the shadow pass uses the same instance list and buffer as the
// main pass, so it has to finish before the visible meshes are batched.
void SceneRenderer::DrawMeshes(const Camera& camera, const glm::mat4& viewProjection, const bool inUse,
                               TextureCache& textures, SceneOverlay& overlay) {
    const RenderSettings& settings = RenderSettings::Current();
    // The shadow map is drawn for the camera the player sees through; other cameras (minimaps, scopes)
    // draw without shadows.
    const bool shadows = inUse && m_sun.shadows && settings.shadowResolution > 0 && !camera.orthographic();
    // Stays the identity without shadows, when uShadows keeps the shader from looking the map up.
    glm::mat4 shadowMatrix(1.0f);
    if (shadows) {
        shadowMatrix = DrawShadowMap(camera, settings, overlay);
    }
    CullStats stats;
    const std::vector<MeshRenderer*> visible = CullMeshRenderers(camera, viewProjection, stats);
    if (inUse) {
        overlay.culling = stats;
    }
    const std::vector<Batch> batches = MakeBatches(visible, &textures, camera.transform().position());
    m_gpuMeshes.UploadInstances(m_frameInstances);

    // Both DrawShadowMap and an earlier camera's sky leave another program in use, so it is
    // selected again before its uniforms are set.
    glUseProgram(m_program->id());
    SetMatrix(*m_program, "uViewProjection", viewProjection);
    SetMatrix(*m_program, "uShadowMatrix", shadowMatrix);
    SetInt(*m_program, "uLit", 1);
    SetVector(*m_program, "uLightDir", m_sun.direction);
    SetVector(*m_program, "uLightColor", m_sun.color);
    SetVector(*m_program, "uAmbient", ToVec3(settings.ambientLight));
    SetVector(*m_program, "uEye", camera.transform().position());
    SetInt(*m_program, "uFog", settings.fog ? 1 : 0);
    SetVector(*m_program, "uFogColor", ToVec3(settings.fogColor));
    glUniform2f(m_program->Uniform("uFogRange"), settings.fogStart, settings.fogEnd);
    glUniform1f(m_program->Uniform("uGroundHeight"), settings.groundHeight);
    SetInt(*m_program, "uShadows", shadows ? 1 : 0);
    glUniform1f(m_program->Uniform("uShadowBias"), m_shadowBias);
    glUniform1f(m_program->Uniform("uShadowStrength"), std::clamp(settings.shadowStrength, 0.0f, 1.0f));
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    // The map is bound only after it has been drawn, for reading during the mesh passes.
    glBindTexture(GL_TEXTURE_2D, shadows ? m_shadowTexture : 0);
    glActiveTexture(GL_TEXTURE0);
    DrawBatches(batches, false, overlay);
    // The sky after the opaque meshes, at the far plane: only the pixels nothing covers pay for it.
    if (camera.clearFlags() == CameraClearFlags::Skybox) {
        DrawSky(camera, viewProjection, settings);
        // DrawSky switches programs, while the uniforms set above are still stored in this one.
        glUseProgram(m_program->id());
    }
    // Translucent copies after every opaque one, without hiding what lies behind them.
    glDepthMask(GL_FALSE);
    DrawBatches(batches, true, overlay);
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0 + kShadowUnit);
    // A later pass may draw into the shadow map or into a target texture, and OpenGL leaves the
    // result undefined if the texture is also being sampled. Both units are therefore emptied.
    glBindTexture(GL_TEXTURE_2D, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Gathers lines, trails and particles into one list of triangles and draws them with a single
// call. The strips turn towards the eye, so they are rebuilt for each camera.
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
    // Particles are spanned by the camera's own axes, so they lie parallel to the picture.
    const Vector3 right = camera.transform().right();
    const Vector3 up = camera.transform().up();
    for (ParticleSystem* system : VisibleTo<ParticleSystem>(camera)) {
        // The lower limit avoids a division by zero. A particle fades evenly: at age 1 of a
        // lifetime of 4 it keeps 0.75 of its alpha.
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
    // The eye and fog values are the ones DrawMeshes stored in this program for the same camera,
    // so that must have run first.
    glUseProgram(m_program->id());
    SetInt(*m_program, "uLit", 0);
    SetInt(*m_program, "uShadows", 0);
    SetInt(*m_program, "uTextured", 0);
    SetMatrix(*m_program, "uViewProjection", viewProjection);
    glBindVertexArray(m_dynamicVao);
    SetIdentityInstance();
    glBindBuffer(GL_ARRAY_BUFFER, m_dynamicVbo);
    // Replaces the whole buffer each time; the driver can hand out new storage instead of waiting
    // for a draw that still uses the old.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_dynamic.size() * sizeof(Vertex)),
                 m_dynamic.data(), GL_STREAM_DRAW);
    // Translucent strips must not hide each other.
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(m_dynamic.size()));
    glDepthMask(GL_TRUE);
    ++overlay.drawCalls;
}

// Builds a flat strip along the points that faces the eye, two triangles per section, and appends
// it to m_dynamic.
void SceneRenderer::AddRibbon(const std::vector<Vector3>& points, const float startWidth,
                              const float endWidth, const Color& startColor, const Color& endColor,
                              const Vector3& eye, const bool loop) {
    if (points.size() < 2) {
        return;
    }
    std::vector<Vector3> path = points;
    // Repeating the first point closes the ring: four points become a path of five with four
    // sections.
    if (loop) {
        path.push_back(points.front());
    }
    const std::size_t last = path.size() - 1;
    auto sideAt = [&](const std::size_t i) {
        // Takes the line from the previous point to the next, clamped at the ends. Neighbouring
        // sections thus get the same side vector at their shared point and meet without a gap.
        const Vector3 along = path[std::min(i + 1, last)] - path[i == 0 ? 0 : i - 1];
        Vector3 side = glm::cross(along, eye - path[i]);
        const float length = glm::length(side);
        // The cross product vanishes when points coincide or the line runs straight at the eye; a
        // fixed upward side avoids dividing by zero.
        return length > 1e-6f ? side / length : Vector3{0.0f, 1.0f, 0.0f};
    };
    // A zero normal does no harm here, because ribbons are drawn with uLit 0.
    const Vector3 n{0.0f};
    const Vector2 uv{0.0f};
    for (std::size_t i = 0; i < last; ++i) {
        // Fractions count points, not length: with five points, section 1 runs from 0.25 to 0.5. A
        // width going from 1 to 0 is then 0.75 at its start, 0.375 to each side.
        const float t0 = static_cast<float>(i) / static_cast<float>(last);
        const float t1 = static_cast<float>(i + 1) / static_cast<float>(last);
        const Vector3 s0 = sideAt(i) * (0.5f * (startWidth + (endWidth - startWidth) * t0));
        const Vector3 s1 = sideAt(i + 1) * (0.5f * (startWidth + (endWidth - startWidth) * t1));
        const Vector4 c0 = ToVec4(Lerp(startColor, endColor, t0));
        const Vector4 c1 = ToVec4(Lerp(startColor, endColor, t1));
        // The two triangles share the diagonal from the near left corner to the far right one.
        m_dynamic.push_back({path[i] - s0, n, c0, uv});
        m_dynamic.push_back({path[i] + s0, n, c0, uv});
        m_dynamic.push_back({path[i + 1] + s1, n, c1, uv});
        m_dynamic.push_back({path[i] - s0, n, c0, uv});
        m_dynamic.push_back({path[i + 1] + s1, n, c1, uv});
        m_dynamic.push_back({path[i + 1] - s1, n, c1, uv});
    }
}

void SceneRenderer::AddBillboard(const Vector3& center, const float size, const Color& color,
                                 const Vector3& right, const Vector3& up) {
    // The size is the full edge, so half goes to each side of the centre: 0.15 reaches 0.075 each
    // way.
    const Vector3 r = right * (size * 0.5f);
    const Vector3 u = up * (size * 0.5f);
    const Vector4 c = ToVec4(color);
    const Vector3 n{0.0f};
    const Vector2 uv{0.0f};
    m_dynamic.push_back({center - r - u, n, c, uv});
    m_dynamic.push_back({center + r - u, n, c, uv});
    m_dynamic.push_back({center + r + u, n, c, uv});
    m_dynamic.push_back({center - r - u, n, c, uv});
    m_dynamic.push_back({center + r + u, n, c, uv});
    m_dynamic.push_back({center - r + u, n, c, uv});
}

// Only works out where and how large each text appears; the overlay carries the result on, so a
// reduced scene size does not blur it.
void SceneRenderer::CollectTexts(const Camera& camera, const int width, const int height,
                                 SceneOverlay& overlay) const {
    (void)width;
    for (TextMesh* text : VisibleTo<TextMesh>(camera)) {
        if (text->text().empty()) {
            continue;
        }
        const Vector3 screen = camera.WorldToScreenPoint(text->transform().position());
        // Drops texts behind the camera or outside its clip range before the division by z below.
        // What stands in front of a text is not tested here.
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
        // A font size of 0 means 13. With a height of 1080, a 60 degree view and a distance of 10,
        // a unit covers about 93.5 pixels, so 13 points at character size 1 give about 122 pixels.
        const float points = static_cast<float>(text->fontSize() > 0 ? text->fontSize() : 13);
        // The engine's 3D text is ten times finer than its point size suggests.
        const float pixelSize =
            std::clamp(points * text->characterSize() * 0.1f * pixelsPerUnit, 4.0f, 256.0f);
        // The camera counts y from the bottom and the overlay from the top: y 1000 of 1080 becomes
        // 80.
        overlay.texts.push_back(ScreenText{Vector2{screen.x, static_cast<float>(height) - screen.y},
                                           text->text(), text->color(), pixelSize, text->anchor()});
    }
}

}  // namespace sky
