/*
 * Frees matriz from its parent's movement; an unset matriz is skipped.
 */
#include "match/gerenciasalto.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

void gerenciasalto::Start() {
    if (matriz) {
        matriz->transform().SetParent(nullptr, true);
    }
}
