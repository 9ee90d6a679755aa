#pragma once

#include <memory>
#include <vector>

#include "platform/engine/Behaviour.h"
#include "platform/engine/MathTypes.h"
#include "platform/engine/audio/AudioBackend.h"
#include "platform/engine/audio/AudioClip.h"

namespace sky {

class AudioEngine;

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1 };

// A sound emitter on an object: one clip played with Play (restarting it), any number of one-shot
// clips over it, and the settings that shape how the enabled listener hears them. Disabling the source
// stops it; enabling it plays its clip when playOnAwake is set.
class AudioSource : public Behaviour {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);

    // Makes a temporary object "One shot audio" at `position` with a fully 3D source playing `clip`
    // once, destroyed after the clip's length × the time scale (the time scale floored at 0.01), as
    // the engine the game was designed for does. Returns the source.
    static AudioSource& PlayClipAtPoint(std::shared_ptr<const AudioClip> clip, const Vector3& position,
                                        float volume = 1.0f);

    const std::shared_ptr<const AudioClip>& clip() const { return m_clip; }
    // A different clip stops the one playing.
    void SetClip(std::shared_ptr<const AudioClip> clip);

    void Play();
    void Stop();
    void Pause();
    void UnPause();
    void PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale = 1.0f);
    // The clip or a one-shot sounds (a paused source does not).
    bool isPlaying() const;
    // Seconds into the clip; set while stopped, it is where the next Play starts.
    float time() const;
    void SetTime(float seconds);

    float volume() const { return m_volume; }
    void SetVolume(float volume);
    // -3 to 3; a pitch of 0 or below holds the sound still (it does not play backwards).
    float pitch() const { return m_pitch; }
    void SetPitch(float pitch);
    bool loop() const { return m_loop; }
    void SetLoop(bool loop);
    bool playOnAwake() const { return m_playOnAwake; }
    void SetPlayOnAwake(bool on) { m_playOnAwake = on; }
    bool mute() const { return m_mute; }
    void SetMute(bool mute) { m_mute = mute; }
    // Degrees, 0 to 360: how widely a 3D sound spreads around the listener (360 comes from everywhere).
    float spread() const { return m_spread; }
    void SetSpread(float degrees);
    // 0 is 2D (no distance or direction), 1 fully 3D.
    float spatialBlend() const { return m_spatialBlend; }
    void SetSpatialBlend(float blend);
    float minDistance() const { return m_minDistance; }
    void SetMinDistance(float distance);
    float maxDistance() const { return m_maxDistance; }
    void SetMaxDistance(float distance);
    AudioRolloffMode rolloffMode() const { return m_rolloffMode; }
    void SetRolloffMode(AudioRolloffMode mode) { m_rolloffMode = mode; }
    // 0 (most important) to 256.
    int priority() const { return m_priority; }
    void SetPriority(int priority);
    // -1 (left) to 1 (right), for the 2D part of the sound.
    float panStereo() const { return m_panStereo; }
    void SetPanStereo(float pan);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    std::string TypeName() const override { return "AudioSource"; }
    void WriteState(nlohmann::json& out) const override;

private:
    friend class AudioEngine;

    struct Voice {
        VoiceId id = 0;
        std::shared_ptr<const AudioClip> clip;
        float volumeScale = 1.0f;
    };
    // What plays now; a copy of the source starts silent.
    struct Playing {
        Playing() = default;
        Playing(const Playing&) {}
        Playing& operator=(const Playing&) = delete;
        bool hasMain = false;
        Voice main;
        std::vector<Voice> oneShots;
        bool paused = false;
        float startTime = 0.0f;
        bool warnedDisabled = false;
    };

    AudioEngine& Engine() const;
    bool CanPlay(const char* action);
    void StopVoices();
    // Drops voices that have ended; called by the engine after each frame.
    void Reap(AudioBackend& backend);

    std::shared_ptr<const AudioClip> m_clip;
    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    bool m_loop = false;
    bool m_playOnAwake = true;
    bool m_mute = false;
    float m_spread = 0.0f;
    float m_spatialBlend = 0.0f;
    float m_minDistance = 1.0f;
    float m_maxDistance = 500.0f;
    AudioRolloffMode m_rolloffMode = AudioRolloffMode::Logarithmic;
    int m_priority = 128;
    float m_panStereo = 0.0f;
    Playing m_playing;
};

}  // namespace sky
