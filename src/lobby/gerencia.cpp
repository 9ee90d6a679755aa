/*
 * Picks the camera anew each frame from the menu's visibility and offers two scene loads as named
 * operations. An unset menu counts as hidden, so camera1 is then active.
 */
#include "lobby/gerencia.h"

#include "platform/engine/SceneManager.h"

gerencia::gerencia() {
    RegisterOperation("chamartreino", &gerencia::chamartreino);
    RegisterOperation("chamarloja", &gerencia::chamarloja);
}

void gerencia::Update() {
    const bool menuShown = menu && menu->activeInHierarchy();
    if (camera1) {
        camera1->SetActive(!menuShown);
    }
    if (camera2) {
        camera2->SetActive(menuShown);
    }
}

void gerencia::chamartreino() {
    sky::Scenes::LoadScene("load_treino");
}
void gerencia::chamarloja() {
    sky::Scenes::LoadScene("loja");
}
