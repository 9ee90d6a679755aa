/*
 * Shows the objects that belong to the stored play mode. Choose only writes the mode and swaps the
 * two panels; Update reads the store each frame, so the display follows the stored value whoever
 * wrote it.
 */
#include "lobby/managergame.h"

#include <nlohmann/json.hpp>

#include "core/SceneRefs.h"
#include "core/StoreKeys.h"
#include "platform/engine/SceneManager.h"

namespace {

using scene_refs::Show;

}  // namespace

managergame::managergame() {
    RegisterOperation("abremodo", &managergame::abremodo);
    RegisterOperation("ativar0", &managergame::ativar0);
    RegisterOperation("ativar1", &managergame::ativar1);
    RegisterOperation("ativar2", &managergame::ativar2);
    RegisterOperation("chamarloja", &managergame::chamarloja);
}

void managergame::Update() {
    // This only switches aviao1 on; hiding viewok later does not switch it off here.
    if (viewok && viewok->activeInHierarchy()) {
        Show(aviao1, true);
    }
    modojogo = StoreKeys::Read(StoreKeys::modojogo);
    // A mode outside 0 to 2 leaves the six objects as they were. Mode 1 shows modo2 and modo2a and
    // hides the other four.
    if (modojogo < 0 || modojogo > 2) {
        return;
    }
    Show(modo1, modojogo == 0);
    Show(modo1a, modojogo == 0);
    Show(modo2, modojogo == 1);
    Show(modo2a, modojogo == 1);
    Show(modo3, modojogo == 2);
    Show(modo3a, modojogo == 2);
}

void managergame::abremodo() {
    Show(telamodo, true);
    Show(telaview, false);
}

void managergame::Choose(const int mode) {
    StoreKeys::Write(StoreKeys::modojogo, mode);
    Show(telamodo, false);
    Show(telaview, true);
}

void managergame::chamarloja() {
    sky::Scenes::LoadScene("loja");
}

void managergame::WriteState(nlohmann::json& out) const {
    out["modojogo"] = modojogo;
}
