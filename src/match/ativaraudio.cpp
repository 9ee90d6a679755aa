/*
 * Switches a camera's listener off at the start and on again when its object's trigger meets a
 * collider tagged "Ground".
 */
#include "match/ativaraudio.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/physics/Collider.h"

void ativaraudio::Start() {
    if (cameraaudio) {
        cameraaudio->SetEnabled(false);
    }
}

void ativaraudio::OnTriggerEnter(sky::Collider& other) {
    if (cameraaudio && other.gameObject().CompareTag("Ground")) {
        cameraaudio->SetEnabled(true);
    }
}
