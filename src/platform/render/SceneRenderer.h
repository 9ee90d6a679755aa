#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "platform/engine/Color.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/render/PostProcessProfile.h"
#include "platform/engine/render/Primitive.h"
#include "platform/engine/render/RenderCulling.h"
#include "platform/engine/render/TextAnchor.h"
#include "platform/render/GlProgram.h"
#include "platform/render/GpuMeshCache.h"

namespace sky {

class Camera;
class MeshRenderer;
class TextureCache;
struct RenderSettings;

// A 3D text seen by the camera in use, placed on the screen for the interface layer to draw.
struct ScreenText {
    // Pixels from the top-left corner.
    Vector2 position{0.0f};
    std::string text;
    Color color = Color::White();
    float pixelSize = 16.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
};

// What the scene pass leaves for the passes drawn over it.
struct SceneOverlay {
    std::vector<ScreenText> texts;
    // The screen effects of the camera in use, when its volume has a profile.
    std::shared_ptr<PostProcessProfile> effects;
    int camerasDrawn = 0;
    int drawCalls = 0;
    // Mesh copies drawn, over every camera; each instanced call draws several.
    int instancesDrawn = 0;
    // Draw calls of the sun's shadow map.
    int shadowDrawCalls = 0;
    // The culling of the camera in use.
    CullStats culling;
};

// Draws the current App's scene with OpenGL 3.3: from every enabled camera in depth order, the sky
// gradient, then the mesh renderers (built-in shapes and the App's library meshes, with vertex
// colours, the material's "_Color" tint and its "_MainTex") lit by the first directional light with
// its shadow map, in distance fog, then line and trail renderers as ribbons facing the camera and
// particles as small quads. Renderers outside the view volume or past their cull distance are not
// drawn; renderers of one mesh and texture draw in one instanced call. Inactive objects, disabled
// renderers and layers outside a camera's mask are not drawn. Needs the window's context current while
// it lives.
class SceneRenderer {
public:
    // The colour a camera that clears to its skybox shows at the horizon by default.
    static constexpr Color kSkyColor{0.53f, 0.71f, 0.92f, 1.0f};

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws cameras with a target texture into it first (shown wherever the texture's name is drawn,
    // through `textures`), then the screen cameras into the default framebuffer of `width` x `height`.
    SceneOverlay Render(int width, int height, TextureCache& textures);

private:
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector4 color;
        Vector2 uv;
    };

    // An offscreen picture a camera draws into.
    struct Target {
        unsigned int framebuffer = 0;
        unsigned int color = 0;
        unsigned int depth = 0;
        int width = 0;
        int height = 0;
    };

    // Copies of one mesh with one texture, drawn in one call.
    struct Batch {
        const GpuMesh* mesh = nullptr;
        unsigned int texture = 0;
        bool translucent = false;
        // The batch's run of the frame's instances.
        std::size_t first = 0;
        std::size_t count = 0;
    };

    struct Sun {
        Vector3 direction{0.0f, -1.0f, 0.0f};
        Vector3 color{1.0f};
        bool shadows = false;
    };

    void DrawCamera(const Camera& camera, int width, int height, bool inUse, TextureCache& textures,
                    SceneOverlay& overlay);
    void DrawIntoTarget(const Camera& camera, TextureCache& textures, SceneOverlay& overlay);
    Target& TargetFor(const std::string& name, int width, int height);
    void PrepareTarget(Target& target, int width, int height);
    void DrawSky(const Camera& camera, const glm::mat4& viewProjection, const RenderSettings& settings);
    // The light-space matrix of the shadow map drawn around what the camera looks at.
    glm::mat4 DrawShadowMap(const Camera& camera, const RenderSettings& settings, SceneOverlay& overlay);
    // Groups the renderers by mesh and texture and fills the frame's instances, one run a batch.
    std::vector<Batch> MakeBatches(const std::vector<MeshRenderer*>& renderers, TextureCache* textures,
                                   const Vector3& eye);
    void DrawBatches(const std::vector<Batch>& batches, bool translucent, SceneOverlay& overlay);
    void DrawMeshes(const Camera& camera, const glm::mat4& viewProjection, bool inUse, TextureCache& textures,
                    SceneOverlay& overlay);
    void DrawRibbons(const Camera& camera, const glm::mat4& viewProjection, SceneOverlay& overlay);
    void CollectTexts(const Camera& camera, int width, int height, SceneOverlay& overlay) const;
    void FindSun();
    void EnsureShadowMap(int resolution);
    int ShadowResolution(const RenderSettings& settings) const;
    void AddRibbon(const std::vector<Vector3>& points, float startWidth, float endWidth,
                   const Color& startColor, const Color& endColor, const Vector3& eye, bool loop);
    void AddBillboard(const Vector3& center, float size, const Color& color, const Vector3& right,
                      const Vector3& up);

    std::unique_ptr<GlProgram> m_program;
    std::unique_ptr<GlProgram> m_depthProgram;
    std::unique_ptr<GlProgram> m_skyProgram;
    GpuMeshCache m_gpuMeshes;
    std::array<std::shared_ptr<Mesh>, 6> m_primitives{};
    unsigned int m_dynamicVao = 0;
    unsigned int m_dynamicVbo = 0;
    unsigned int m_skyVao = 0;
    std::vector<Vertex> m_dynamic;
    std::map<std::string, Target> m_targets;
    // The scene at a lower resolution, on the software renderer.
    Target m_screenTarget;
    Sun m_sun;
    unsigned int m_shadowFramebuffer = 0;
    unsigned int m_shadowTexture = 0;
    int m_shadowResolution = 0;
    float m_shadowBias = 0.0f;
    // Mesa's software rasteriser: shadows are drawn coarser.
    bool m_softwareRenderer = false;
    std::vector<InstanceData> m_frameInstances;
};

}  // namespace sky
