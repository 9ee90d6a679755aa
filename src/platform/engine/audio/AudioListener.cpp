/*
 * Passes listener calls on to the AudioEngine service: volume goes through the current App,
 * enabling and disabling through the App that owns the object's world.
 */
#include "platform/engine/audio/AudioListener.h"

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/audio/AudioEngine.h"

namespace sky {

float AudioListener::volume() {
    return App::Current().Service<AudioEngine>().masterVolume();
}

void AudioListener::setVolume(float volume) {
    App::Current().Service<AudioEngine>().SetMasterVolume(volume);
}

void AudioListener::OnEnable() {
    gameObject().world().app().Service<AudioEngine>().ListenerEnabled(*this);
}

void AudioListener::OnDisable() {
    // FindService can yield null, and then there is no engine to tell.
    if (auto* engine = gameObject().world().app().FindService<AudioEngine>()) {
        engine->ListenerDisabled(*this);
    }
}

}  // namespace sky
