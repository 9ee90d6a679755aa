/*
 * Keeps a surface's colours and textures in two separate maps keyed by property name. Getters fall
 * back to a default for an absent key, while setters add the key or overwrite its value. The maps'
 * transparent comparator lets lookups take a string_view directly, so a std::string is built only
 * to insert a key.
 */
#include "platform/engine/render/Material.h"

namespace sky {

Material::Material(std::string name, std::string shader)
    : m_name(std::move(name)), m_shader(std::move(shader)) {
    m_colors.emplace(kColor, Color::White());
    // The entry exists even without a texture, so HasProperty reports "_MainTex" while GetTexture
    // returns null.
    m_textures.emplace(kMainTexture, nullptr);
}

std::shared_ptr<Material> Material::Instantiate() const {
    // Colours are copied by value, but textures are shared pointers, so both materials refer to
    // the same Texture objects.
    auto copy = std::make_shared<Material>(*this);
    copy->m_name = m_name + " (Instance)";
    return copy;
}

bool Material::HasProperty(std::string_view property) const {
    return m_colors.find(property) != m_colors.end() || m_textures.find(property) != m_textures.end();
}

Color Material::GetColor(std::string_view property) const {
    const auto it = m_colors.find(property);
    return it == m_colors.end() ? Color::Clear() : it->second;
}

void Material::SetColor(std::string_view property, const Color& color) {
    const auto it = m_colors.find(property);
    if (it == m_colors.end()) {
        m_colors.emplace(std::string(property), color);
    } else {
        it->second = color;
    }
}

std::shared_ptr<Texture> Material::GetTexture(std::string_view property) const {
    const auto it = m_textures.find(property);
    return it == m_textures.end() ? nullptr : it->second;
}

void Material::SetTexture(std::string_view property, std::shared_ptr<Texture> texture) {
    const auto it = m_textures.find(property);
    if (it == m_textures.end()) {
        m_textures.emplace(std::string(property), std::move(texture));
    } else {
        it->second = std::move(texture);
    }
}

}  // namespace sky
