/*
 * Builds mono sounds as plain float buffers, from raw source to finished clip. A source method
 * returns a new buffer, the shaping and filter methods rewrite it in place, Mix and Concat combine
 * buffers, and ToClip copies the result into an AudioClip. Durations become sample counts through
 * Frames, at the synth's own rate. The noise sources share one generator state, so the same seed
 * gives the same sound only if the random calls also come in the same order.
 */
#include "platform/engine/audio/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <utility>

namespace sky {

namespace {
// Named inside, so the helpers stay apart from other sources compiled in the same batch.
namespace synth {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// One cycle runs over t from 0 to 1, with values between -1 and 1. The triangle, for example,
// gives -1 at t = 0, 0 at 0.25, 1 at 0.5 and 0 again at 0.75.
float WaveAt(SoundSynth::Wave wave, double phase) {
    // `phase` in cycles; only its fraction counts.
    const double t = phase - std::floor(phase);
    switch (wave) {
        case SoundSynth::Wave::Sine:
            return static_cast<float>(std::sin(kTwoPi * t));
        case SoundSynth::Wave::Triangle:
            return static_cast<float>(t < 0.5 ? 4.0 * t - 1.0 : 3.0 - 4.0 * t);
        case SoundSynth::Wave::Square:
            return t < 0.5 ? 1.0f : -1.0f;
        case SoundSynth::Wave::Saw:
            return static_cast<float>(2.0 * t - 1.0);
    }
    return 0.0f;
}

// The coefficients of a biquad band pass (constant peak gain) for one centre frequency.
struct Biquad {
    // The coefficients are stored already divided by a0. The factor for the previous input, b1, is
    // zero in this filter and is left out.
    double b0 = 0, b2 = 0, a1 = 0, a2 = 0;
    // The last two inputs and outputs. SetBand leaves them alone, so a sweep can change the band
    // midway without restarting the filter.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;

