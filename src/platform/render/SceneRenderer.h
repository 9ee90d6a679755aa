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
#include "platform/engine/render/TextAnchor.h"
#include "platform/render/GlProgram.h"

namespace sky {

class Camera;
class TextureCache;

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
};

// Draws the current App's scene with OpenGL 3.3: from every enabled camera in depth order,
// the mesh renderers' built-in shapes in their material's "_Color" under the first directional
// light, then line and trail renderers as ribbons facing the camera and particles as small quads.
// Inactive objects, disabled renderers and layers outside a camera's mask are not drawn. Needs the
// window's context current while it lives.
class SceneRenderer {
public:
    // The colour a camera that clears to its skybox shows.
    static constexpr Color kSkyColor{0.53f, 0.71f, 0.92f, 1.0f};

    SceneRenderer();
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    // Draws cameras with a target texture into it first (shown wherever the texture's name is drawn,
    // through `textures`), then the screen cameras into the default framebuffer of `width` x `height`.
    SceneOverlay Render(int width, int height, TextureCache& textures);

private:
    struct Mesh {
        unsigned int vao = 0;
        unsigned int vbo = 0;
        int vertexCount = 0;
    };
    struct Vertex {
        Vector3 position;
        Vector3 normal;
        Vector4 color;
    };

    // An offscreen picture a camera draws into.
    struct Target {
        unsigned int framebuffer = 0;
        unsigned int color = 0;
        unsigned int depth = 0;
        int width = 0;
        int height = 0;
    };

    void DrawCamera(const Camera& camera, int width, int height, bool inUse, SceneOverlay& overlay);
    void DrawIntoTarget(const Camera& camera, TextureCache& textures, SceneOverlay& overlay);
    Target& TargetFor(const std::string& name, int width, int height);
    void DrawMeshes(const Camera& camera, const glm::mat4& viewProjection, SceneOverlay& overlay);
    void DrawRibbons(const Camera& camera, const glm::mat4& viewProjection, SceneOverlay& overlay);
    void CollectTexts(const Camera& camera, int width, int height, SceneOverlay& overlay) const;
    void SetLight();
    void AddRibbon(const std::vector<Vector3>& points, float startWidth, float endWidth,
                   const Color& startColor, const Color& endColor, const Vector3& eye, bool loop);
    void AddBillboard(const Vector3& center, float size, const Color& color, const Vector3& right,
                      const Vector3& up);

    std::unique_ptr<GlProgram> m_program;
    std::array<Mesh, 6> m_meshes{};
    unsigned int m_dynamicVao = 0;
    unsigned int m_dynamicVbo = 0;
    std::vector<Vertex> m_dynamic;
    std::map<std::string, Target> m_targets;
    int m_uMvp = -1;
    int m_uModel = -1;
    int m_uNormal = -1;
    int m_uTint = -1;
    int m_uLit = -1;
    int m_uLightDir = -1;
    int m_uLightColor = -1;
    int m_uAmbient = -1;
};

}  // namespace sky
