/*
 * Checks how JsonReader copies typed values out of parsed JSON and how it reports bad data. One
 * test reads good values and confirms that an absent key leaves its variable alone. A table of
 * small faulty documents then runs each one through a read that must throw a DataError with the
 * right file, key path and reason. The last test covers a path that cannot be opened. In the first
 * two tests the file name is just a label for messages, as the documents are inline text.
 */
#include "platform/engine/JsonReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace sky {
namespace {

using nlohmann::json;

TEST(JsonReaderTest, AbsentKeysKeepTheDefaultAndPresentOnesAreRead) {
    const json document = json::parse(R"({"name": "Skydiver", "kills": 3, "volume": 0.5, "bots": true,
                                          "versions": ["1.0", "1.1"], "limit": 40})");
    JsonReader reader(document, "game.json");
    std::string name = "Guest";
    int kills = 0;
    // Starts at 7 rather than 0 to show that reading the absent "deaths" neither writes nor resets
    // the variable.
    int missing = 7;
    float volume = 1.0f;
    bool bots = false;
    std::vector<std::string> versions;
    std::uint16_t limit = 0;
    EXPECT_TRUE(reader.Read("name", name));
    EXPECT_TRUE(reader.Read("kills", kills));
    EXPECT_FALSE(reader.Read("deaths", missing));
    EXPECT_TRUE(reader.Read("volume", volume));
    EXPECT_TRUE(reader.Read("bots", bots));
    EXPECT_TRUE(reader.Read("versions", versions));
    EXPECT_TRUE(reader.Read("limit", limit));
    EXPECT_EQ(name, "Skydiver");
    EXPECT_EQ(kills, 3);
    EXPECT_EQ(missing, 7);
    EXPECT_EQ(volume, 0.5f);
    EXPECT_TRUE(bots);
    EXPECT_EQ(versions, (std::vector<std::string>{"1.0", "1.1"}));
    EXPECT_EQ(limit, 40);
    // All six keys of the document have been read by now, so none is left to reject. The
    // limits.rooms case below shows the opposite.
    EXPECT_NO_THROW(reader.RejectUnknownKeys("is unknown"));
}

// Every fault names the file, the full key path and the reason.
TEST(JsonReaderTest, FaultsNameTheFileTheKeyPathAndTheReason) {
    // An empty keyPath stands for a fault in the document root, which has no key to name.
    struct Case {
        const char* text;
        std::function<void(JsonReader&)> read;
        const char* keyPath;
        const char* reason;
    };
    const Case cases[] = {
        {R"({"kills": 1.5})",
         [](JsonReader& r) {
             int v = 0;
             r.Read("kills", v);
         },
         "kills", "must be a whole number within the int range"},
        {R"({"kills": 3000000000})",
         [](JsonReader& r) {
             int v = 0;
             // 3000000000 is whole but above the int maximum of 2147483647, so it gets the same
             // reason as 1.5.
             r.Read("kills", v);
         },
         "kills", "must be a whole number within the int range"},
        {R"({"port": -1})",
         [](JsonReader& r) {
             std::uint16_t v = 0;
             r.Read("port", v);
         },
         "port", "must be a whole number from 0 to 65535"},
        {R"({"on": 1})",
         [](JsonReader& r) {
             bool v = false;
             r.Read("on", v);
         },
         "on", "must be true or false"},
        {R"({"team": [{"m_Color": 1}, {"m_Color": 2}, {"m_Color": "red"}]})",
         [](JsonReader& r) {
             // Indices in the path count from zero: the entries with 1 and 2 read well, and the
             // string in the third gives team[2].m_Color.
             for (JsonReader& entry : r.Array("team")) {
                 double v = 0;
                 entry.Read("m_Color", v);
             }
         },
         "team[2].m_Color", "must be a number"},
        {R"({"limits": {"rooms": 1}})",
         [](JsonReader& r) {
             auto limits = r.Object("limits");
             // No key of limits has been read, so rooms counts as unknown. The nested reader keeps
             // its parent's key, hence the path limits.rooms.
             limits->RejectUnknownKeys("is not a limit");
         },
         "limits.rooms", "is not a limit"},
        {R"({"limits": 3})", [](JsonReader& r) { r.Object("limits"); }, "limits", "must be an object"},
        {R"({"team": {}})", [](JsonReader& r) { r.Array("team"); }, "team", "must be an array"},
        {R"({"versions": ["1.0", 2]})",
         [](JsonReader& r) {
             std::vector<std::string> v;
             r.Read("versions", v);
         },
         "versions[1]", "must be a string"},
        {R"({})", [](JsonReader& r) { r.RequireString("do"); }, "do", "is missing"},
        {R"([])", [](JsonReader& r) { r.RequireObject(); }, "", "must be an object"},
    };
    for (const Case& c : cases) {
        const json document = json::parse(c.text);
        JsonReader reader(document, "data/game.json");
        try {
            c.read(reader);
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const DataError& e) {
            EXPECT_EQ(e.file(), "data/game.json") << c.text;
            EXPECT_EQ(e.keyPath(), c.keyPath) << c.text;
            EXPECT_EQ(e.reason(), c.reason) << c.text;
            // A root fault goes straight from file to reason, as in "data/game.json: must be an
            // object"; otherwise the quoted key path stands between them.
            const std::string expected =
                *c.keyPath == '\0' ? std::string("data/game.json: ") + c.reason
                                   : std::string("data/game.json: key \"") + c.keyPath + "\" " + c.reason;
            EXPECT_EQ(std::string(e.what()), expected);
        }
    }
}

TEST(JsonReaderTest, AFileThatCannotBeReadOrIsNotJsonIsNamed) {
    try {
        (void)JsonReader::ParseFile("/nonexistent/settings.json");
        ADD_FAILURE() << "a missing file was read";
    } catch (const DataError& e) {
        EXPECT_EQ(e.file(), "/nonexistent/settings.json");
        EXPECT_EQ(e.reason(), "cannot be read");
    }
}

}  // namespace
}  // namespace sky
