#include "content/ContentRegistry.h"

#include "content/scenes/MainMenuScene.h"
#include "content/scenes/RenderBenchScene.h"
#include "content/scenes/RenderTestScene.h"
#include "platform/engine/App.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/navigation/SceneNavigation.h"

namespace content {

void RegisterAll(sky::App& app) {
    // Behaviours draw their immediate-mode interface every frame, whether or not a window shows it.
    app.Service<sky::GuiService>();
    // Bots walk meshes built from each match scene's static colliders.
    sky::UseSceneCollidersForNavigation(app);
    sky::SceneManager& scenes = app.scenes();
    scenes.Register("MainMenu", 0, [] { BuildMainMenuScene(); });
    // Scenes of the window tests and benchmarks, numbered apart from the game's own.
    scenes.Register("RenderTest", 100, [] { BuildRenderTestScene(); });
    scenes.Register("RenderBench", 101, [] { BuildRenderBenchScene(); });
    scenes.Register("EmptyBench", 102, [] { BuildEmptyBenchScene(); });
}

const char* FirstScene() { return "MainMenu"; }

}  // namespace content
