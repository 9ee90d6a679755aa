#include "content/ContentRegistry.h"

#include "content/scenes/MainMenuScene.h"
#include "platform/engine/App.h"
#include "platform/engine/SceneManager.h"

namespace content {

void RegisterAll(sky::App& app) {
    sky::SceneManager& scenes = app.scenes();
    scenes.Register("MainMenu", 0, [] { BuildMainMenuScene(); });
}

const char* FirstScene() { return "MainMenu"; }

}  // namespace content
