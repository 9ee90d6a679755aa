#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/Color.h"
#include "platform/engine/render/Texture.h"

namespace sky {

// Surface values a renderer draws with: named colour properties ("_Color" is the main colour) and
// named texture properties ("_MainTex" the main texture). A material is shared by every renderer that
// holds it; a renderer's `material()` makes its own copy first (see MeshRenderer).
class Material {
public:
    static constexpr std::string_view kColor = "_Color";
    static constexpr std::string_view kMainTexture = "_MainTex";

    // A material of the standard shader: white "_Color" and an empty "_MainTex".
    explicit Material(std::string name = "Default-Material", std::string shader = "Standard");

    static std::shared_ptr<Material> Create(std::string name = "Default-Material") {
        return std::make_shared<Material>(std::move(name));
    }
    // A copy named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& shader() const { return m_shader; }

    bool HasProperty(std::string_view property) const;
    // A missing colour reads as clear black; setting one adds it.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& color);
    std::shared_ptr<Texture> GetTexture(std::string_view property) const;
    void SetTexture(std::string_view property, std::shared_ptr<Texture> texture);

    Color color() const { return GetColor(kColor); }
    void SetColor(const Color& color) { SetColor(kColor, color); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(kMainTexture); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture(kMainTexture, std::move(texture)); }

    const std::map<std::string, Color, std::less<>>& colors() const { return m_colors; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const {
        return m_textures;
    }

private:
    std::string m_name;
    std::string m_shader;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> m_textures;
};

}  // namespace sky
