/*
 * Plays voices through OpenAL, either on an output device or on a loopback device whose output
 * Advance renders on demand. Start turns a clip into a 16-bit buffer, kept in m_buffers and shared
 * between voices, and attaches it to a new source listed in m_voices under a fresh id; the other
 * voice calls look that id up, and an unknown one has no effect. Calls that touch sources or
 * buffers need the context current: the public ones open a ContextScope, while BufferFor,
 * ReleaseUnusedBuffers and Apply rely on their caller's. Outdated buffers wait in m_retired until
 * no source uses them.
 */
#include "platform/engine/audio/OpenALAudioBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include <fmt/format.h>

#include "platform/engine/audio/AudioClip.h"

namespace sky {

namespace {

// A capture longer than this (a test that forgot to take it) keeps only its latest part.
constexpr size_t kMaxCapturedFrames = 48000 * 60;
// Caps m_scratch at 4096 × 2 floats, however long a step is.
constexpr int kRenderChunkFrames = 4096;

// Both stay null without the extension; ContextScope then switches the process-wide context
// instead.
struct ThreadContextCalls {
    PFNALCSETTHREADCONTEXTPROC set = nullptr;
    PFNALCGETTHREADCONTEXTPROC get = nullptr;
};

const ThreadContextCalls& ThreadContext() {
    static const ThreadContextCalls calls = [] {
        ThreadContextCalls c;
        if (alcIsExtensionPresent(nullptr, "ALC_EXT_thread_local_context") == ALC_TRUE) {
            c.set = reinterpret_cast<PFNALCSETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcSetThreadContext"));
            c.get = reinterpret_cast<PFNALCGETTHREADCONTEXTPROC>(
                alcGetProcAddress(nullptr, "alcGetThreadContext"));
        }
        return c;
    }();
    return calls;
}

// Builds the key and value list that alcCreateContext reads up to its closing 0. sampleRate counts
// only for loopback; no rate is requested from a device.
std::vector<ALCint> ContextAttributes(bool loopback, int sampleRate) {
    std::vector<ALCint> attributes;
    if (loopback) {
        attributes.insert(attributes.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                             ALC_FLOAT_SOFT, ALC_FREQUENCY, sampleRate});
    }
    // Levels stay linear: no output limiter, no head-related filtering.
    attributes.insert(attributes.end(), {ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_FALSE, 0});
    return attributes;
}

}  // namespace

// Makes the backend's context current on this thread for one call and restores the previous one.
class OpenALAudioBackend::ContextScope {
public:
    explicit ContextScope(ALCcontext* context) {
        const auto& tc = ThreadContext();
        if (tc.set != nullptr) {
            m_previous = tc.get();
            m_threadLocal = true;
            // Nested scopes find the context already current and switch nothing, here or in the
            // destructor.
            if (m_previous != context) {
                tc.set(context);
            }
        } else {
            m_previous = alcGetCurrentContext();
            if (m_previous != context) {
                alcMakeContextCurrent(context);
            }
        }
        m_context = context;
    }
    ~ContextScope() {
        if (m_previous == m_context) {
            return;
        }
        if (m_threadLocal) {
            // A null previous context ends this thread's override, and the process-wide context
            // applies again.
            ThreadContext().set(m_previous);
        } else {
            alcMakeContextCurrent(m_previous);
        }
    }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ALCcontext* m_previous = nullptr;
    ALCcontext* m_context = nullptr;
    bool m_threadLocal = false;
};

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenDevice(const std::string& deviceName,
                                                                   std::string& error) {
    ALCdevice* device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    if (device == nullptr) {
        error = deviceName.empty() ? std::string("no audio output device opens")
                                   : fmt::format("audio device \"{}\" does not open", deviceName);
        return nullptr;
    }
    const auto attributes = ContextAttributes(false, 0);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (context == nullptr) {
        error = "the audio device refuses a context";
        // Nothing owns the device yet, so it has to be closed here.
        alcCloseDevice(device);
        return nullptr;
    }
    // No rate was requested, so the device is asked for the one it uses.
    ALCint rate = 0;
    alcGetIntegerv(device, ALC_FREQUENCY, 1, &rate);
    return std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(device, context, false, rate));
}

