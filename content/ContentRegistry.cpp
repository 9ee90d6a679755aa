#include "content/ContentRegistry.h"

#include "content/scenes/GameplayScene.h"
#include "content/scenes/LoadingScenes.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/RenderBenchScene.h"
#include "content/scenes/RenderTestScene.h"
#include "content/templates/LobbyTemplates.h"
#include "lobby/LobbyScriptSteps.h"
#include "platform/engine/App.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/navigation/SceneNavigation.h"
#include "platform/engine/ui/UiScriptSteps.h"

namespace content {

void RegisterAll(sky::App& app) {
    // Behaviours draw their immediate-mode interface every frame, whether or not a window shows it.
    app.Service<sky::GuiService>();
    // Bots walk meshes built from each match scene's static colliders.
    sky::UseSceneCollidersForNavigation(app);
    sky::SceneManager& scenes = app.scenes();
    // Build order: the menu first, then "load_home", which the match's leave button loads by index.
    scenes.Register("MainMenu", 0, [] { BuildMainMenuScene(); });
    scenes.Register("load_home", 1, [] { BuildLoadHomeScene(); });
    scenes.Register("load", 2, [] { BuildLoadScene(); });
    scenes.Register("load_treino", 3, [] { BuildLoadTreinoScene(); });
    scenes.Register("GAME", 4, [] { BuildGameScene(); });
    scenes.Register("GAMETREINO", 5, [] { BuildGameTreinoScene(); });
    scenes.Register("gameplay", 6, [] { BuildGameplayScene(); });
    RegisterLobbyTemplates(app);
    sky::RegisterUiScriptSteps();
    RegisterLobbyScriptSteps();
    // Scenes of the window tests and benchmarks, numbered apart from the game's own.
    scenes.Register("RenderTest", 100, [] { BuildRenderTestScene(); });
    scenes.Register("RenderBench", 101, [] { BuildRenderBenchScene(); });
    scenes.Register("EmptyBench", 102, [] { BuildEmptyBenchScene(); });
    scenes.Register("GameplayBench", 103, [] { BuildGameplayBenchScene(); });
}

const char* AutoplayScript() {
    return "scripts/autoplay.json";
}

const char* FirstScene() {
    return "MainMenu";
}

}  // namespace content
