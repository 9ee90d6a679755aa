/*
 * Tests audio sources, listeners and distance attenuation, partly by measuring rendered sound and
 * partly by following playback time alone. The loopback fixture captures the engine's output, and
 * its tests compare RMS levels before and after a change. The plain fixture stays on the silent
 * backend, where sources still advance and end, so exact frame counts can be checked. A frame
 * lasts 0.02 s, which makes the shared one-second tone 50 frames long at normal pitch.
 */
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/EngineFixture.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"

using sky::AudioClip;
using sky::AudioEngine;
using sky::AudioListener;
using sky::AudioRolloffMode;
using sky::AudioSource;
using sky::GameObject;
using sky::Vector3;

namespace {

double Rms(const std::vector<float>& samples) {
    // Without samples the mean would be zero divided by zero, so silence is reported instead.
    if (samples.empty()) {
        return 0.0;
    }
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    return std::sqrt(sum / static_cast<double>(samples.size()));
}

}  // namespace

// Declaration order matters: the listener is added to the object created just before it. The tone
// is shared by all sources of a test that bring no clip of their own.
class AudioTest : public EngineTest {
protected:
    AudioEngine& engine = app.Service<AudioEngine>();
    GameObject& ears = GameObject::Create("camera");
    AudioListener& listener = ears.AddComponent<AudioListener>();
    std::shared_ptr<AudioClip> tone = AudioClip::Tone("tone", 1.0f, 440.0f, 48000);

    // Falls back to the shared tone when no clip is given. Callers start playback themselves,
    // after setting blend, loop or pitch.
    AudioSource& MakeSource(const Vector3& position, std::shared_ptr<AudioClip> clip = nullptr) {
        GameObject& object = GameObject::Create("speaker");
        object.transform().SetPosition(position);
        auto& source = object.AddComponent<AudioSource>();
        source.SetClip(clip ? clip : tone);
        return source;
    }

    // Frames stepped until the source stops playing (at most `limit`).
    int FramesUntilSilent(const AudioSource& source, int limit = 400) {
        int frames = 0;
        // The limit ends the wait for a source that never stops, such as a looping one; the result
        // is then the limit itself.
        while (source.isPlaying() && frames < limit) {
            Frames(1);
            ++frames;
        }
        return frames;
    }
};

// --- rendered through OpenAL's loopback device ---

class LoopbackAudioTest : public AudioTest {
protected:
    void SetUp() override {
        std::string why;
        // A skip raised in SetUp also keeps the test body from running, so the tests below can
        // rely on a working loopback device.
        if (!engine.UseLoopback(48000, &why)) {
            GTEST_SKIP() << "OpenAL loopback is not available: " << why;
        }
        engine.SetCapture(true);
    }

    // The level of what is heard over `frames` frames, after one frame to settle.
    double Level(int frames = 10) {
        // Changes made just before the call take effect during this frame. Its samples are then
        // taken and thrown away, so the measurement holds only the settled sound.
        Frames(1);
        engine.TakeCaptured();
        Frames(frames);
        return Rms(engine.TakeCaptured());
    }
};

TEST_F(LoopbackAudioTest, RendersTheFramesTimeAtTheDeviceRate) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 1.0f});
    source.SetLoop(true);
    source.Play();
    Frames(1);
    engine.TakeCaptured();
    Frames(10);
    // Ten frames of 960 sample frames with two channels each make 19200 values.
    EXPECT_EQ(engine.TakeCaptured().size(), 48000u / 5u * 2u);  // 0.2 s of stereo
}