    void SetBand(double centre, double q, double rate) {
        // The clamp keeps the centre below half the sample rate, where the filter stops making
        // sense; at 44100 the ceiling is 19845 Hz. It also keeps sin(w), and with it alpha, above
        // zero.
        const double w = kTwoPi * std::clamp(centre, 10.0, rate * 0.45) / rate;
        const double alpha = std::sin(w) / (2.0 * std::max(0.05, q));
        const double a0 = 1.0 + alpha;
        b0 = alpha / a0;
        b2 = -alpha / a0;
        a1 = -2.0 * std::cos(w) / a0;
        a2 = (1.0 - alpha) / a0;
    }
    float Run(float x) {
        const double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must move first, or x2 and y2 would receive the newest sample.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return static_cast<float>(y);
    }
};

// The share of the remaining gap that a one-pole low pass closes per sample. A cutoff of 1000 Hz
// at rate 44100 gives about 0.13; a higher cutoff gives a larger share and so a faster follower.
double OnePoleShare(double cutoff, double rate) {
    return 1.0 - std::exp(-kTwoPi * std::clamp(cutoff, 1.0, rate * 0.49) / rate);
}

}  // namespace synth
}  // namespace

// Xorshift can never leave a state of zero, so a zero seed is swapped for a fixed non-zero one.
SoundSynth::SoundSynth(std::uint32_t seed, int rate)
    : m_state(seed == 0 ? 0x9E3779B9u : seed), m_rate(rate) {}

// Rounds to the nearest whole sample, so 0.01 s at 44100 gives 441; a negative time gives none.
size_t SoundSynth::Frames(float seconds) const {
    return static_cast<size_t>(std::lround(std::max(0.0f, seconds) * static_cast<float>(m_rate)));
}

float SoundSynth::Random() {
    // xorshift32: quick, seedable and the same on every platform.
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    // A float holds 24 bits exactly, so only the top 24 are used. The largest result is then just
    // below 1 and cannot round up to it.
    return static_cast<float>(m_state >> 8) / static_cast<float>(1u << 24);
}

float SoundSynth::Random(float lo, float hi) {
    return lo + (hi - lo) * Random();
}

SoundSynth::Buffer SoundSynth::Silence(float seconds) const {
    return Buffer(Frames(seconds), 0.0f);
}

SoundSynth::Buffer SoundSynth::Noise(float seconds) {
    Buffer out(Frames(seconds));
    for (float& s : out) {
        s = Random() * 2.0f - 1.0f;
    }
    return out;
}

SoundSynth::Buffer SoundSynth::Rumble(float seconds) {
    Buffer out(Frames(seconds));
    double level = 0.0;
    for (float& s : out) {
        // A leaky integrator keeps the walk centred on zero.
        level = level * 0.995 + (Random() * 2.0 - 1.0) * 0.1;
        s = static_cast<float>(level);
    }
    // With this leak the level could approach 0.1 / 0.005 = 20 at the extreme, and its real peak
    // depends on the random run, so the buffer is scaled to a known peak.
    Normalize(out, 1.0f);
    return out;
}

SoundSynth::Buffer SoundSynth::Tone(float seconds, float hzFrom, float hzTo, Wave wave) const {
    Buffer out(Frames(seconds));
    const double n = static_cast<double>(std::max<size_t>(1, out.size()));
    // An exponential sweep needs both ends above zero; otherwise the pitch stays at hzFrom. From
    // 400 to 100 Hz the ratio is 0.25, which puts the halfway point at 200 Hz, an equal musical
    // distance from both ends.
    const double ratio = hzFrom > 0.0f && hzTo > 0.0f ? static_cast<double>(hzTo) / hzFrom : 1.0;
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double hz = hzFrom * std::pow(ratio, static_cast<double>(i) / n);
        out[i] = synth::WaveAt(wave, phase);
        // Phase is summed sample by sample because the pitch moves; multiplying the current pitch
        // by the elapsed time would make the phase jump.
        phase += hz / m_rate;
    }
    return out;
}

SoundSynth::Buffer SoundSynth::Vibrato(float seconds, float hz, float rateHz, float depth, Wave wave) const {
    Buffer out(Frames(seconds));
    double phase = 0.0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / m_rate;
        // With hz 440 and depth 0.02 the pitch swings between 431.2 and 448.8 Hz.
        const double f = hz * (1.0 + depth * std::sin(synth::kTwoPi * rateHz * t));
        out[i] = synth::WaveAt(wave, phase);
        phase += f / m_rate;
    }
    return out;
}

SoundSynth::Buffer SoundSynth::Crackle(float seconds, float perSecond, float ringHz) {
    Buffer out(Frames(seconds));
    // Each sample draws once against this chance, so 20 clicks a second at rate 44100 means about
    // 0.00045 per sample. A hit draws a second number for its strength.
    const float chance = perSecond / static_cast<float>(m_rate);
    for (float& s : out) {
        if (Random() < chance) {
            s = Random(-1.0f, 1.0f);
        }
    }
    BandPass(out, ringHz, 2.0f);
    Normalize(out, 1.0f);
    return out;
}

void SoundSynth::Shape(Buffer& buffer, const Envelope& envelope) const {
    const double rate = m_rate;
    const size_t n = buffer.size();
    // A release longer than the buffer is cut to fit, which keeps n - releaseFrames from wrapping
    // below zero.
    const size_t releaseFrames = std::min(n, Frames(envelope.release));
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        double level = 1.0;
        if (envelope.attack > 0.0f && t < envelope.attack) {
            level = t / envelope.attack;
        } else if (envelope.decay > 0.0f) {
            // Time since the hold ended. With attack 0.01, hold 0.02 and decay 0.1, t = 0.13 lies
            // 0.1 past the hold, so the level is exp(-1), about 0.37.
            const double after = t - envelope.attack - envelope.hold;
            if (after > 0.0) {
                level = std::exp(-after / envelope.decay);
            }
        }
        if (releaseFrames > 0 && i >= n - releaseFrames) {
            // Multiplies the level so far, so the release also works during the attack or decay.
            // Four release frames get 1, 0.75, 0.5 and 0.25.
            level *= static_cast<double>(n - i) / static_cast<double>(releaseFrames);
        }
        buffer[i] = static_cast<float>(buffer[i] * level);
    }
}

