#pragma once

#include <cstdint>
#include <memory>

#include "platform/engine/MathTypes.h"

namespace sky {

class AudioClip;

// How one playing sound is heard, worked out by the engine each frame: the gain already holds the
// source's volume, its roll-off with distance, the master volume and priority culling; the direction
// is where it comes from in the listener's space (+X right, +Y up, +Z ahead), zero for straight through.
struct VoiceParams {
    float gain = 1.0f;
    Vector3 direction{0.0f};
    float pitch = 1.0f;
    bool loop = false;
};

using VoiceId = std::uint32_t;

// Where voices sound: a real or loopback OpenAL device, or nowhere (the silent backend still keeps their
// time). A voice lives from Start until it ends by itself or is stopped.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    virtual const char* name() const = 0;
    // 0 when the voice cannot start (no free channel on the device).
    virtual VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                          double offsetSeconds) = 0;
    virtual void Update(VoiceId voice, const VoiceParams& params) = 0;
    virtual void Stop(VoiceId voice) = 0;
    virtual void SetPaused(VoiceId voice, bool paused) = 0;
    // Started and not yet ended (a paused voice has not ended).
    virtual bool IsAlive(VoiceId voice) const = 0;
    // Seconds into the clip.
    virtual double Time(VoiceId voice) const = 0;
    virtual void Seek(VoiceId voice, double seconds) = 0;
    // Lets `seconds` of real time pass (the loopback device renders them; a real device runs by itself).
    virtual void Advance(double seconds) = 0;
};

}  // namespace sky
