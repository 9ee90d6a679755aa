#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace sky {

// OpenGL textures of the content's images, loaded by name on first use: "NAME" is
// textures/NAME.png under the content root, else sprites/NAME.png. A name that leaves the content
// folder ("..", an absolute path) or has no file reads as no texture, and is not looked up again.
// Needs the window's context current while it lives.
class TextureCache {
public:
    struct Entry {
        unsigned int id = 0;
        int width = 0;
        int height = 0;
        // Loaded here and deleted with the cache; render targets belong to their renderer.
        bool owned = false;
    };

    explicit TextureCache(std::filesystem::path contentRoot) : m_contentRoot(std::move(contentRoot)) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The texture of `name`, or an entry with id 0.
    const Entry& Find(std::string_view name);

    // Shows a camera's picture under `name` (a minimap, a scope) in place of any content image.
    void SetRenderTarget(std::string_view name, unsigned int id, int width, int height);

    static bool IsSafeName(std::string_view name);

private:
    Entry Load(std::string_view name) const;

    std::filesystem::path m_contentRoot;
    std::map<std::string, Entry, std::less<>> m_entries;
};

}  // namespace sky