void SoundSynth::Ramp(Buffer& buffer, float from, float to) {
    const double n = static_cast<double>(std::max<size_t>(1, buffer.size()));
    for (size_t i = 0; i < buffer.size(); ++i) {
        // Dividing by n stops the last sample one step short of `to`: four samples sit at 0, 0.25,
        // 0.5 and 0.75 of the way.
        buffer[i] *= static_cast<float>(from + (to - from) * (static_cast<double>(i) / n));
    }
}

void SoundSynth::Tremolo(Buffer& buffer, float rateHz, float depth) const {
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double t = static_cast<double>(i) / m_rate;
        // The peak level stays at 1 and the wobble only dips below it: a depth of 0.4 moves
        // between 0.6 and 1.
        buffer[i] *=
            static_cast<float>(1.0 - depth * 0.5 + depth * 0.5 * std::sin(synth::kTwoPi * rateHz * t));
    }
}

void SoundSynth::Gain(Buffer& buffer, float gain) {
    for (float& s : buffer) {
        s *= gain;
    }
}

void SoundSynth::Drive(Buffer& buffer, float drive) {
    // The floor keeps norm above zero. Dividing by norm maps a full-scale sample back to 1 while
    // quieter ones rise: at drive 3, an input of 0.5 becomes about 0.91.
    const float d = std::max(0.01f, drive);
    const float norm = std::tanh(d);
    for (float& s : buffer) {
        s = std::tanh(s * d) / norm;
    }
}

void SoundSynth::Normalize(Buffer& buffer, float peak) {
    float loudest = 0.0f;
    for (const float s : buffer) {
        loudest = std::max(loudest, std::fabs(s));
    }
    // A silent buffer stays as it is, since scaling it would divide by zero.
    if (loudest > 1e-9f) {
        Gain(buffer, peak / loudest);
    }
}

void SoundSynth::MakeLoop(Buffer& buffer, float seconds) const {
    // At most half the buffer is used, so the head and tail being blended never overlap.
    const size_t fade = std::min(Frames(seconds), buffer.size() / 2);
    if (fade == 0) {
        return;
    }
    // The tail is folded onto the head with an equal-power cross-fade, then cut off.
    const size_t n = buffer.size() - fade;
    for (size_t i = 0; i < fade; ++i) {
        const double x = static_cast<double>(i) / static_cast<double>(fade);
        const double in = std::sin(0.5 * std::numbers::pi * x);
        const double out = std::cos(0.5 * std::numbers::pi * x);
        // With 10 samples and a fade of 3, samples 7 to 9 fold onto 0 to 2. At i = 0 the head has
        // weight 0 and the tail 1, so the loop now starts with old sample 7, which directly
        // follows the new last sample 6.
        buffer[i] = static_cast<float>(buffer[i] * in + buffer[n + i] * out);
    }
    buffer.resize(n);
}

void SoundSynth::LowPass(Buffer& buffer, float cutoffHz) const {
    const double share = synth::OnePoleShare(cutoffHz, m_rate);
    double y = 0.0;
    for (float& s : buffer) {
        y += share * (s - y);
        s = static_cast<float>(y);
    }
}

void SoundSynth::HighPass(Buffer& buffer, float cutoffHz) const {
    const double share = synth::OnePoleShare(cutoffHz, m_rate);
    double low = 0.0;
    for (float& s : buffer) {
        low += share * (s - low);
        // What the low pass keeps is subtracted, leaving the quick changes above the cutoff.
        s = static_cast<float>(s - low);
    }
}