TEST_F(LoopbackAudioTest, LevelFallsWithDistanceByTheRollOff) {
    struct Case {
        AudioRolloffMode mode;
        float minDistance, maxDistance, near, far;
    };
    // The linear gains come from (max − distance) / (max − min): (21 − 2) / 20 = 0.95 and (21 −
    // 11) / 20 = 0.5.
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 1.0f, 500.0f, 2.0f, 20.0f},  // 0.5 against 0.05
        {AudioRolloffMode::Linear, 1.0f, 21.0f, 2.0f, 11.0f},        // 0.95 against 0.5
    };
    for (const Case& c : cases) {
        AudioSource& source = MakeSource({0.0f, 0.0f, c.near});
        source.SetSpatialBlend(1.0f);
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        source.SetLoop(true);
        source.Play();
        const double near = Level();
        source.transform().SetPosition({0.0f, 0.0f, c.far});
        const double far = Level();
        // Comparing the ratio of two levels cancels the tone's own loudness and any constant gain.
        // The logarithmic case expects 0.05 / 0.5 = 0.1, the linear one 0.5 / 0.95, about 0.53.
        const double expected = AudioEngine::Attenuation(c.mode, c.far, c.minDistance, c.maxDistance) /
                                AudioEngine::Attenuation(c.mode, c.near, c.minDistance, c.maxDistance);
        EXPECT_GT(near, 0.01) << static_cast<int>(c.mode);
        EXPECT_LT(far, near) << static_cast<int>(c.mode);
        EXPECT_NEAR(far / near, expected, expected * 0.05) << static_cast<int>(c.mode);
        // A looping source left running would mix into the levels of the next case.
        source.Stop();
    }
}

TEST_F(LoopbackAudioTest, A2DSoundIgnoresDistanceAndMasterVolumeScalesEverything) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 1.0f});
    source.SetSpatialBlend(0.0f);
    source.SetLoop(true);
    source.Play();
    const double close = Level();
    source.transform().SetPosition({0.0f, 0.0f, 50.0f});
    // With a blend of 0, moving from 1 to 50 units away must leave the level unchanged within 2
    // percent.
    EXPECT_NEAR(Level(), close, close * 0.02);
    // The master volume is static on the listener class and not tied to one source.
    AudioListener::setVolume(0.5f);
    EXPECT_NEAR(Level(), close * 0.5, close * 0.02);
    source.SetMute(true);
    EXPECT_LT(Level(), 1e-4);
}

TEST_F(LoopbackAudioTest, OnlyTheEnabledListenerHears) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 1.0f});
    source.SetSpatialBlend(1.0f);
    source.SetLoop(true);
    source.Play();
    const double atOrigin = Level();
    GameObject& far = GameObject::Create("far camera");
    far.transform().SetPosition({0.0f, 0.0f, 21.0f});
    far.transform().SetEulerAngles({0.0f, 180.0f, 0.0f});  // facing the source, as the first one does
    far.AddComponent<AudioListener>();                     // enabled last: it hears, from 20 away
    // The source is at z = 1 and this listener at z = 21, so the level drops to a twentieth of
    // what was heard from a distance of 1.
    EXPECT_NEAR(Level(), atOrigin / 20.0, atOrigin * 0.01);
    // Hearing passes back to the first listener, which was never disabled.
    far.SetActive(false);
    EXPECT_NEAR(Level(), atOrigin, atOrigin * 0.02);
    listener.SetEnabled(false);
    EXPECT_LT(Level(), 1e-4);
    EXPECT_TRUE(source.isPlaying());  // heard by no one, but still playing
}

TEST_F(LoopbackAudioTest, PanAndDirectionPlaceTheSound) {
    AudioSource& source = MakeSource({5.0f, 0.0f, 0.0f});  // to the listener's right
    source.SetSpatialBlend(1.0f);
    source.SetLoop(true);
    source.Play();
    Frames(1);
    engine.TakeCaptured();
    Frames(5);
    const auto samples = engine.TakeCaptured();
    std::vector<float> left, right;
    // Stereo samples are interleaved, left before right. Testing i + 1 keeps the pair inside the
    // buffer even if the count were odd.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        left.push_back(samples[i]);
        right.push_back(samples[i + 1]);
    }
    EXPECT_GT(Rms(right), Rms(left) * 2.0);
}

TEST_F(LoopbackAudioTest, SoundEndsWithItsClip) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 1.0f}, AudioClip::Tone("blip", 0.2f, 440.0f, 48000));
    source.Play();
    EXPECT_TRUE(source.isPlaying());
    // A 0.2 s clip spans ten frames; one frame of tolerance allows for when the device reports the
    // end.
    EXPECT_NEAR(FramesUntilSilent(source), 10, 1);
}

