/*
 * Tests how JSON resources are named and loaded. A name is a slash-separated path without
 * extension that LoadJson looks up under the App's content root. A missing file gives an empty
 * result, while a bad name, malformed text or a directory in the file's place throws
 * ResourceError.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "TempContentRoot.h"
#include "platform/engine/App.h"
#include "platform/engine/Resources.h"

namespace {

using testing::HasSubstr;

class ResourcesTest : public testing::Test {
protected:
    // The order of these members matters: the directory must exist before the App takes its path,
    // and it is removed last, after the scope and the App are gone.
    TempContentRoot m_root;
    sky::App m_app{{.contentRoot = m_root.path()}};
    sky::App::Scope m_scope{m_app};
};

TEST_F(ResourcesTest, NamesAreSegmentsOfLettersDigitsUnderscoresAndHyphens) {
    for (const char* good : {"GameData", "scenes/level_1", "a-b/C9", "x"}) {
        EXPECT_TRUE(sky::Resources::IsValidName(good)) << good;
    }
    for (const char* bad : {"", "/etc/passwd", "..", "../GameData", "a/../b", "a/./b", "a//b", "a/", "/a",
                            "Game.Data", "C:GameData", "a\\b", "a b", "caf\xc3\xa9", "a\nb"}) {
        EXPECT_FALSE(sky::Resources::IsValidName(bad)) << bad;
    }
}

TEST_F(ResourcesTest, ABadNameIsAnErrorNotAPath) {
    // With this file in place sub/../secret would normalize to something that exists, so the throw
    // shows that the name itself is refused.
    m_root.Write("secret.json", "{}");
    for (const char* bad : {"../secret", "/tmp/secret", "sub/../secret"}) {
        EXPECT_THROW(sky::Resources::LoadJson(bad), sky::ResourceError) << bad;
    }
}

TEST_F(ResourcesTest, LoadsAFileUnderTheContentRoot) {
    m_root.Write("levels/arena.json", R"({"spawns": [1, 2]})");

    const auto document = sky::Resources::LoadJson("levels/arena");

    ASSERT_TRUE(document.has_value());
    EXPECT_EQ((*document)["spawns"][1], 2);
}

TEST_F(ResourcesTest, AMissingFileIsNone) {
    EXPECT_FALSE(sky::Resources::LoadJson("Nothing").has_value());
}

TEST_F(ResourcesTest, MalformedTextNamesTheFileLineAndColumn) {
    const auto file = m_root.Write("Broken.json", "{\n  \"a\": 1,\n  \"b\": x\n}");
    try {
        sky::Resources::LoadJson("Broken");
        FAIL() << "no error";
    } catch (const sky::ResourceError& e) {
        EXPECT_THAT(e.what(), HasSubstr(file.string() + ":3:8:"));
        EXPECT_THAT(e.what(), HasSubstr("invalid literal"));
    }
}

TEST_F(ResourcesTest, ADirectoryInPlaceOfTheFileIsAnError) {
    std::filesystem::create_directories(m_root.path() / "Folder.json");
    EXPECT_THROW(sky::Resources::LoadJson("Folder"), sky::ResourceError);
}

}  // namespace