std::unique_ptr<OpenALAudioBackend> OpenALAudioBackend::OpenLoopback(int sampleRate, std::string& error) {
    // The loopback calls belong to an extension: check for it, then fetch them by name, before
    // opening a device.
    if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback") != ALC_TRUE) {
        error = "OpenAL has no ALC_SOFT_loopback extension";
        return nullptr;
    }
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    const auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
        alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    void* const render = alcGetProcAddress(nullptr, "alcRenderSamplesSOFT");
    if (open == nullptr || supported == nullptr || render == nullptr) {
        error = "OpenAL's loopback calls are missing";
        return nullptr;
    }
    ALCdevice* device = open(nullptr);
    if (device == nullptr) {
        error = "the OpenAL loopback device does not open";
        return nullptr;
    }
    // The format asked about must match the one in ContextAttributes and the stereo floats Advance
    // reads.
    if (supported(device, sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT) != ALC_TRUE) {
        error = fmt::format("the OpenAL loopback device cannot render stereo floats at {} Hz", sampleRate);
        alcCloseDevice(device);
        return nullptr;
    }
    const auto attributes = ContextAttributes(true, sampleRate);
    ALCcontext* context = alcCreateContext(device, attributes.data());
    if (context == nullptr) {
        error = "the OpenAL loopback device refuses a context";
        alcCloseDevice(device);
        return nullptr;
    }
    auto backend =
        std::unique_ptr<OpenALAudioBackend>(new OpenALAudioBackend(device, context, true, sampleRate));
    // Kept as an untyped pointer; Advance casts it back to its real type before calling.
    backend->m_renderCall = render;
    return backend;
}

OpenALAudioBackend::OpenALAudioBackend(ALCdevice* device, ALCcontext* context, bool loopback, int sampleRate)
    : m_device(device), m_context(context), m_loopback(loopback), m_sampleRate(sampleRate) {
    const ContextScope scope(m_context);
    // The engine attenuates and pans; OpenAL only places each source around the listener.
    alDistanceModel(AL_NONE);
    // No pitch shift from movement; pitch comes from VoiceParams alone.
    alDopplerFactor(0.0f);
    alListener3f(AL_POSITION, 0.0f, 0.0f, 0.0f);
    alListenerf(AL_GAIN, 1.0f);
}

OpenALAudioBackend::~OpenALAudioBackend() {
    {
        // The inner block ends this scope before the context is destroyed. Sources go before
        // buffers because OpenAL refuses to delete a buffer still attached to a source.
        const ContextScope scope(m_context);
        for (const auto& [id, v] : m_voices) {
            alSourceStop(v.source);
            alDeleteSources(1, &v.source);
        }
        for (const auto& [clip, b] : m_buffers) {
            alDeleteBuffers(1, &b.id);
        }
        for (const unsigned int id : m_retired) {
            alDeleteBuffers(1, &id);
        }
    }
    // A context must not be current when it is destroyed, and the scope may have restored this
    // very one.
    if (alcGetCurrentContext() == m_context) {
        alcMakeContextCurrent(nullptr);
    }
    alcDestroyContext(m_context);
    alcCloseDevice(m_device);
}