TEST_F(LoopbackAudioTest, OneShotObjectGoesAfterTheClipTimesTheTimeScale) {
    // The destroy delay is clip length × time scale in game time, so the object lasts the clip's length
    // in frames whatever the scale.
    for (const float scale : {1.0f, 0.5f, 2.0f}) {
        sky::Time::setTimeScale(scale);
        // Game time runs on between the cases, so each one measures from its own start.
        const float start = sky::Time::time();
        AudioSource& source = AudioSource::PlayClipAtPoint(tone, {0.0f, 0.0f, 3.0f}, 0.8f);
        EXPECT_EQ(source.gameObject().name(), "One shot audio");
        EXPECT_FLOAT_EQ(source.spatialBlend(), 1.0f);
        EXPECT_FLOAT_EQ(source.volume(), 0.8f);
        EXPECT_TRUE(source.isPlaying());
        int frames = 0;
        float goneAt = 0.0f;
        while (GameObject::Find("One shot audio") != nullptr && frames < 200) {
            Frames(1);
            ++frames;
            goneAt = sky::Time::time() - start;
        }
        // At scale 0.5 a frame adds 0.01 s of game time and the delay is 0.5 s; at scale 2 it adds
        // 0.04 s and the delay is 2 s. Both come to 50 frames.
        EXPECT_NEAR(frames, 50, 1) << scale;
        EXPECT_NEAR(goneAt, 1.0f * scale, 0.03f * scale) << scale;
    }
}

TEST_F(LoopbackAudioTest, PriorityDecidesWhoIsHeardWhenVoicesRunOut) {
    AudioSource& major = MakeSource({0.0f, 0.0f, 4.0f});
    major.SetSpatialBlend(1.0f);
    major.SetPriority(10);
    major.SetLoop(true);
    major.Play();
    const double alone = Level();
    // With a single voice the lower priority number wins: 10 keeps it and 200 goes unheard, though
    // that source is nearer and would change the level clearly.
    engine.SetMaxRealVoices(1);
    AudioSource& minor = MakeSource({0.0f, 0.0f, 1.0f});  // louder, but less important
    minor.SetSpatialBlend(1.0f);
    minor.SetPriority(200);
    minor.SetLoop(true);
    minor.Play();
    EXPECT_NEAR(Level(), alone, alone * 0.02);
    // Losing its voice does not end playback; the source carries on unheard and can be heard again
    // once a voice is free.
    EXPECT_TRUE(minor.isPlaying());
    engine.SetMaxRealVoices(2);
    // Both play the same tone, the nearer at about four times the level of the other. Even in
    // opposite phase they would leave roughly three times the lone level.
    EXPECT_GT(Level(), alone * 2.0);
}

// --- the silent backend ---

TEST_F(AudioTest, SilentIsTheDefaultAndKeepsPlayingTimeByPitch) {
    EXPECT_EQ(engine.kind(), AudioEngine::Kind::Silent);
    struct Case {
        float pitch;
        int frames;
    };
    // Frames needed are 1 s / (0.02 s × pitch), so double pitch halves the count and half pitch
    // doubles it.
    for (const Case c : {Case{1.0f, 50}, Case{2.0f, 25}, Case{0.5f, 100}}) {
        AudioSource& source = MakeSource({0.0f, 0.0f, 0.0f});
        source.SetPitch(c.pitch);
        source.Play();
        EXPECT_TRUE(source.isPlaying());
        EXPECT_EQ(FramesUntilSilent(source), c.frames) << c.pitch;
    }
}

TEST_F(AudioTest, PauseHoldsTimeStopRewindsLoopGoesOn) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 0.0f});
    source.Play();
    Frames(10);
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
    source.Pause();
    EXPECT_FALSE(source.isPlaying());
    Frames(10);
    EXPECT_NEAR(source.time(), 0.2f, 1e-4f);
    source.UnPause();
    EXPECT_TRUE(source.isPlaying());
    Frames(5);
    EXPECT_NEAR(source.time(), 0.3f, 1e-4f);
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_EQ(source.time(), 0.0f);

    source.SetTime(0.9f);  // where the next Play starts
    source.Play();
    // Starting at 0.9 leaves 0.1 s of the clip, which is five frames.
    EXPECT_EQ(FramesUntilSilent(source), 5);

    source.SetLoop(true);
    source.Play();
    Frames(120);
    EXPECT_TRUE(source.isPlaying());
    // 120 frames are 2.4 s: the one-second clip wraps twice and stands at 0.4.
    EXPECT_NEAR(source.time(), 0.4f, 1e-3f);
}

