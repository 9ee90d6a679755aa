#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioClip.h"

namespace sky {

// Small building blocks for sounds made in code: noise, oscillators with pitch sweeps, envelopes,
// filters, saturation, echo and mixing over mono sample buffers, and the clip they end up in.
// Everything is deterministic: the noise comes from the synth's own seeded generator.
//
//   SoundSynth s(7);
//   auto crack = s.Noise(0.3f);
//   s.BandPass(crack, 2500.0f, 0.8f);
//   s.Shape(crack, {.attack = 0.001f, .decay = 0.05f});
//   return s.ToClip("shot", crack);
class SoundSynth {
public:
    using Buffer = std::vector<float>;

    static constexpr int kRate = 44100;

    enum class Wave { Sine, Triangle, Square, Saw };

    // A linear attack, a hold at full level, then an exponential fall with time constant `decay`
    // (0: none); the last `release` seconds of the buffer fade to silence so no clip ends in a click.
    struct Envelope {
        float attack = 0.002f;
        float hold = 0.0f;
        float decay = 0.0f;
        float release = 0.005f;
    };

    explicit SoundSynth(std::uint32_t seed = 1, int rate = kRate);

    int rate() const { return m_rate; }
    size_t Frames(float seconds) const;

    // --- sources ---
    Buffer Silence(float seconds) const;
    // White noise in [-1, 1].
    Buffer Noise(float seconds);
    // Brown-ish noise (integrated white noise, kept centred): rumble, wind, surf.
    Buffer Rumble(float seconds);
    // A wave sweeping exponentially from `hzFrom` to `hzTo`, at full amplitude.
    Buffer Tone(float seconds, float hzFrom, float hzTo, Wave wave = Wave::Sine) const;
    // A tone whose pitch wobbles by `depth` (a fraction of the pitch) at `rateHz`.
    Buffer Vibrato(float seconds, float hz, float rateHz, float depth, Wave wave = Wave::Sine) const;
    // Random clicks (single-sample impulses through a short ring), `perSecond` on average.
    Buffer Crackle(float seconds, float perSecond, float ringHz);

    // --- shaping (in place) ---
    void Shape(Buffer& buffer, const Envelope& envelope) const;
    // Multiplies by a level moving linearly from `from` to `to` over the buffer.
    static void Ramp(Buffer& buffer, float from, float to);
    // A slow amplitude wobble: 1 − depth/2 + depth/2 × sin(2π rate t).
    void Tremolo(Buffer& buffer, float rateHz, float depth) const;
    static void Gain(Buffer& buffer, float gain);
    // Soft saturation (tanh) with the given drive; louder, denser, rounder peaks.
    static void Drive(Buffer& buffer, float drive);
    // Scales so the loudest sample is `peak`.
    static void Normalize(Buffer& buffer, float peak = 0.9f);
    // Fades the ends of a loop into each other over `seconds`, so it repeats without a seam.
    void MakeLoop(Buffer& buffer, float seconds) const;

    // --- filters (in place) ---
    void LowPass(Buffer& buffer, float cutoffHz) const;
    void HighPass(Buffer& buffer, float cutoffHz) const;
    // A resonant band around `centreHz`; higher q is narrower.
    void BandPass(Buffer& buffer, float centreHz, float q) const;
    // A low pass whose cutoff sweeps exponentially from `hzFrom` to `hzTo` over the buffer.
    void LowPassSweep(Buffer& buffer, float hzFrom, float hzTo) const;
    // A band pass whose centre sweeps exponentially from `hzFrom` to `hzTo` over the buffer.
    void BandPassSweep(Buffer& buffer, float hzFrom, float hzTo, float q) const;
    // Repeats of the sound `delaySeconds` apart, each `feedback` as loud as the last, mixed in at `wet`.
    void Echo(Buffer& buffer, float delaySeconds, float feedback, float wet) const;

    // --- mixing ---
    // Adds `source` × gain into `into` from `atSeconds` on, growing `into` if it is too short.
    void Mix(Buffer& into, const Buffer& source, float atSeconds = 0.0f, float gain = 1.0f) const;
    // Joins buffers end to end.
    static Buffer Concat(const std::vector<Buffer>& parts);

    // A uniform number in [0, 1) from the synth's generator.
    float Random();
    // A uniform number in [lo, hi).
    float Random(float lo, float hi);

    std::shared_ptr<AudioClip> ToClip(std::string name, const Buffer& buffer) const;

    // A note's frequency: MIDI number 69 is A4 (440 Hz).
    static float NoteHz(int midiNote);

private:
    std::uint32_t m_state;
    int m_rate;
};

}  // namespace sky
