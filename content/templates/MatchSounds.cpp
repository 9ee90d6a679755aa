/*
 * Synthesises the match's four sounds as mono clips at 22050 samples a second. Each function gives
 * AudioClip::Create a length and a callback that writes the samples, working out the time t from
 * the sample index. The three that use noise start a new Noise inside the callback, so no state
 * passes from one clip to another.
 */
#include "content/templates/MatchSounds.h"

#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>

#include "platform/engine/audio/AudioClip.h"

namespace content::sounds {

namespace {

constexpr int kRate = 22050;
constexpr float kTwoPi = 2.0f * std::numbers::pi_v<float>;

// A small fixed noise source, so every run makes the same sound.
class Noise {
public:
    // The unsigned state wraps at 32 bits, which the generator relies on. Dropping the low 8 bits
    // leaves 24, which a float holds exactly, so the result runs from -1 up to but not including
    // 1.
    float Next() {
        m_state = m_state * 1664525u + 1013904223u;
        return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24) * 2.0f - 1.0f;
    }

private:
    std::uint32_t m_state = 22695477u;
};

// The fraction of a sample is cut off: 0.6 seconds gives 13230 samples.
int Samples(const float seconds) {
    return static_cast<int>(seconds * kRate);
}

}  // namespace

std::shared_ptr<sky::AudioClip> AircraftEngine() {
    // Two detuned propeller buzzes over a low rumble; whole periods, so the loop does not click.
    return sky::AudioClip::Create("aviao_motor", Samples(2.0f), 1, kRate, [](std::span<float> data) {
        Noise noise;
        float rumble = 0.0f;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Each saw runs from -1 to 1. At 55 and 57.5 Hz, two seconds hold 110 and 115 full
            // periods; a new pitch or length must keep both counts whole.
            const float saw1 = 2.0f * (t * 55.0f - std::floor(t * 55.0f + 0.5f));
            const float saw2 = 2.0f * (t * 57.5f - std::floor(t * 57.5f + 0.5f));
            // A low-pass filter: the value moves 2% of the way to each new noise sample, which
            // leaves only the slow swings.
            rumble += 0.02f * (noise.Next() - rumble);
            data[i] = 0.22f * saw1 + 0.18f * saw2 + 0.9f * rumble;
        }
    });
}

std::shared_ptr<sky::AudioClip> Wind() {
    return sky::AudioClip::Create("vento", Samples(3.0f), 1, kRate, [](std::span<float> data) {
        Noise noise;
        float low = 0.0f;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            low += 0.05f * (noise.Next() - low);
            // The gust swells between 0.2 and 1.0 over one sine period of 3 seconds, the clip's
            // own length, so the loudness is the same on both sides of the loop's seam.
            const float gust = 0.6f + 0.4f * std::sin(kTwoPi * t / 3.0f);
            data[i] = 1.6f * low * gust;
        }
    });
}

std::shared_ptr<sky::AudioClip> ParachuteOpen() {
    // A cloth snap: a short burst of noise that falls away, over a dull thump.
    return sky::AudioClip::Create("paraquedas_abre", Samples(0.6f), 1, kRate, [](std::span<float> data) {
        Noise noise;
        for (std::size_t i = 0; i < data.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // The snap dies away faster than the thump: after 0.1 seconds their envelopes stand at
            // about 0.25 and 0.45.
            const float snap = noise.Next() * std::exp(-14.0f * t);
            const float thump = std::sin(kTwoPi * 70.0f * t) * std::exp(-8.0f * t);
            data[i] = 0.6f * snap + 0.5f * thump;
        }
    });
}

std::shared_ptr<sky::AudioClip> CountdownBeep() {
    return sky::AudioClip::Create("contagem_bip", kRate, 1, kRate, [](std::span<float> data) {
        for (std::size_t i = 0; i < data.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            // Rises within 2.5 ms so that the start does not click, then falls in a straight line
            // to zero at 0.15 seconds; at 0.075 seconds it is 0.5. The silence in the rest of the
            // second spaces the beeps when the clip loops.
            const float envelope = t < 0.15f ? std::min(1.0f, t * 400.0f) * (1.0f - t / 0.15f) : 0.0f;
            data[i] = 0.5f * envelope * std::sin(kTwoPi * 880.0f * t);
        }
    });
}

}  // namespace content::sounds
