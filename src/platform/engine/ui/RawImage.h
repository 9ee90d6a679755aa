#pragma once

#include <string>

#include "platform/engine/ui/Graphic.h"
#include "platform/engine/ui/UiTypes.h"

namespace sky {

// A texture drawn in the rectangle; the UV rectangle picks the part of the texture shown (a scrolling
// compass strip moves it).
class RawImage : public Graphic {
public:
    RawImage() = default;
    explicit RawImage(std::string texture) : m_texture(std::move(texture)) {}

    const std::string& texture() const { return m_texture; }
    void SetTexture(std::string texture) { m_texture = std::move(texture); }
    const UiRect& uvRect() const { return m_uvRect; }
    void SetUvRect(const UiRect& rect) { m_uvRect = rect; }

    std::string TypeName() const override { return "RawImage"; }
    void WriteState(nlohmann::json& out) const override;

private:
    std::string m_texture;
    UiRect m_uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace sky
