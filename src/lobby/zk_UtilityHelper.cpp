#include "lobby/zk_UtilityHelper.h"

#include "lobby/LobbyStatics.h"
#include "platform/engine/SceneManager.h"

void zk_UtilityHelper::LoadLevel(std::string_view /*scene*/) {
    switch (Lobby().modojogo) {
        case 0:
            sky::Scenes::LoadScene("GAME");
            break;
        case 1:
            sky::Scenes::LoadScene("GAMETREINO");
            break;
        default:
            break;
    }
}

void zk_UtilityHelper::LoadLevel(const int scene) {
    sky::Scenes::LoadSceneAsync(scene);
}
