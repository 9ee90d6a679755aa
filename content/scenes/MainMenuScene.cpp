#include "content/scenes/MainMenuScene.h"

#include "core/zk_UpdateManager.h"
#include "platform/engine/GameObject.h"

namespace content {

void BuildMainMenuScene() {
    // Every scene that holds dispatched behaviours holds one dispatcher.
    sky::GameObject& manager = sky::GameObject::Create("UpdateManager");
    manager.AddComponent<zk_UpdateManager>();
}

}  // namespace content
