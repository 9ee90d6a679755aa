/*
 * Keeps a map from image names to OpenGL textures, filled on the first lookup or by registering a
 * render target. Find returns the stored entry or stores what Load gives, even a failure, so the
 * disk is tried once per name. The owned flag decides which textures are deleted here.
 */
#include "platform/render/TextureCache.h"

#include <GL/glew.h>
#include <stb/stb_image.h>

namespace sky {

TextureCache::~TextureCache() {
    for (const auto& [name, entry] : m_entries) {
        if (entry.id != 0 && entry.owned) {
            glDeleteTextures(1, &entry.id);
        }
    }
}

bool TextureCache::IsSafeName(const std::string_view name) {
    // A leading slash would make the path join drop the content root, and a NUL would cut the file
    // name short before ".png".
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos ||
        name.find('\0') != std::string_view::npos) {
        return false;
    }
    // Compares whole path parts, so "a..b" passes while "a/../b" is refused.
    for (const auto& part : std::filesystem::path(name)) {
        if (part == ".." || part == ".") {
            return false;
        }
    }
    return true;
}

void TextureCache::SetRenderTarget(const std::string_view name, const unsigned int id, const int width,
                                   const int height) {
    Entry& entry = m_entries[std::string(name)];
    // A content image being replaced is freed here, as its id is about to be overwritten; an
    // earlier render target is only forgotten.
    if (entry.id != 0 && entry.owned) {
        glDeleteTextures(1, &entry.id);
    }
    entry = Entry{id, width, height, false};
}

const TextureCache::Entry& TextureCache::Find(const std::string_view name) {
    const auto it = m_entries.find(name);
    if (it != m_entries.end()) {
        return it->second;
    }
    // Map nodes do not move, so references returned earlier stay valid as entries are added.
    return m_entries.emplace(std::string(name), Load(name)).first->second;
}

TextureCache::Entry TextureCache::Load(const std::string_view name) const {
    Entry entry;
    if (!IsSafeName(name)) {
        return entry;
    }
    for (const char* folder : {"textures", "sprites"}) {
        const std::filesystem::path file = m_contentRoot / folder / (std::string(name) + ".png");
        int channels = 0;
        unsigned char* pixels = stbi_load(file.c_str(), &entry.width, &entry.height, &channels, 4);
        if (pixels == nullptr) {
            continue;
        }
        entry.owned = true;
        glGenTextures(1, &entry.id);
        glBindTexture(GL_TEXTURE_2D, entry.id);
        // The default minifying filter needs mipmaps; with none uploaded, the texture would be
        // incomplete and not sample properly.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        // Rows go up top row first, so texture coordinate (0, 0) is the image's upper-left corner, as
        // Dear ImGui expects.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, entry.width, entry.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels);
        glBindTexture(GL_TEXTURE_2D, 0);
        // OpenGL has copied the pixels by now.
        stbi_image_free(pixels);
        return entry;
    }
    return Entry{};
}

}  // namespace sky
