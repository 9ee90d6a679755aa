#pragma once

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioBackend.h"

namespace sky {

class App;
class AudioListener;
class AudioSource;
class OpenALAudioBackend;
enum class AudioRolloffMode;

// The audio of one App (a per-App service): the backend voices play on, the sources and listeners of
// the scene, and the master volume. After each frame it works out every voice's gain and direction
// from the source, the enabled listener and the master volume, keeps only the `maxRealVoices` most
// important voices audible (lowest priority number first, then the loudest), and lets the frame's
// unscaled time pass on the backend.
//
// The backend comes from the settings key "audio": {"backend": "silent" | "device" | "loopback",
// "device": name}; by default it is silent, which keeps time and state without a device. "device" falls
// back to silent, with a warning, when no device opens. Tests pick one with UseLoopback/UseSilent.
class AudioEngine {
public:
    enum class Kind { Silent, Device, Loopback };

    static constexpr int kDefaultMaxRealVoices = 32;

    explicit AudioEngine(App& app);
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    // Switching backends stops every sound playing.
    void UseSilent();
    // False (and silent) when no device opens; `error` says why.
    bool UseDevice(const std::string& deviceName = {}, std::string* error = nullptr);
    bool UseLoopback(int sampleRate = 48000, std::string* error = nullptr);
    Kind kind() const { return m_kind; }
    AudioBackend& backend() { return *m_backend; }
    // 0 for the silent backend.
    int sampleRate() const;
    // Loopback only: keep the rendered output (interleaved stereo floats) until taken.
    void SetCapture(bool on);
    std::vector<float> TakeCaptured();

    float masterVolume() const { return m_masterVolume; }
    void SetMasterVolume(float volume);
    int maxRealVoices() const { return m_maxRealVoices; }
    void SetMaxRealVoices(int count);

    // The listener that hears: the one enabled last among those enabled. Null when none is.
    AudioListener* activeListener() const;

    // What a voice of `source` played at `volumeScale` sounds like right now.
    VoiceParams Compute(const AudioSource& source, float volumeScale) const;
    // Gain for a distance under a roll-off: Logarithmic is minDistance ÷ distance (no fall past
    // maxDistance), Linear falls from 1 at minDistance to 0 at maxDistance.
    static float Attenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance);

    // Runs after every frame: refreshes voices and lets the frame's time pass.
    void Update(double unscaledSeconds);

    // --- used by the components ---
    void Register(AudioSource& source);
    void Unregister(AudioSource& source);
    void ListenerEnabled(AudioListener& listener);
    void ListenerDisabled(AudioListener& listener);

private:
    void Replace(std::unique_ptr<AudioBackend> backend, Kind kind);
    void WarnOnce(const std::string& text);

    App& m_app;
    std::unique_ptr<AudioBackend> m_backend;
    OpenALAudioBackend* m_openal = nullptr;
    Kind m_kind = Kind::Silent;
    float m_masterVolume = 1.0f;
    int m_maxRealVoices = kDefaultMaxRealVoices;
    std::vector<AudioSource*> m_sources;
    std::vector<AudioListener*> m_listeners;
    std::set<std::string> m_warned;
};

}  // namespace sky
