#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"

// OpenAL's own names for its device and context handles (ALCdevice, ALCcontext).
struct ALCdevice_struct;
struct ALCcontext_struct;

namespace sky {

// Voices on an OpenAL (openal-soft) device: a real output device, or the loopback device of
// ALC_SOFT_loopback, which renders only when Advance asks it to, into memory (tests, offline runs).
// The engine works out gain and direction itself, so OpenAL's own distance model is off and every
// source sits relative to the listener. OpenAL's current context is process-wide; each call here
// makes this backend's context current on the calling thread first (ALC_EXT_thread_local_context
// where present), so several Apps may each hold one.
class OpenALAudioBackend final : public AudioBackend {
public:
    // Null with `error` set when no device opens.
    static std::unique_ptr<OpenALAudioBackend> OpenDevice(const std::string& deviceName, std::string& error);
    // Null with `error` set when openal-soft lacks the loopback extension or the format.
    static std::unique_ptr<OpenALAudioBackend> OpenLoopback(int sampleRate, std::string& error);

    ~OpenALAudioBackend() override;
    OpenALAudioBackend(const OpenALAudioBackend&) = delete;
    OpenALAudioBackend& operator=(const OpenALAudioBackend&) = delete;

    const char* name() const override { return m_loopback ? "openal-loopback" : "openal"; }
    VoiceId Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                  double offsetSeconds) override;
    void Update(VoiceId voice, const VoiceParams& params) override;
    void Stop(VoiceId voice) override;
    void SetPaused(VoiceId voice, bool paused) override;
    bool IsAlive(VoiceId voice) const override;
    double Time(VoiceId voice) const override;
    void Seek(VoiceId voice, double seconds) override;
    void Advance(double seconds) override;

    bool loopback() const { return m_loopback; }
    int sampleRate() const { return m_sampleRate; }
    // Loopback only: keep what is rendered (interleaved stereo floats) for TakeCaptured.
    void SetCapture(bool on);
    std::vector<float> TakeCaptured();

private:
    struct Buffer {
        std::weak_ptr<const AudioClip> clip;
        std::uint64_t version = 0;
        unsigned int id = 0;
    };
    struct Voice {
        unsigned int source = 0;
        std::shared_ptr<const AudioClip> clip;
    };
    class ContextScope;

    OpenALAudioBackend(ALCdevice_struct* device, ALCcontext_struct* context, bool loopback, int sampleRate);
    unsigned int BufferFor(const std::shared_ptr<const AudioClip>& clip);
    void Apply(unsigned int source, const VoiceParams& params) const;
    void ReleaseUnusedBuffers();

    ALCdevice_struct* m_device;
    ALCcontext_struct* m_context;
    bool m_loopback;
    int m_sampleRate;
    // alcRenderSamplesSOFT, looked up at open.
    void* m_renderCall = nullptr;
    double m_frameCarry = 0.0;
    bool m_capture = false;
    std::vector<float> m_captured;
    std::vector<float> m_scratch;
    std::unordered_map<const AudioClip*, Buffer> m_buffers;
    std::vector<unsigned int> m_retired;
    std::unordered_map<VoiceId, Voice> m_voices;
    VoiceId m_next = 1;
};

}  // namespace sky
