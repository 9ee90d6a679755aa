/*
 * Once a frame, turns the state of the registered sources and the active listener into gain,
 * direction and pitch for each playing voice, and hands these to a backend. The backend can be
 * swapped at run time; there is always one, silent if nothing else was chosen or could be opened.
 * Sources keep their own voice ids, which have meaning just for the backend that issued them, so a
 * swap stops the sources first. Settings such as the master volume are stored and take effect at
 * the next frame's update.
 */
#include "platform/engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/engine/App.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Rotations.h"
#include "platform/engine/Settings.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vectors.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/OpenALAudioBackend.h"
#include "platform/engine/audio/SilentAudioBackend.h"

namespace sky {

namespace {

// Gives an empty string when the section or key is absent or has another type; the constructor
// reads an empty backend name as silent without complaint.
std::string SettingString(const nlohmann::json& raw, const char* key) {
    const auto audio = raw.find("audio");
    if (audio == raw.end() || !audio->is_object()) {
        return {};
    }
    const auto value = audio->find(key);
    return value != audio->end() && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

// The silent backend is installed before the settings are read, so a failed open still leaves a
// working one.
AudioEngine::AudioEngine(App& app) : m_app(app), m_backend(std::make_unique<SilentAudioBackend>()) {
    const nlohmann::json& raw = app.settings().raw();
    const std::string backend = SettingString(raw, "backend");
    if (backend == "device") {
        std::string error;
        if (!UseDevice(SettingString(raw, "device"), &error)) {
            m_app.log().Write(LogLevel::Warning, fmt::format("Audio is silent: {}", error));
        }
    } else if (backend == "loopback") {
        std::string error;
        if (!UseLoopback(48000, &error)) {
            m_app.log().Write(LogLevel::Warning, fmt::format("Audio is silent: {}", error));
        }
    } else if (!backend.empty() && backend != "silent") {
        m_app.log().Write(
            LogLevel::Error,
            fmt::format("{}: audio.backend \"{}\" is not silent, device or loopback; audio is silent",
                        app.settings().source(), backend));
    }
    // The hook captures `this`, so the engine must stay at its address and outlive the frames that
    // run it. Unscaled time keeps sound independent of the game's time scale.
    m_app.AddFrameEndHook([this] { Update(m_app.clock().unscaledDeltaTime()); });
}

AudioEngine::~AudioEngine() = default;

void AudioEngine::Replace(std::unique_ptr<AudioBackend> backend, Kind kind) {
    // Sources stop while the old backend is still in place, since their voice ids belong to it.
    for (AudioSource* source : m_sources) {
        source->Stop();
    }
    // m_openal is a non-owning view of the same object and has to be taken before the move empties
    // `backend`. The cast trusts `kind`: anything but Silent must come with an OpenAL backend.
    m_openal = kind == Kind::Silent ? nullptr : static_cast<OpenALAudioBackend*>(backend.get());
    m_backend = std::move(backend);
    m_kind = kind;
}

void AudioEngine::UseSilent() {
    Replace(std::make_unique<SilentAudioBackend>(), Kind::Silent);
}

bool AudioEngine::UseDevice(const std::string& deviceName, std::string* error) {
    std::string why;
    auto backend = OpenALAudioBackend::OpenDevice(deviceName, why);
    if (!backend) {
        if (error != nullptr) {
            *error = why;
        }
        // A failed open also gives up the backend in use until now, so the result is silence, not
        // the previous device.
        UseSilent();
        return false;
    }
    Replace(std::move(backend), Kind::Device);
    return true;
}

bool AudioEngine::UseLoopback(int sampleRate, std::string* error) {
    std::string why;
    auto backend = OpenALAudioBackend::OpenLoopback(sampleRate, why);
    if (!backend) {
        if (error != nullptr) {
            *error = why;
        }
        UseSilent();
        return false;
    }
    Replace(std::move(backend), Kind::Loopback);
    return true;
}

int AudioEngine::sampleRate() const {
    return m_openal != nullptr ? m_openal->sampleRate() : 0;
}

void AudioEngine::SetCapture(bool on) {
    if (m_openal != nullptr) {
        m_openal->SetCapture(on);
    }
}

std::vector<float> AudioEngine::TakeCaptured() {
    return m_openal != nullptr ? m_openal->TakeCaptured() : std::vector<float>{};
}

void AudioEngine::SetMasterVolume(float volume) {
    m_masterVolume = std::clamp(volume, 0.0f, 1.0f);
}

void AudioEngine::SetMaxRealVoices(int count) {
    // With 0, every voice is culled: it keeps its time but has no gain.
    m_maxRealVoices = std::max(0, count);
}

void AudioEngine::WarnOnce(const std::string& text) {
    // The whole text is the key, so the same warning with a different number in it is logged
    // again.
    if (m_warned.insert(text).second) {
        m_app.log().Write(LogLevel::Warning, text);
    }
}

AudioListener* AudioEngine::activeListener() const {
    // Walks from the back, so the listener enabled last wins and an earlier one takes over once it
    // is disabled.
    for (auto it = m_listeners.rbegin(); it != m_listeners.rend(); ++it) {
        if (!(*it)->destroyed() && (*it)->isActiveAndEnabled()) {
            return *it;
        }
    }
    return nullptr;
}

void AudioEngine::Register(AudioSource& source) {
    // A second entry for the same source would send its voices to the backend twice a frame.
    if (std::find(m_sources.begin(), m_sources.end(), &source) == m_sources.end()) {
        m_sources.push_back(&source);
    }
}

void AudioEngine::Unregister(AudioSource& source) {
    std::erase(m_sources, &source);
}

void AudioEngine::ListenerEnabled(AudioListener& listener) {
    // Erasing first moves a listener that is enabled again to the end, where activeListener looks
    // first, and prevents duplicates.
    std::erase(m_listeners, &listener);
    m_listeners.push_back(&listener);
}

void AudioEngine::ListenerDisabled(AudioListener& listener) {
    std::erase(m_listeners, &listener);
}

// Linear falls from 1 at the minimum to 0 at the maximum: with 1 and 11, distance 6 gives 0.5.
// Otherwise gain is minimum / distance, so 4 with a minimum of 1 gives 0.25, and past the maximum
// it holds at minimum / maximum instead of reaching 0. The small floor on the minimum keeps the
// division defined.
float AudioEngine::Attenuation(AudioRolloffMode mode, float distance, float minDistance, float maxDistance) {
    const float minD = std::max(minDistance, 1e-4f);
    const float maxD = std::max(maxDistance, minD);
    if (mode == AudioRolloffMode::Linear) {
        if (maxD <= minD) {
            return distance <= minD ? 1.0f : 0.0f;
        }
        return std::clamp((maxD - distance) / (maxD - minD), 0.0f, 1.0f);
    }
    const float d = std::clamp(distance, minD, maxD);
    return minD / d;
}

VoiceParams AudioEngine::Compute(const AudioSource& source, float volumeScale) const {
    VoiceParams p;
    p.pitch = source.pitch();
    p.loop = source.loop();
    const AudioListener* listener = activeListener();
    // Pitch and loop are set before this return, so an unheard voice still runs at the right
    // speed.
    if (listener == nullptr || source.mute()) {
        p.gain = 0.0f;
        return p;
    }
    const Transform& ear = listener->transform();
    // The inverse rotation brings the offset into the listener's axes and leaves its length, the
    // distance, unchanged.
    const Vector3 local = Quat::Inverse(ear.rotation()) * (source.transform().position() - ear.position());
    const float distance = Vec3::Magnitude(local);
    const float blend = source.spatialBlend();

    const float attenuation =
        Attenuation(source.rolloffMode(), distance, source.minDistance(), source.maxDistance());
    // Blend 0 ignores distance and 1 applies it fully; attenuation 0.25 at blend 0.5 gives 1 -
    // 0.75 * 0.5 = 0.625.
    const float distanceGain = 1.0f + (attenuation - 1.0f) * blend;
    p.gain = std::max(0.0f, source.volume() * volumeScale * distanceGain * m_masterVolume);

    // Where it is heard from: the 2D pan and the 3D direction mixed by the blend; spread pulls a 3D
    // sound towards the middle.
    Vector3 direction3{0.0f};
    if (distance > 1e-4f) {
        direction3 = local / distance;
        // Narrows left and right alone: spread 180 halves x, and 360 removes it.
        direction3.x *= 1.0f - source.spread() / 360.0f;
    }
    Vector3 direction2{0.0f};
    if (source.panStereo() != 0.0f) {
        // Maps pan -1..1 to -90..90 degrees, so 1 is fully right and 0.5 lies 45 degrees to the
        // right of ahead.
        const float angle = source.panStereo() * std::numbers::pi_v<float> * 0.5f;
        direction2 = Vector3(std::sin(angle), 0.0f, std::cos(angle));
    }
    const Vector3 mixed = direction2 + (direction3 - direction2) * blend;
    // Opposite pan and 3D directions can cancel out; the zero vector then means straight through,
    // where normalizing would divide by almost nothing.
    p.direction = Vec3::Magnitude(mixed) > 1e-4f ? Vec3::Normalized(mixed) : Vector3(0.0f);
    return p;
}

void AudioEngine::Update(double unscaledSeconds) {
    const size_t enabledListeners =
        static_cast<size_t>(std::count_if(m_listeners.begin(), m_listeners.end(),
                                          [](const AudioListener* l) { return l->isActiveAndEnabled(); }));
    if (enabledListeners > 1) {
        WarnOnce(fmt::format(
            "There are {} audio listeners in the scene. Please ensure there is always exactly one "
            "audio listener in the scene.",
            enabledListeners));
    }

    struct Entry {
        AudioSource* source;
        VoiceId id;
        VoiceParams params;
    };
    std::vector<Entry> voices;
    for (AudioSource* source : m_sources) {
        auto& playing = source->m_playing;
        if (playing.hasMain) {
            voices.push_back({source, playing.main.id, Compute(*source, 1.0f)});
            voices.back().params.loop = source->loop();
        }
        // One-shots carry their own volume scale and do not loop even if the source does, or they
        // would not end by themselves.
        for (const auto& v : playing.oneShots) {
            voices.push_back({source, v.id, Compute(*source, v.volumeScale)});
            voices.back().params.loop = false;
        }
    }
    if (!voices.empty() && enabledListeners == 0) {
        WarnOnce(
            "There are no audio listeners in the scene. Please ensure there is always one audio listener in "
            "the scene");
    }
    // Only the most important voices are heard; the rest keep their time, silently.
    if (voices.size() > static_cast<size_t>(m_maxRealVoices)) {
        // A lower priority number ranks first, then the louder voice, and ties keep their order.
        // With room for two, voices of priority 10, 128 (gain 0.8) and 128 (gain 0.2) lose the
        // last.
        std::stable_sort(voices.begin(), voices.end(), [](const Entry& a, const Entry& b) {
            if (a.source->priority() != b.source->priority()) {
                return a.source->priority() < b.source->priority();
            }
            return a.params.gain > b.params.gain;
        });
        for (size_t i = static_cast<size_t>(m_maxRealVoices); i < voices.size(); ++i) {
            // Culled voices are muted, not stopped, so they can be heard again in a later frame at
            // the right position.
            voices[i].params.gain = 0.0f;
        }
    }
    for (const Entry& e : voices) {
        m_backend->Update(e.id, e.params);
    }
    // Time passes after the new parameters are in, so what is rendered now uses this frame's
    // values. Reaping comes last because voices can end during this step.
    m_backend->Advance(unscaledSeconds);
    for (AudioSource* source : m_sources) {
        source->Reap(*m_backend);
    }
}

}  // namespace sky
