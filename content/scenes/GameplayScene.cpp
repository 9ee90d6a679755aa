#include "content/scenes/GameplayScene.h"

#include "core/zk_UpdateManager.h"
#include "platform/engine/GameObject.h"

namespace content {

void BuildGameplayScene() {
    sky::GameObject::Create("UpdateManager").AddComponent<zk_UpdateManager>();
    BuildFlatGroundPiece();
    BuildMatchPiece();
}

}  // namespace content
