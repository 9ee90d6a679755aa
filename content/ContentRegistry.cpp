#include "content/ContentRegistry.h"

#include "content/scenes/MainMenuScene.h"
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
}

const char* FirstScene() { return "MainMenu"; }

}  // namespace content
