/*
 * Checks that sky::Settings turns a JSON file into typed values, falls back to defaults when the
 * file is missing, and rejects bad content with a SettingsError. WriteTemp puts the JSON on disk,
 * Load reads it back, and the test removes the file afterwards. One test also hands the path to an
 * App, so a key binding travels from the file through the input state to a named button. The last
 * test covers the Logger's in-memory record by itself.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/App.h"
#include "platform/engine/InputState.h"
#include "platform/engine/KeyCode.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Settings.h"

namespace {

std::filesystem::path WriteTemp(const std::string& name, const std::string& text) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("skydrop-settings-" + std::to_string(::getpid()) + "-" + name);
    // The unnamed stream is destroyed at the end of this statement, so the text is flushed and the
    // file closed before the caller gets the path to load.
    std::ofstream(path) << text;
    return path;
}

}  // namespace

TEST(Settings, AMissingFileGivesTheDefaults) {
    const sky::Settings s = sky::Settings::Load("/nonexistent/skydrop/settings.json");
    EXPECT_EQ(s.productName(), "skydrop");
    EXPECT_EQ(s.defaultRegion(), "local");
    EXPECT_DOUBLE_EQ(s.adsFillRate(), 1.0);
}

TEST(Settings, AFileOverridesTheDefaults) {
    const auto path = WriteTemp("good.json", R"({
        "applicationId": "app-1", "gameVersion": "2.3", "productName": "skyrace",
        "regions": {"eu": {"host": "127.0.0.1", "port": 5055}}, "defaultRegion": "eu",
        "links": {"terms": "https://example.invalid/terms", "privacy": "https://example.invalid/privacy"},
        "keyBindings": {"Jump": ["J", "Space"]}, "ads": {"fillRate": 0.25}})");
    const sky::Settings s = sky::Settings::Load(path);
    EXPECT_EQ(s.applicationId(), "app-1");
    EXPECT_EQ(s.productName(), "skyrace");
    EXPECT_EQ(s.regions().at("eu").port, 5055);
    EXPECT_EQ(s.termsLink(), "https://example.invalid/terms");
    EXPECT_DOUBLE_EQ(s.adsFillRate(), 0.25);

    sky::App::Options options;
    options.settingsPath = path;
    options.consoleLog = false;
    sky::App app(options);
    // J is one of the two keys the file binds to Jump, and one frame is enough for the button to
    // report it.
    app.input().SetKey(sky::KeyCode::J, true);
    app.Step(0.02);
    EXPECT_TRUE(app.input().GetButton("Jump")) << "key bindings come from the settings";
    std::filesystem::remove(path);
}

TEST(Settings, ABadFileNamesTheFileAndTheKey) {
    struct Case {
        const char* text;
        const char* fragment;
    };
    // The row without a host is reported on the entry, regions.eu, while 70000 lies above 65535,
    // the highest port number, and is reported on the port itself.
    const Case cases[] = {
        {"{ not json", "not valid JSON"},
        {"[1, 2]", "must be a JSON object"},
        {R"({"productName": 3})", "key \"productName\" must be a string"},
        {R"({"productName": ""})", "key \"productName\" must not be empty"},
        {R"({"regions": {"eu": {"port": 1}}})", "key \"regions.eu\""},
        {R"({"regions": {"eu": {"host": "h", "port": 70000}}, "defaultRegion": "eu"})", "regions.eu.port"},
        {R"({"defaultRegion": "mars"})", "key \"defaultRegion\" names no entry"},
        {R"({"keyBindings": {"Jump": 5}})", "key \"keyBindings.Jump\""},
        {R"({"ads": {"fillRate": 1.5}})", "key \"ads.fillRate\""},
    };
    for (const Case& c : cases) {
        const auto path = WriteTemp("bad.json", c.text);
        try {
            (void)sky::Settings::Load(path);
            // This failure does not end the test, so the file is still removed and the remaining
            // rows still run.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const sky::SettingsError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(path.string()), std::string::npos) << message;
            EXPECT_NE(message.find(c.fragment), std::string::npos) << message;
        }
        std::filesystem::remove(path);
    }
}

TEST(Logger, RecordsEveryLevelForTestsAndDumps) {
    sky::Logger log("t", false);
    log.Write(sky::LogLevel::Message, "We have joined a room.");
    log.Write(sky::LogLevel::Warning, "slow");
    log.Write(sky::LogLevel::Error, "bad");
    // A fatal check, because the next line indexes the second record.
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_EQ(log.Lines()[1].level, sky::LogLevel::Warning);
    EXPECT_TRUE(log.Contains("joined a room"));
    log.ClearRecord();
    EXPECT_FALSE(log.Contains("bad"));
}
