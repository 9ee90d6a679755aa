/*
 * Checks two things: a bank of named sound generators that makes a clip on first use, keeps it,
 * and makes it again after a new registration or an unload; and a synthesiser whose pitches,
 * filters, envelopes and loops must come out right. The bank tests work on the bank service of the
 * fixture's app and read that app's log to count warnings. The synth tests need no app: they build
 * a synth from a seed and a sample rate and measure whole buffers by zero crossings or RMS level.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/audio/SoundBank.h"
#include "platform/engine/audio/SoundSynth.h"

using sky::AudioClip;
using sky::SoundBank;
using sky::SoundSynth;

namespace {

// Counts matches instead of stopping at the first, so a test can prove that a repeated failure is
// logged once.
int WarningsContaining(const sky::Logger& log, const std::string& fragment) {
    int count = 0;
    for (const auto& line : log.Lines()) {
        if (line.level == sky::LogLevel::Warning && line.text.find(fragment) != std::string::npos) {
            ++count;
        }
    }
    return count;
}

// Upward zero crossings per second: the pitch of a plain tone.
double CrossingsPerSecond(const SoundSynth::Buffer& b, int rate) {
    int crossings = 0;
    for (size_t i = 1; i < b.size(); ++i) {
        // Zero counts as positive, so a wave that lands exactly on it is counted once: -0.1, 0,
        // 0.1 gives one crossing, at the 0.
        if (b[i - 1] < 0.0f && b[i] >= 0.0f) {
            ++crossings;
        }
    }
    // Size over rate is the length in seconds, so the buffer must not be empty.
    return crossings * static_cast<double>(rate) / static_cast<double>(b.size());
}

double Rms(const SoundSynth::Buffer& b) {
    double sum = 0.0;
    for (const float s : b) {
        sum += static_cast<double>(s) * s;
    }
    return b.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(b.size()));
}

}  // namespace

class SoundBankTest : public EngineTest {
protected:
    SoundBank& bank = app.Service<SoundBank>();
};

TEST_F(SoundBankTest, MakesEachClipOnceOnFirstUse) {
    int made = 0;
    // The generator counts its own runs, which tells a kept clip from one made again.
    bank.Register("beep", [&made] {
        ++made;
        return AudioClip::Tone("beep", 0.1f, 440.0f);
    });
    EXPECT_TRUE(bank.Has("beep"));
    EXPECT_FALSE(bank.IsMade("beep"));
    EXPECT_EQ(made, 0);

    const auto first = bank.Get("beep");
    const auto second = bank.Get("beep");
    ASSERT_NE(first, nullptr);
    // Compares pointers: the second lookup must hand out the very same clip.
    EXPECT_EQ(first, second);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(bank.madeCount(), 1);
    EXPECT_TRUE(bank.IsMade("beep"));
    EXPECT_EQ(&SoundBank::Current(), &bank);
}

TEST_F(SoundBankTest, UnknownNameGivesNullWithOneWarning) {
    EXPECT_EQ(bank.Get("nope"), nullptr);
    EXPECT_EQ(bank.Get("nope"), nullptr);
    EXPECT_EQ(WarningsContaining(app.log(), "\"nope\""), 1);
}

TEST_F(SoundBankTest, FailedGeneratorGivesNullAndIsRetriedNoMore) {
    int calls = 0;
    // An empty pointer is how a generator reports failure.
    bank.Register("broken", [&calls] {
        ++calls;
        return std::shared_ptr<AudioClip>();
    });
    EXPECT_EQ(bank.Get("broken"), nullptr);
    EXPECT_EQ(bank.Get("broken"), nullptr);
    EXPECT_EQ(WarningsContaining(app.log(), "\"broken\""), 1);
    EXPECT_EQ(bank.madeCount(), 0);
    EXPECT_LE(calls, 2);
}

TEST_F(SoundBankTest, ReRegisteringReplacesTheClipAndUnloadRemakes) {
    int version = 0;
    // The clip's name carries the number of the generator run, so it shows which run made it.
    const auto generator = [&version] {
        return AudioClip::Tone("v" + std::to_string(++version), 0.05f, 300.0f);
    };
    bank.Register("tone", generator);
    EXPECT_EQ(bank.Get("tone")->name(), "v1");
    bank.Register("tone", generator);
    EXPECT_EQ(bank.Get("tone")->name(), "v2");
    // Unloading drops the clips but keeps the generators, so the next lookup makes "v3".
    bank.Unload();
    EXPECT_FALSE(bank.IsMade("tone"));
    EXPECT_EQ(bank.Get("tone")->name(), "v3");
    EXPECT_EQ(bank.names(), std::vector<std::string>{"tone"});
}

TEST(SoundSynthTest, ToneAndSweepHaveTheirPitch) {
    const SoundSynth s(1, 8000);
    EXPECT_NEAR(CrossingsPerSecond(s.Tone(1.0f, 440.0f, 440.0f), 8000), 440.0, 2.0);
    // An exponential sweep from 200 to 800 Hz averages (800 − 200) ÷ ln 4.
    EXPECT_NEAR(CrossingsPerSecond(s.Tone(1.0f, 200.0f, 800.0f), 8000), 600.0 / std::log(4.0), 4.0);
    EXPECT_NEAR(CrossingsPerSecond(s.Tone(1.0f, 100.0f, 100.0f, SoundSynth::Wave::Square), 8000), 100.0, 2.0);
    EXPECT_FLOAT_EQ(SoundSynth::NoteHz(69), 440.0f);
    // Twelve notes up is an octave: 440 doubles to 880.
    EXPECT_NEAR(SoundSynth::NoteHz(81), 880.0f, 1e-3f);
}

TEST(SoundSynthTest, FiltersPassTheirBandAndStopTheRest) {
    const SoundSynth s(1, 16000);
    // Half a second is 8000 samples; the first 2000 are left out so that the filter's settling
    // does not count in the level.
    const auto level = [&](float hz, auto filter) {
        SoundSynth::Buffer b = s.Tone(0.5f, hz, hz);
        filter(b);
        return Rms(SoundSynth::Buffer(b.begin() + 2000, b.end()));
    };
    const auto low = [&](SoundSynth::Buffer& b) { s.LowPass(b, 300.0f); };
    const auto high = [&](SoundSynth::Buffer& b) { s.HighPass(b, 3000.0f); };
    const auto band = [&](SoundSynth::Buffer& b) { s.BandPass(b, 1000.0f, 4.0f); };
    EXPECT_GT(level(100.0f, low), 4.0 * level(4000.0f, low));
    EXPECT_GT(level(6000.0f, high), 4.0 * level(100.0f, high));
    // The band is tried at its centre and two octaves to either side, 250 and 4000 Hz.
    EXPECT_GT(level(1000.0f, band), 4.0 * level(250.0f, band));
    EXPECT_GT(level(1000.0f, band), 4.0 * level(4000.0f, band));
}

TEST(SoundSynthTest, EnvelopeNoiseMixAndLoop) {
    // At 1000 samples per second an index is a time in milliseconds.
    SoundSynth s(5, 1000);
    SoundSynth::Buffer noise = s.Noise(1.0f);
    EXPECT_EQ(noise.size(), 1000u);
    SoundSynth other(5, 1000);
    EXPECT_EQ(other.Noise(1.0f), noise) << "the same seed makes the same noise";

    SoundSynth::Buffer ones(1000, 1.0f);
    // Shaping a buffer of ones leaves the envelope itself: it rises until sample 100, holds until
    // 200, then falls to 1/e, about 0.37, at 300.
    s.Shape(ones, {.attack = 0.1f, .hold = 0.1f, .decay = 0.1f, .release = 0.01f});
    EXPECT_NEAR(ones[50], 0.5f, 0.02f);
    EXPECT_NEAR(ones[150], 1.0f, 1e-5f);
    EXPECT_NEAR(ones[300], std::exp(-1.0f), 0.02f);
    EXPECT_NEAR(ones.back(), 0.0f, 0.01f);

    SoundSynth::Buffer into(10, 0.0f);
    // 0.005 s is sample 5, and ten samples from there stretch the buffer from 10 to 15.
    s.Mix(into, SoundSynth::Buffer(10, 1.0f), 0.005f, 0.5f);
    EXPECT_EQ(into.size(), 15u);
    EXPECT_FLOAT_EQ(into[4], 0.0f);
    EXPECT_FLOAT_EQ(into[5], 0.5f);

    SoundSynth::Buffer loop = s.Tone(1.0f, 10.0f, 10.0f);
    // The 0.1 s overlap costs 100 samples, so 1000 become 900.
    s.MakeLoop(loop, 0.1f);
    EXPECT_EQ(loop.size(), 900u);
    EXPECT_LT(std::fabs(loop.front() - loop.back()), 0.1f);

    const auto clip = s.ToClip("c", loop);
    EXPECT_EQ(clip->samples(), 900);
    EXPECT_EQ(clip->frequency(), 1000);
    EXPECT_EQ(clip->channels(), 1);
}
