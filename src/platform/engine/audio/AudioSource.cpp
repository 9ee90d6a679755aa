/*
 * Keeps a source's settings and the voices it has started: one main voice from Play and a list of
 * one-shots, all held as backend voice ids in m_playing. Play and PlayOneShot have the engine
 * compute the parameters, start a voice on the backend and record its id; Pause, UnPause, Stop and
 * SetTime then act through those ids. An ended voice stays recorded until Reap drops it, so
 * isPlaying asks the backend. Awake registers the source with the engine and OnDestroy removes it.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/Debug.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioEngine.h"

namespace sky {

// m_playing is not listed, so the copy starts with no voices; shared ids would let one source stop
// the other's sounds.
AudioSource::AudioSource(const AudioSource& other)
    : Behaviour(other),
      m_clip(other.m_clip),
      m_volume(other.m_volume),
      m_pitch(other.m_pitch),
      m_loop(other.m_loop),
      m_playOnAwake(other.m_playOnAwake),
      m_mute(other.m_mute),
      m_spread(other.m_spread),
      m_spatialBlend(other.m_spatialBlend),
      m_minDistance(other.m_minDistance),
      m_maxDistance(other.m_maxDistance),
      m_rolloffMode(other.m_rolloffMode),
      m_priority(other.m_priority),
      m_panStereo(other.m_panStereo) {}

AudioSource& AudioSource::PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                                          float volume) {
    GameObject& object = GameObject::Create("One shot audio");
    object.transform().SetPosition(position);
    auto& source = object.AddComponent<AudioSource>();
    // Read before the clip is moved away. A null clip gives 0, so Play starts nothing and the
    // destroy delay is 0; a 2 second clip at time scale 0.5 gives a delay of 1.
    const float length = clip ? clip->length() : 0.0f;
    source.SetClip(std::move(clip));
    source.SetSpatialBlend(1.0f);
    source.SetVolume(volume);
    source.Play();
    // The delay is game time, so at a time scale below 1 the object outlives its sound in real time;
    // that is how the engine the game was designed for behaves, and the game's timing relies on it.
    Object::Destroy(object, length * std::max(Time::timeScale(), 0.01f));
    return source;
}

AudioEngine& AudioSource::Engine() const {
    return app().Service<AudioEngine>();
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    if (clip == m_clip) {
        return;
    }
    // Only the main voice is stopped; one-shots carry their own clips and play on.
    if (m_playing.hasMain && !destroyed()) {
        Engine().backend().Stop(m_playing.main.id);
        m_playing.hasMain = false;
    }
    m_clip = std::move(clip);
    // A start time set for the old clip does not carry over to the new one.
    m_playing.startTime = 0.0f;
}

bool AudioSource::CanPlay(const char* action) {
    if (isActiveAndEnabled()) {
        return true;
    }
    // Once per source: a per-frame call on a disabled source would fill the log.
    if (!m_playing.warnedDisabled) {
        m_playing.warnedDisabled = true;
        Debug::LogWarning(std::string("Can not ") + action + " a disabled audio source");
    }
    return false;
}

void AudioSource::Play() {
    // The enabled check comes first, so a disabled source warns even without a clip; PlayOneShot
    // tests its clip first and gives no warning for a null one.
    if (!CanPlay("play") || !m_clip) {
        return;
    }
    AudioEngine& engine = Engine();
    AudioBackend& backend = engine.backend();
    if (m_playing.hasMain) {
        backend.Stop(m_playing.main.id);
        m_playing.hasMain = false;
    }
    VoiceParams params = engine.Compute(*this, 1.0f);
    params.loop = m_loop;
    const VoiceId id = backend.Start(m_clip, params, m_playing.startTime);
    // The start time serves one Play; the next begins at 0 unless SetTime is called while no main
    // voice is held.
    m_playing.startTime = 0.0f;
    // Play also lifts a pause. The old main voice is gone by now, so only the one-shots need
    // resuming.
    if (m_playing.paused) {
        for (const Voice& v : m_playing.oneShots) {
            backend.SetPaused(v.id, false);
        }
        m_playing.paused = false;
    }
    // The backend returns 0 when no voice could start, and then there is nothing to record.
    if (id != 0) {
        m_playing.main = {id, m_clip, 1.0f};
        m_playing.hasMain = true;
    }
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (!clip || !CanPlay("play")) {
        return;
    }
    AudioEngine& engine = Engine();
    VoiceParams params = engine.Compute(*this, volumeScale);
    // A one-shot ignores the source's loop setting, since a looping voice would not end and Reap
    // would keep it.
    params.loop = false;
    const VoiceId id = engine.backend().Start(clip, params, 0.0);
    if (id != 0) {
        m_playing.oneShots.push_back({id, std::move(clip), volumeScale});
    }
}

void AudioSource::StopVoices() {
    if (!m_playing.hasMain && m_playing.oneShots.empty()) {
        return;
    }
    AudioBackend& backend = Engine().backend();
    if (m_playing.hasMain) {
        backend.Stop(m_playing.main.id);
        m_playing.hasMain = false;
    }
    for (const Voice& v : m_playing.oneShots) {
        backend.Stop(v.id);
    }
    m_playing.oneShots.clear();
}

void AudioSource::Stop() {
    StopVoices();
    m_playing.paused = false;
    m_playing.startTime = 0.0f;
}

void AudioSource::Pause() {
    if (m_playing.paused) {
        return;
    }
    // The flag is set even with no voices, so isPlaying stays false until Play, UnPause or Stop
    // clears it.
    m_playing.paused = true;
    if (!m_playing.hasMain && m_playing.oneShots.empty()) {
        return;
    }
    AudioBackend& backend = Engine().backend();
    if (m_playing.hasMain) {
        backend.SetPaused(m_playing.main.id, true);
    }
    for (const Voice& v : m_playing.oneShots) {
        backend.SetPaused(v.id, true);
    }
}

void AudioSource::UnPause() {
    if (!m_playing.paused) {
        return;
    }
    m_playing.paused = false;
    if (!m_playing.hasMain && m_playing.oneShots.empty()) {
        return;
    }
    AudioBackend& backend = Engine().backend();
    if (m_playing.hasMain) {
        backend.SetPaused(m_playing.main.id, false);
    }
    for (const Voice& v : m_playing.oneShots) {
        backend.SetPaused(v.id, false);
    }
}

bool AudioSource::isPlaying() const {
    if (m_playing.paused || (!m_playing.hasMain && m_playing.oneShots.empty())) {
        return false;
    }
    AudioBackend& backend = Engine().backend();
    if (m_playing.hasMain && backend.IsAlive(m_playing.main.id)) {
        return true;
    }
    return std::any_of(m_playing.oneShots.begin(), m_playing.oneShots.end(),
                       [&](const Voice& v) { return backend.IsAlive(v.id); });
}

float AudioSource::time() const {
    if (m_playing.hasMain) {
        return static_cast<float>(Engine().backend().Time(m_playing.main.id));
    }
    return m_playing.startTime;
}

void AudioSource::SetTime(float seconds) {
    // Without a clip the upper bound is 0, so the result is 0; 5 seconds into a 3 second clip
    // becomes 3.
    const float clamped = std::clamp(seconds, 0.0f, m_clip ? m_clip->length() : 0.0f);
    if (m_playing.hasMain) {
        Engine().backend().Seek(m_playing.main.id, clamped);
    } else {
        m_playing.startTime = clamped;
    }
}

void AudioSource::SetVolume(float volume) {
    // Like the setters below, this only stores the value; voices already playing are not touched
    // from here.
    m_volume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioSource::SetPitch(float pitch) {
    m_pitch = std::clamp(pitch, -3.0f, 3.0f);
}

void AudioSource::SetLoop(bool loop) {
    m_loop = loop;
}

void AudioSource::SetSpread(float degrees) {
    m_spread = std::clamp(degrees, 0.0f, 360.0f);
}

void AudioSource::SetSpatialBlend(float blend) {
    m_spatialBlend = std::clamp(blend, 0.0f, 1.0f);
}

void AudioSource::SetMinDistance(float distance) {
    m_minDistance = std::max(0.0f, distance);
}

void AudioSource::SetMaxDistance(float distance) {
    m_maxDistance = std::max(0.0f, distance);
}

void AudioSource::SetPriority(int priority) {
    m_priority = std::clamp(priority, 0, 256);
}

void AudioSource::SetPanStereo(float pan) {
    m_panStereo = std::clamp(pan, -1.0f, 1.0f);
}

void AudioSource::Reap(AudioBackend& backend) {
    if (m_playing.hasMain && !backend.IsAlive(m_playing.main.id)) {
        // An ended voice still occupies the backend, so Stop is what frees it: in
        // OpenALAudioBackend that deletes the source and the map entry.
        backend.Stop(m_playing.main.id);
        m_playing.hasMain = false;
    }
    std::erase_if(m_playing.oneShots, [&](const Voice& v) {
        if (backend.IsAlive(v.id)) {
            return false;
        }
        backend.Stop(v.id);
        return true;
    });
}

void AudioSource::Awake() {
    Engine().Register(*this);
}

void AudioSource::OnEnable() {
    // Applies at each enable, not just the first, so a source disabled and enabled again starts
    // its clip anew.
    if (m_playOnAwake && m_clip) {
        Play();
    }
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    // Voices are stopped before the engine forgets the source; if OnDisable has already stopped
    // them, there are none left to stop.
    Stop();
    Engine().Unregister(*this);
}

void AudioSource::WriteState(nlohmann::json& out) const {
    out["clip"] = m_clip ? m_clip->name() : std::string();
    out["isPlaying"] = isPlaying();
    out["volume"] = m_volume;
    out["pitch"] = m_pitch;
    out["loop"] = m_loop;
    out["mute"] = m_mute;
}

}  // namespace sky
