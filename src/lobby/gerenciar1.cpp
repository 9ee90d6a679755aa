/*
 * Offers loading the scene "load" as an operation called by name.
 */
#include "lobby/gerenciar1.h"

#include "platform/engine/SceneManager.h"

gerenciar1::gerenciar1() {
    RegisterOperation("carregar", &gerenciar1::carregar);
}
void gerenciar1::carregar() {
    sky::Scenes::LoadScene("load");
}
