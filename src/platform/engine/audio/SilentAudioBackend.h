#pragma once

#include <unordered_map>

#include "platform/engine/audio/AudioBackend.h"

namespace sky {

// No device: voices make no sound, but their time runs at the pitch and they end after the clip's
// length ÷ pitch, so the game's isPlaying checks and waits behave as with sound.
class SilentAudioBackend final : public AudioBackend {
public:
    const char* name() const override { return "silent"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                  double offsetSeconds) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsAlive(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void Seek(VoiceId voice, double seconds) override;
    void Advance(double seconds) override;

    // The gain the voice was last given (what it would be heard at), 0 for none.
    float Gain(VoiceId voice) const;

private:
    struct Voice {
        double length = 0.0;
        double time = 0.0;
        VoiceParams params;
        bool paused = false;
        bool ended = false;
    };
    std::unordered_map<VoiceId, Voice> m_voices;
    VoiceId m_next = 1;
};

}  // namespace sky
