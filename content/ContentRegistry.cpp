#include "content/ContentRegistry.h"

#include "content/island/IslandMap.h"
#include "content/player/FirstPersonPlayer.h"
#include "content/player/NetworkPlayer.h"
#include "content/scenes/CameraHelpersScene.h"
#include "content/scenes/CharacterModelScene.h"
#include "content/scenes/CharacterTestScene.h"
#include "content/scenes/EndScreenScenes.h"
#include "content/scenes/FighterArenaScene.h"
#include "content/scenes/FirstPersonTestScene.h"
#include "content/scenes/GameplayScene.h"
#include "content/scenes/InventoryPanelScene.h"
#include "content/scenes/LoadingScenes.h"
#include "content/scenes/LootScenes.h"
#include "content/scenes/MainMenuScene.h"
#include "content/scenes/NetworkArenaScene.h"
#include "content/scenes/OutfitParadeScene.h"
#include "content/scenes/RenderBenchScene.h"
#include "content/scenes/RenderTestScene.h"
#include "content/scenes/StoreScene.h"
#include "content/scenes/TrainingGround.h"
#include "content/scenes/TrainingGroundScene.h"
#include "content/scenes/WaitingRoomScene.h"
#include "content/scenes/WeaponModelsScene.h"
#include "content/scenes/ZoneScenes.h"
#include "content/sounds/GameSounds.h"
#include "content/templates/BotTemplates.h"
#include "content/templates/HudTemplates.h"
#include "content/templates/LobbyTemplates.h"
#include "content/templates/LootTemplates.h"
#include "content/templates/MatchTemplates.h"
#include "content/templates/OutfitTemplates.h"
#include "lobby/LobbyScriptSteps.h"
#include "match/EndMatchScriptSteps.h"
#include "match/MatchScriptSteps.h"
#include "match/MatchSummaryPanel.h"
#include "match/ZoneScriptSteps.h"
#include "platform/engine/App.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/gui/GuiService.h"
#include "platform/engine/navigation/SceneNavigation.h"
#include "platform/engine/ui/UiScriptSteps.h"
#include "player/PlayerScriptSteps.h"