void SoundSynth::BandPass(Buffer& buffer, float centreHz, float q) const {
    synth::Biquad filter;
    filter.SetBand(centreHz, q, m_rate);
    for (float& s : buffer) {
        s = filter.Run(s);
    }
}

void SoundSynth::LowPassSweep(Buffer& buffer, float hzFrom, float hzTo) const {
    const double n = static_cast<double>(std::max<size_t>(1, buffer.size()));
    // Both ends are raised to at least 1 Hz for the ratio, which avoids dividing by zero.
    const double ratio = static_cast<double>(std::max(1.0f, hzTo)) / std::max(1.0f, hzFrom);
    double y = 0.0;
    for (size_t i = 0; i < buffer.size(); ++i) {
        const double cutoff = hzFrom * std::pow(ratio, static_cast<double>(i) / n);
        y += synth::OnePoleShare(cutoff, m_rate) * (buffer[i] - y);
        buffer[i] = static_cast<float>(y);
    }
}

void SoundSynth::BandPassSweep(Buffer& buffer, float hzFrom, float hzTo, float q) const {
    const double n = static_cast<double>(std::max<size_t>(1, buffer.size()));
    const double ratio = static_cast<double>(std::max(1.0f, hzTo)) / std::max(1.0f, hzFrom);
    synth::Biquad filter;
    for (size_t i = 0; i < buffer.size(); ++i) {
        // Recomputing every 32 samples is smooth enough and keeps long sweeps cheap.
        if (i % 32 == 0) {
            filter.SetBand(hzFrom * std::pow(ratio, static_cast<double>(i) / n), q, m_rate);
        }
        buffer[i] = filter.Run(buffer[i]);
    }
}

void SoundSynth::Echo(Buffer& buffer, float delaySeconds, float feedback, float wet) const {
    // At least one sample, because with zero delay the line would read the slot it is about to
    // fill.
    const size_t delay = std::max<size_t>(1, Frames(delaySeconds));
    Buffer line(buffer.size(), 0.0f);
    for (size_t i = 0; i < buffer.size(); ++i) {
        const float past = i >= delay ? line[i - delay] : 0.0f;
        // The line must take the sample before the wet part is added below. A single click of 1
        // with feedback 0.5 and wet 0.4 repeats at 0.4, 0.2 and 0.1. The buffer does not grow, so
        // repeats past its end are lost unless silence was added first.
        line[i] = buffer[i] + past * feedback;
        buffer[i] += past * wet;
    }
}

void SoundSynth::Mix(Buffer& into, const Buffer& source, float atSeconds, float gain) const {
    const size_t start = Frames(atSeconds);
    if (into.size() < start + source.size()) {
        into.resize(start + source.size(), 0.0f);
    }
    for (size_t i = 0; i < source.size(); ++i) {
        into[start + i] += source[i] * gain;
    }
}

SoundSynth::Buffer SoundSynth::Concat(const std::vector<Buffer>& parts) {
    Buffer out;
    for (const Buffer& part : parts) {
        out.insert(out.end(), part.begin(), part.end());
    }
    return out;
}

// The lambda refers to `buffer` without copying it, so it is valid only during this call.
std::shared_ptr<AudioClip> SoundSynth::ToClip(std::string name, const Buffer& buffer) const {
    return AudioClip::Create(
        std::move(name), static_cast<int>(buffer.size()), 1, m_rate,
        [&](std::span<float> data) { std::copy(buffer.begin(), buffer.end(), data.begin()); });
}

// Twelve notes double the frequency: note 81 gives 880 Hz, note 57 gives 220 Hz.
float SoundSynth::NoteHz(int midiNote) {
    return 440.0f * std::pow(2.0f, static_cast<float>(midiNote - 69) / 12.0f);
}

}  // namespace sky
