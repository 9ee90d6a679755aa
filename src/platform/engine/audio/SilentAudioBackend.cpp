/*
 * Keeps time for voices that make no sound. Start stores a voice with its clip length and settings
 * under a fresh id, Advance moves each running voice's clock and decides when it has ended, and
 * the queries read that state back. An ended voice stays in the map until Stop erases it, so its
 * final time can still be read. Calls with an unknown id change nothing and get false or zero.
 */
#include "platform/engine/audio/SilentAudioBackend.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/audio/AudioClip.h"

namespace sky {

namespace {

// Frame times are floats summed frame by frame; a clip ends when its time is this close to the end.
constexpr double kEndSlack = 1e-6;

}  // namespace

VoiceId SilentAudioBackend::Start(const std::shared_ptr<const AudioClip>& clip, const VoiceParams& params,
                                  double offsetSeconds) {
    Voice v;
    v.length = clip->length();
    v.time = std::clamp(offsetSeconds, 0.0, v.length);
    v.params = params;
    // A clip without length has nothing to play, so its voice counts as ended from the start.
    v.ended = v.length <= 0.0;
    const VoiceId id = m_next++;
    m_voices.emplace(id, v);
    return id;
}

void SilentAudioBackend::Update(VoiceId voice, const VoiceParams& params) {
    if (const auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second.params = params;
    }
}

void SilentAudioBackend::Stop(VoiceId voice) {
    m_voices.erase(voice);
}

void SilentAudioBackend::SetPaused(VoiceId voice, bool paused) {
    if (const auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second.paused = paused;
    }
}

bool SilentAudioBackend::IsAlive(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    return it != m_voices.end() && !it->second.ended;
}

double SilentAudioBackend::Time(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    return it != m_voices.end() ? it->second.time : 0.0;
}

void SilentAudioBackend::Seek(VoiceId voice, double seconds) {
    if (const auto it = m_voices.find(voice); it != m_voices.end()) {
        it->second.time = std::clamp(seconds, 0.0, it->second.length);
    }
}

float SilentAudioBackend::Gain(VoiceId voice) const {
    const auto it = m_voices.find(voice);
    return it != m_voices.end() && !it->second.ended ? it->second.params.gain : 0.0f;
}

void SilentAudioBackend::Advance(double seconds) {
    for (auto& [id, v] : m_voices) {
        if (v.paused || v.ended) {
            continue;
        }
        // A negative pitch counts as zero: the clock stands still instead of running backwards.
        v.time += seconds * std::max(0.0f, v.params.pitch);
        if (v.time + kEndSlack >= v.length) {
            if (v.params.loop && v.length > 0.0) {
                // The remainder past the end carries into the next round: with length 2.0, a time
                // of 2.2 wraps to about 0.2. The slack goes in here too, so that a time just short
                // of the end wraps to nearly zero instead of staying there.
                v.time = std::fmod(v.time + kEndSlack, v.length);
            } else {
                v.time = v.length;
                v.ended = true;
            }
        }
    }
}

}  // namespace sky