// Returns the OpenAL buffer with the clip's present data, uploading it when there is none or the
// version has changed; 0 when OpenAL refuses. The map is keyed by address, which a later clip may
// reuse, so the weak pointer has to confirm that it is the same clip.
unsigned int OpenALAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    Buffer& b = m_buffers[clip.get()];
    if (b.id != 0 && b.clip.lock() == clip && b.version == clip->version()) {
        return b.id;
    }
    if (b.id != 0) {
        // Still attached to a voice of the old data, or of a clip that has gone: freed once unused.
        m_retired.push_back(b.id);
        b.id = 0;
    }
    // 16-bit PCM plays everywhere; more than two channels are folded to mono.
    const int channels = clip->channels();
    const auto& data = clip->data();
    const int outChannels = channels == 2 ? 2 : 1;
    std::vector<ALshort> pcm(static_cast<size_t>(clip->samples()) * static_cast<size_t>(outChannels));
    for (size_t frame = 0; frame < static_cast<size_t>(clip->samples()); ++frame) {
        if (outChannels == 2) {
            pcm[frame * 2] = static_cast<ALshort>(std::lround(data[frame * 2] * 32767.0f));
            pcm[frame * 2 + 1] = static_cast<ALshort>(std::lround(data[frame * 2 + 1] * 32767.0f));
        } else {
            // Averaging keeps the mix in range: four channels of 0.8, 0.4, 0 and 0 sum to 1.2,
            // give 0.3 and are stored as 9830.
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c) {
                sum += data[frame * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            }
            pcm[frame] = static_cast<ALshort>(
                std::lround(std::clamp(sum / static_cast<float>(channels), -1.0f, 1.0f) * 32767.0f));
        }
    }
    // OpenAL keeps an error until it is read; clearing it makes the check below speak for this
    // upload only.
    alGetError();
    ALuint id = 0;
    alGenBuffers(1, &id);
    alBufferData(id, outChannels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(ALshort)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &id);
        m_buffers.erase(clip.get());
        return 0;
    }
    // Filled in only after the upload succeeded, so a non-zero id has data behind it.
    b.clip = clip;
    b.version = clip->version();
    b.id = id;
    return id;
}

// Retires the buffers of clips that have gone, then deletes each retired buffer that no voice has
// attached. If a clip changes while two voices play its old buffer and a third starts with the new
// data, stopping the first keeps the old buffer and stopping the second deletes it.
void OpenALAudioBackend::ReleaseUnusedBuffers() {
    // Buffers of clips that have gone.
    for (auto it = m_buffers.begin(); it != m_buffers.end();) {
        if (it->second.clip.expired()) {
            m_retired.push_back(it->second.id);
            it = m_buffers.erase(it);
        } else {
            ++it;
        }
    }
    if (m_retired.empty()) {
        return;
    }
    std::erase_if(m_retired, [&](unsigned int id) {
        for (const auto& [voice, v] : m_voices) {
            ALint attached = 0;
            alGetSourcei(v.source, AL_BUFFER, &attached);
            if (static_cast<unsigned int>(attached) == id) {
                return false;
            }
        }
        alDeleteBuffers(1, &id);
        return true;
    });
}

void OpenALAudioBackend::Apply(unsigned int source, const VoiceParams& params) const {
    alSourcef(source, AL_GAIN, std::max(0.0f, params.gain));
    // OpenAL takes no pitch of zero or below; such a voice barely moves instead.
    alSourcef(source, AL_PITCH, std::clamp(params.pitch, 0.01f, 4.0f));
    alSourcei(source, AL_LOOPING, params.loop ? AL_TRUE : AL_FALSE);
    // Our space looks down +Z, OpenAL's down -Z.
    alSource3f(source, AL_POSITION, params.direction.x, params.direction.y, -params.direction.z);
}

VoiceId OpenALAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                                  double offsetSeconds) {
    const ContextScope scope(m_context);
    const unsigned int buffer = BufferFor(clip);
    if (buffer == 0) {
        return 0;
    }
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        return 0;
    }
    // The position set by Apply is read relative to the listener.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0.0f);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
    Apply(source, params);
    // The offset needs the buffer attached, and setting it before play keeps the clip's beginning
    // from sounding first.
    if (offsetSeconds > 0.0) {
        alSourcef(source, AL_SEC_OFFSET, static_cast<float>(std::min<double>(offsetSeconds, clip->length())));
    }
    alSourcePlay(source);
    // Ids count up and are not OpenAL's source names, which may be reused after deletion, so an
    // old id does not reach a newer voice.
    const VoiceId id = m_next++;
    m_voices.emplace(id, Voice{source, clip});
    return id;
}

void OpenALAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return;
    }
    const ContextScope scope(m_context);
    Apply(it->second.source, params);
}

void OpenALAudioBackend::Stop(VoiceId voice) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return;
    }
    const ContextScope scope(m_context);
    alSourceStop(it->second.source);
    alDeleteSources(1, &it->second.source);
    // The voice leaves the map first, because ReleaseUnusedBuffers queries the source of each
    // voice still in it.
    m_voices.erase(it);
    ReleaseUnusedBuffers();
}

void OpenALAudioBackend::SetPaused(VoiceId voice, bool paused) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return;
    }
    const ContextScope scope(m_context);
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // Only a real change of state is passed on: alSourcePlay on a playing or ended source would
    // start it again from the beginning.
    if (paused && state == AL_PLAYING) {
        alSourcePause(it->second.source);
    } else if (!paused && state == AL_PAUSED) {
        alSourcePlay(it->second.source);
    }
}

bool OpenALAudioBackend::IsAlive(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return false;
    }
    const ContextScope scope(m_context);
    ALint state = 0;
    alGetSourcei(it->second.source, AL_SOURCE_STATE, &state);
    // Paused counts as alive, so Reap does not drop a paused voice.
    return state == AL_PLAYING || state == AL_PAUSED;
}

double OpenALAudioBackend::Time(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return 0.0;
    }
    const ContextScope scope(m_context);
    ALfloat seconds = 0.0f;
    alGetSourcef(it->second.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::Seek(VoiceId voice, double seconds) {
    const auto it = m_voices.find(voice);
    if (it == m_voices.end()) {
        return;
    }
    const ContextScope scope(m_context);
    // OpenAL rejects an offset outside the buffer, hence the clamp to the clip's length.
    alSourcef(it->second.source, AL_SEC_OFFSET,
              static_cast<float>(std::clamp<double>(seconds, 0.0, it->second.clip->length())));
}

void OpenALAudioBackend::SetCapture(bool on) {
    m_capture = on;
    if (!on) {
        m_captured.clear();
    }
}

std::vector<float> OpenALAudioBackend::TakeCaptured() {
    // Leaves an empty vector behind; capture itself stays on or off as it was.
    return std::exchange(m_captured, {});
}

void OpenALAudioBackend::Advance(double seconds) {
    // A real device plays in its own time; only loopback has to be rendered.
    if (!m_loopback || seconds <= 0.0) {
        return;
    }
    // Frames are whole, so the fraction is carried: at 48000 Hz a step of 0.0167 s is 801.6
    // frames, which renders 801 and keeps 0.6; the next such step makes 802.2 and renders 802.
    m_frameCarry += seconds * m_sampleRate;
    auto frames = static_cast<long long>(std::floor(m_frameCarry));
    m_frameCarry -= static_cast<double>(frames);
    const ContextScope scope(m_context);
    const auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(m_renderCall);
    while (frames > 0) {
        const int chunk = static_cast<int>(std::min<long long>(frames, kRenderChunkFrames));
        m_scratch.resize(static_cast<size_t>(chunk) * 2);
        render(m_device, m_scratch.data(), chunk);
        if (m_capture) {
            m_captured.insert(m_captured.end(), m_scratch.begin(), m_scratch.end());
            // The limit is in frames and the vector holds two floats for each, hence the factor 2.
            // Both sizes are even, so cutting from the front keeps left and right in place.
            if (m_captured.size() > kMaxCapturedFrames * 2) {
                const auto excess = static_cast<std::ptrdiff_t>(m_captured.size() - kMaxCapturedFrames * 2);
                m_captured.erase(m_captured.begin(), m_captured.begin() + excess);
            }
        }
        frames -= chunk;
    }
}

}  // namespace sky
