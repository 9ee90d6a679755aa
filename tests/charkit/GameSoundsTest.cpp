/*
 * Checks the game's registered sounds as data, then by ear through the engine, and checks the
 * rules that pick a sound's name. The fixture registers the sounds with the app's SoundBank, and
 * the tests fetch clips from it by the names in SoundNames::kAll. The sample tests measure level,
 * length and loop seams directly. The positional test captures what the audio engine mixes and
 * compares the energy in each ear.
 */
#include <algorithm>
#include <cmath>
#include <string>

#include "charkit/SoundNames.h"
#include "content/sounds/GameSounds.h"
#include "engine/EngineFixture.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/SoundBank.h"

using sky::SoundBank;
namespace SoundNames = sky::SoundNames;

class GameSoundsTest : public EngineTest {
protected:
    GameSoundsTest() { content::RegisterGameSounds(app); }
    // Bound before the constructor's body runs, but it refers to the app's own bank, so the sounds
    // registered there are seen through it.
    SoundBank& bank = app.Service<SoundBank>();
};

TEST_F(GameSoundsTest, EveryNamedSoundIsRegisteredAndNothingElse) {
    for (const std::string_view name : SoundNames::kAll) {
        EXPECT_TRUE(bank.Has(name)) << name;
    }
    // With each name found above, equal sizes mean the bank holds no extra sound, as long as kAll
    // lists no name twice.
    EXPECT_EQ(bank.names().size(), SoundNames::kAll.size());
}

TEST_F(GameSoundsTest, EverySoundIsAudibleOfSaneLengthAndUnclipped) {
    for (const std::string_view name : SoundNames::kAll) {
        const auto clip = bank.Get(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->name(), name);
        EXPECT_EQ(clip->channels(), 1) << name;
        EXPECT_GE(clip->length(), 0.05f) << name;
        EXPECT_LE(clip->length(), 10.0f) << name;
        double sum = 0.0;
        float peak = 0.0f;
        for (const float s : clip->data()) {
            sum += static_cast<double>(s) * s;
            peak = std::max(peak, std::fabs(s));
        }
        // The mean level catches what the peak cannot: a lone sample of 0.5 in 48000 silent ones
        // passes the peak check, but its mean level is only about 0.002.
        const double rms = std::sqrt(sum / static_cast<double>(clip->data().size()));
        EXPECT_GT(rms, 0.01) << name << " is nearly silent";
        EXPECT_GT(peak, 0.3f) << name;
        EXPECT_LT(peak, 1.0f) << name << " clips";
    }
    // Clips are made on request, and each must have been made exactly once.
    EXPECT_EQ(bank.madeCount(), static_cast<int>(SoundNames::kAll.size()));
}

TEST_F(GameSoundsTest, LoopsJoinWithoutAClick) {
    for (const std::string_view name :
         {SoundNames::kAircraftEngine, SoundNames::kWindFall, SoundNames::kParachuteFlap,
          SoundNames::kAirdropBeacon, SoundNames::kMenuMusic}) {
        const auto& data = bank.Get(name)->data();
        // The steepest move between neighbouring samples is the measure for the seam. If it is
        // 0.05, a loop ending at 0.02 and starting at 0.06 passes, since the jump is 0.04.
        float largestStep = 0.0f;
        for (size_t i = 1; i < data.size(); ++i) {
            largestStep = std::max(largestStep, std::fabs(data[i] - data[i - 1]));
        }
        // The seam is no larger a jump than the sound makes anyway.
        EXPECT_LE(std::fabs(data.front() - data.back()), largestStep + 1e-4f) << name;
    }
}

// Heard through the engine's audio at a place: loud close by, quieter far off, from the side it is on.
TEST_F(GameSoundsTest, SoundsPlayPositionallyThroughTheEnginesAudio) {
    sky::AudioEngine& engine = app.Service<sky::AudioEngine>();
    std::string why;
    // Loopback mixes into memory, so the test needs no sound card. Where it cannot be had, the
    // test is skipped and does not fail.
    if (!engine.UseLoopback(48000, &why)) {
        GTEST_SKIP() << "OpenAL loopback is not available: " << why;
    }
    engine.SetCapture(true);
    sky::GameObject::Create("ears").AddComponent<sky::AudioListener>();
    const auto heard = [&](const sky::Vector3& at) {
        Frames(1);
        // Throws away what was captured before, so the measurement holds this shot alone.
        engine.TakeCaptured();
        sky::AudioSource& source = sky::AudioSource::PlayClipAtPoint(bank.Get(SoundNames::kShotRifle), at);
        source.SetMinDistance(1.0f);
        Frames(10);
        const std::vector<float> out = engine.TakeCaptured();
        double left = 0.0;
        double right = 0.0;
        // Samples alternate left and right. The i + 1 in the condition keeps the loop from reading
        // past an odd last sample.
        for (size_t i = 0; i + 1 < out.size(); i += 2) {
            left += static_cast<double>(out[i]) * out[i];
            right += static_cast<double>(out[i + 1]) * out[i + 1];
        }
        // Lets the shot die away, so its tail does not add to the next measurement.
        Frames(60);
        return std::make_pair(left, right);
    };
    const auto near = heard({2.0f, 0.0f, 0.0f});
    const auto far = heard({40.0f, 0.0f, 0.0f});
    EXPECT_GT(near.first + near.second, 1e-3);
    // Energy grows with the square of the amplitude, so ten times the energy is only about 3.2
    // times the amplitude.
    EXPECT_GT(near.first + near.second, 10.0 * (far.first + far.second));
    EXPECT_GT(near.second, near.first) << "a shot on the right is heard on the right";
}

// An even step number picks the first footstep variant and an odd one the second, also for -1,
// whose remainder by 2 is -1 in C++. Unknown surfaces fall back to dirt, and an unknown weapon
// class to the rifle.
TEST(SoundNamesTest, SurfacesAndWeaponClassesPickTheirSounds) {
    EXPECT_EQ(SoundNames::Footstep("Grass", 0), SoundNames::kFootstepGrass1);
    EXPECT_EQ(SoundNames::Footstep("Grass", 1), SoundNames::kFootstepGrass2);
    EXPECT_EQ(SoundNames::Footstep("Metal", 3), SoundNames::kFootstepMetal2);
    EXPECT_EQ(SoundNames::Footstep("Water", -1), SoundNames::kFootstepWater2);
    EXPECT_EQ(SoundNames::Footstep("Sand", 0), SoundNames::kFootstepDirt1);
    EXPECT_EQ(SoundNames::Footstep("", 0), SoundNames::kFootstepDirt1);
    EXPECT_EQ(SoundNames::Impact("Wood"), SoundNames::kImpactWood);
    EXPECT_EQ(SoundNames::Impact("Untagged"), SoundNames::kImpactDirt);
    EXPECT_EQ(SoundNames::Shot(0), SoundNames::kShotMelee);
    EXPECT_EQ(SoundNames::Shot(2), SoundNames::kShotSniper);
    EXPECT_EQ(SoundNames::Shot(5), SoundNames::kShotAutomatic);
    EXPECT_EQ(SoundNames::Shot(99), SoundNames::kShotRifle);
}