namespace content {

void RegisterAll(sky::App& app) {
    // Behaviours draw their immediate-mode interface every frame, whether or not a window shows it.
    app.Service<sky::GuiService>();
    // Bots walk meshes built from each match scene's static colliders.
    sky::UseSceneCollidersForNavigation(app);
    // Every named sound, synthesised on first use.
    RegisterGameSounds(app);
    sky::SceneManager& scenes = app.scenes();
    // Build order: the menu first, then "load_home", which the match's leave button loads by index.
    scenes.Register("MainMenu", 0, [] { BuildMainMenuScene(); });
    scenes.Register("load_home", 1, [] { BuildLoadHomeScene(); });
    scenes.Register("load", 2, [] { BuildLoadScene(); });
    scenes.Register("load_treino", 3, [] { BuildLoadTreinoScene(); });
    scenes.Register("GAME", 4, [] { BuildWaitingRoomScene(); });
    scenes.Register("GAMETREINO", 5, [] { BuildTrainingGroundScene(); });
    scenes.Register("gameplay", 6, [] { BuildGameplayScene(); });
    RegisterLobbyTemplates(app);
    RegisterMatchTemplates(app);
    // 6 is "gameplay", the match's map.
    scenes.Register("loja", 7, [] { BuildStoreScene(); });
    RegisterOutfitTemplates(app);
    // After the match's templates: "PlayerRecon" is the first-person player.
    RegisterFirstPersonTemplates(app);
    // The shooter core's creature and its death burst.
    RegisterBotTemplates(app);
    sky::RegisterUiScriptSteps();
    RegisterLobbyScriptSteps();
    RegisterMatchScriptSteps();
    // Scenes of the window tests and benchmarks, numbered apart from the game's own.
    scenes.Register("RenderTest", 100, [] { BuildRenderTestScene(); });
    scenes.Register("RenderBench", 101, [] { BuildRenderBenchScene(); });
    scenes.Register("EmptyBench", 102, [] { BuildEmptyBenchScene(); });
    scenes.Register("FirstPersonTest", 105, [] { BuildFirstPersonTestScene(); });
    scenes.Register("WeaponModels", 106, [] { BuildWeaponModelsScene(); });
    scenes.Register("Range", 107, [] { BuildFirstPersonTestScene(); });
    scenes.Register("FirstPersonDemo", 109, [] { BuildFirstPersonDemoScene(); });
    scenes.Register("OutfitParade", 110, [] { BuildOutfitParadeScene(); });
    scenes.Register("CharacterModelTest", 103, [] { BuildCharacterModelScene(); });
    scenes.Register("CharacterTest", 104, [] { BuildCharacterTestScene(); });
    scenes.Register("GameplayBench", 108, [] { BuildGameplayBenchScene(); });
    // The inventory panel's test scenes.
    scenes.Register("InventoryPanel", 114, [] { BuildInventoryPanelScene(true); });
    scenes.Register("InventoryPanelEmpty", 115, [] { BuildInventoryPanelScene(false); });
    scenes.Register("CameraHelpers", 116, [] { BuildCameraHelpersScene(); });
    // The end of a match: the end screens of the fallen and of the winner.
    scenes.Register("telafinaljogo", 8, [] { BuildFallenEndScene(); });
    scenes.Register("telafinaldejogo", 9, [] { BuildVictoryEndScene(); });
    // Loot: the item, crate and kit templates with their sounds, and the loot's own test scenes.
    RegisterLootSounds(app.Service<sky::SoundBank>());
    RegisterLootTemplates(app);
    scenes.Register("LootParade", 111, [] { BuildLootParadeScene(); });
    scenes.Register("LootGround", 112, [] { BuildLootGroundScene(); });
    scenes.Register("LootIsland", 113, [] { BuildLootIslandScene(); });
    // The battle-royale character's arena: weapons, a bot, heals, death and its crate.
    scenes.Register("FighterArena", 117, [] { BuildFighterArenaScene(); });
    RegisterHudTemplates(app);
    RegisterEndMatchScriptSteps();
    // The safe zone's wall as the player sees it from the aircraft and from the ground.
    scenes.Register("ZoneFromAir", 123, [] { BuildZoneViewScene(true); });
    scenes.Register("ZoneFromGround", 124, [] { BuildZoneViewScene(false); });
    scenes.Register("ZoneOutside", 125, [] { BuildZoneOutsideScene(); });
    RegisterZoneScriptSteps();
    // The networked first-person player: its templates (over the first-person ones) and its arena.
    RegisterNetworkPlayerTemplates(app);
    scenes.Register("NetworkArena", 126, [] { BuildNetworkArenaScene(); });
    scenes.Register("NetworkArenaDemo", 127, [] { BuildNetworkArenaDemoScene(); });
    scenes.Register("ProjectileShowcase", 128, [] { BuildProjectileShowcaseScene(); });
    // The training ground's kill camera for a fallen battle-royale character, and the automation
    // steps that play the first-person player with the mouse axes and the movement keys.
    RegisterTrainingGroundTemplates(app);
    RegisterPlayerScriptSteps();
    // Where a replay waits for its recorded room before the match's own scenes take over.
    scenes.Register(ReplayScene(), 132, [] {});
    // The end screen's summary draws the match over the island's ground.
    MatchSummaryPanel::SetMapSource(
        app, [](const int size) { return IslandMatchMap(IslandLayout::LoadDefault(), size); });
}

const char* AutoplayScript() {
    return "scripts/autoplay.json";
}

const char* FirstScene() {
    return "MainMenu";
}

const char* ReplayScene() {
    return "ReplayStart";
}

}  // namespace content
