#pragma once

#include "platform/engine/Color.h"

namespace sky {

// How the current App's scene looks as a whole: the sky behind everything, the light that reaches
// every surface, the fog that fades distance into the horizon, and the sun's shadows. A scene sets
// them while it builds; a scene load puts the defaults back.
struct RenderSettings {
    // The sky's gradient, from straight up to the horizon (and below it).
    Color skyTop{0.32f, 0.55f, 0.90f, 1.0f};
    Color skyHorizon{0.78f, 0.87f, 0.96f, 1.0f};
    Color ambientLight{0.38f, 0.38f, 0.42f, 1.0f};

    bool fog = false;
    Color fogColor{0.78f, 0.87f, 0.96f, 1.0f};
    // Linear fog: clear up to fogStart metres from the eye, fully fogged at fogEnd. The air thins with
    // the eye's height above groundHeight: both distances grow by it (the far one twice), so the ground
    // stays in view from high up.
    float fogStart = 150.0f;
    float fogEnd = 900.0f;
    // The height of the ground (sea level) in the world: the air thins from it, and the shadow map
    // covers more ground the higher the eye is above it.
    float groundHeight = 0.0f;

    // Shadows of the first directional light whose shadows are on: a map of shadowResolution texels
    // covering shadowDistance metres around the point the camera looks at.
    int shadowResolution = 2048;
    float shadowDistance = 160.0f;
    float shadowStrength = 0.6f;  // On a software renderer (Mesa's llvmpipe), which shades every pixel on the
                                  // processor, the scene
    // is drawn at this share of the screen's width and height and stretched over it; the interface
    // stays sharp. A heavy scene lowers it.
    float softwareRenderScale = 1.0f;

    // The current App's settings.
    static RenderSettings& Current();
};

}  // namespace sky