TEST_F(AudioTest, OneShotsPlayOverTheClipAndStopWithIt) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 0.0f});
    source.PlayOneShot(AudioClip::Tone("shot", 0.1f, 880.0f, 48000), 0.5f);
    // The source counts as playing while a one-shot sounds, even though its own clip was never
    // started.
    EXPECT_TRUE(source.isPlaying());
    EXPECT_EQ(FramesUntilSilent(source), 5);
    source.PlayOneShot(tone);
    source.Play();
    // Has to end the one-shot along with the clip; the extra frame below checks that neither comes
    // back.
    source.Stop();
    EXPECT_FALSE(source.isPlaying());
    Frames(1);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, ADisabledSourceDoesNotPlayAndDisablingStops) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 0.0f});
    source.SetEnabled(false);
    source.Play();
    EXPECT_FALSE(source.isPlaying());
    EXPECT_TRUE(app.log().Contains("Can not play a disabled audio source"));
    // Enabling starts playback by itself here, which the refused Play above did not do.
    source.SetEnabled(true);  // play on awake
    EXPECT_TRUE(source.isPlaying());
    source.gameObject().SetActive(false);
    EXPECT_FALSE(source.isPlaying());
    // Reactivating the object would otherwise start the sound again, as enabling did above.
    source.SetPlayOnAwake(false);
    source.gameObject().SetActive(true);
    EXPECT_FALSE(source.isPlaying());
}

TEST_F(AudioTest, AClipSetOnAnActiveObjectPlaysOnCreationOnlyWithPlayOnAwake) {
    GameObject& object = GameObject::Create("music");
    // The object is inactive while the source is set up, so activation finds the clip already in
    // place and starts it without a Play call.
    object.SetActive(false);
    auto& source = object.AddComponent<AudioSource>();
    source.SetClip(tone);
    source.SetLoop(true);
    object.SetActive(true);
    EXPECT_TRUE(source.isPlaying());
    // Two seconds is twice the clip's length, so only looping keeps it going.
    Frames(100);
    EXPECT_TRUE(source.isPlaying());
}

TEST(AudioAttenuation, RollOffCurves) {
    struct Case {
        AudioRolloffMode mode;
        float distance, expected;
    };
    const Case cases[] = {
        {AudioRolloffMode::Logarithmic, 0.5f, 1.0f},    {AudioRolloffMode::Logarithmic, 4.0f, 0.25f},
        {AudioRolloffMode::Logarithmic, 1000.0f, 0.1f},  // stops falling at maxDistance 10
        {AudioRolloffMode::Linear, 0.5f, 1.0f},         {AudioRolloffMode::Linear, 5.5f, 0.5f},
        {AudioRolloffMode::Linear, 20.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // With a range of 1 to 10, the logarithmic gain is 1 / distance with the distance held
        // inside the range: 4 gives 0.25 and 1000 counts as 10. Linear falls from 1 to 0 across
        // it: (10 − 5.5) / 9 = 0.5.
        EXPECT_NEAR(AudioEngine::Attenuation(c.mode, c.distance, 1.0f, 10.0f), c.expected, 1e-5f)
            << static_cast<int>(c.mode) << " at " << c.distance;
    }
}

TEST_F(AudioTest, AnInstantiatedSourceHasTheSettingsAndItsOwnVoice) {
    AudioSource& source = MakeSource({0.0f, 0.0f, 0.0f});
    source.SetVolume(0.3f);
    source.SetRolloffMode(AudioRolloffMode::Linear);
    // Without this the copy could start on its own, and the check that it does not inherit the
    // playing state would prove nothing.
    source.SetPlayOnAwake(false);
    source.Play();
    GameObject& copyObject = GameObject::Instantiate(source.gameObject());
    auto* copy = copyObject.GetComponent<AudioSource>();
    ASSERT_NE(copy, nullptr);
    EXPECT_FLOAT_EQ(copy->volume(), 0.3f);
    EXPECT_EQ(copy->rolloffMode(), AudioRolloffMode::Linear);
    EXPECT_FALSE(copy->isPlaying());
    copy->Play();
    Frames(10);
    // Stopping the original must not touch the copy, which has played ten frames of its own.
    source.Stop();
    EXPECT_TRUE(copy->isPlaying());
    EXPECT_NEAR(copy->time(), 0.2f, 1e-4f);
}
