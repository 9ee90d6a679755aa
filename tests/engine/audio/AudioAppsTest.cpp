/*
 * Checks that audio engines of separate apps in one process stay apart, and that the settings pick
 * the audio backend. Objects are created in whichever app has an active Scope, so each block opens
 * one before building its scene. Loopback may be missing on a machine: the first test then skips,
 * while the second accepts a silent engine that logged the reason.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/App.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/audio/AudioListener.h"
#include "platform/engine/audio/AudioSource.h"

using sky::App;
using sky::AudioEngine;

namespace {

App::Options Quiet(std::filesystem::path settings = {}) {
    App::Options options;
    options.name = "device";
    options.consoleLog = false;
    options.settingsPath = std::move(settings);
    return options;
}

double Rms(const std::vector<float>& samples) {
    double sum = 0.0;
    for (const float s : samples) {
        sum += static_cast<double>(s) * s;
    }
    // The guard avoids dividing zero by zero. An empty capture therefore reads as silence, which
    // is why the two-app test also compares sample counts.
    return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

// A temporary settings file holding `json`.
class SettingsFile {
public:
    explicit SettingsFile(const std::string& json) {
        // The object's own address keeps the names of files alive at the same time in this process
        // apart.
        m_path = std::filesystem::temp_directory_path() /
                 ("skydrop-audio-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) + ".json");
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // an app reads it.
        std::ofstream(m_path) << json;
    }
    // Each test block declares the file before its app, so the app is destroyed first and the file
    // outlives it.
    ~SettingsFile() { std::filesystem::remove(m_path); }
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

}  // namespace

// OpenAL's current context is process-wide: two devices in one process must each hear only their own.
TEST(AudioApps, TwoLoopbackAppsInOneProcessHearOnlyTheirOwnSources) {
    App loud(Quiet());
    App quiet(Quiet());
    auto clip = sky::AudioClip::Tone("tone", 1.0f, 440.0f, 48000);
    for (App* app : {&loud, &quiet}) {
        const App::Scope scope(*app);
        std::string why;
        if (!app->Service<AudioEngine>().UseLoopback(48000, &why)) {
            GTEST_SKIP() << "OpenAL loopback is not available: " << why;
        }
        // Capture has to be on before the first step, or the samples compared below would be
        // missing.
        app->Service<AudioEngine>().SetCapture(true);
        sky::GameObject::Create("camera").AddComponent<sky::AudioListener>();
    }
    {
        // Only this app gets a source; the other has just a listener.
        const App::Scope scope(loud);
        auto& source = sky::GameObject::Create("speaker").AddComponent<sky::AudioSource>();
        source.SetClip(clip);
        source.SetLoop(true);
        source.Play();
    }
    // Stepping in turn forces the current context to change hands on every step. An engine
    // rendering into the wrong one would let the tone leak into the quiet app.
    for (int i = 0; i < 10; ++i) {
        loud.Step(0.02);
        quiet.Step(0.02);
    }
    const auto loudOut = loud.Service<AudioEngine>().TakeCaptured();
    const auto quietOut = quiet.Service<AudioEngine>().TakeCaptured();
    // Equal sizes show that the quiet app really rendered the same span, so its silence is not
    // just a lack of samples.
    EXPECT_EQ(loudOut.size(), quietOut.size());
    EXPECT_GT(Rms(loudOut), 0.05);
    EXPECT_LT(Rms(quietOut), 1e-6);
}

TEST(AudioApps, TheSettingsChooseTheBackend) {
    {
        const SettingsFile file(R"({"audio": {"backend": "loopback"}})");
        App app(Quiet(file.path()));
        const App::Scope scope(app);
        AudioEngine& engine = app.Service<AudioEngine>();
        if (engine.kind() == AudioEngine::Kind::Silent) {
            EXPECT_TRUE(app.log().Contains("Audio is silent"));
        } else {
            EXPECT_EQ(engine.kind(), AudioEngine::Kind::Loopback);
            EXPECT_EQ(engine.sampleRate(), 48000);
        }
    }
    {
        // An unknown backend name falls back to silence and leaves a log line quoting the value.
        const SettingsFile file(R"({"audio": {"backend": "speakers"}})");
        App app(Quiet(file.path()));
        const App::Scope scope(app);
        EXPECT_EQ(app.Service<AudioEngine>().kind(), AudioEngine::Kind::Silent);
        EXPECT_TRUE(app.log().Contains("audio.backend \"speakers\""));
    }
    {
        App app(Quiet());
        const App::Scope scope(app);
        EXPECT_EQ(app.Service<AudioEngine>().kind(), AudioEngine::Kind::Silent);
    }
}
