/*
 * Passes each trigger contact with a "Ground" collider on to the parachute and marks it in numero.
 */
#include "match/checar_solo.h"

#include "match/parachute.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/physics/Collider.h"

void checar_solo::OnTriggerEnter(sky::Collider& other) {
    if (!other.gameObject().CompareTag("Ground")) {
        return;
    }
    numero = 1;
    if (teste1) {
        teste1->solo1();
    }
}
